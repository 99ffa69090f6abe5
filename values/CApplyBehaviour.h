// The behaviour of items whose changes wait for Apply.
#pragma once

#include "values/CBehaviour.h"

/// Keeps changes in the pane until Apply, which writes what changed and makes it the value to
/// revert to.
class CApplyBehaviour : public CBehaviour
{
public:
    OSErr16 ChangeValue(CDriverData& item) override;
    OSErr16 Revert(CDriverData& item) override;
    OSErr16 Reset(CDriverData& item) override;
    OSErr16 Apply(CDriverData& item) override;
    OSErr16 GetValue(CDriverData& item) override;
    OSErr16 GetDefaultData(CDriverData& item) override;
};
