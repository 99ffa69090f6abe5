// The behaviour of items whose every change goes to the driver at once.
#pragma once

#include "values/CBehaviour.h"

/// Writes each change (edit, Revert, Reset) to the driver as it happens; Apply has nothing left
/// to do.
class CLiveBehaviour : public CBehaviour
{
public:
    OSErr16 ChangeValue(CDriverData& item) override;
    OSErr16 Revert(CDriverData& item) override;
    OSErr16 Reset(CDriverData& item) override;
    OSErr16 Apply(CDriverData& item) override;
    OSErr16 GetValue(CDriverData& item) override;
    OSErr16 GetDefaultData(CDriverData& item) override;
};
