// The behaviour of values that live only in the pane.
#pragma once

#include "values/CBehaviour.h"

/// Never talks to the driver: reads yield the pane's own current value, writes do nothing.
class CNoDriverBehaviour : public CBehaviour
{
public:
    OSErr16 ChangeValue(CDriverData& item) override;
    OSErr16 Revert(CDriverData& item) override;
    OSErr16 Reset(CDriverData& item) override;
    OSErr16 Apply(CDriverData& item) override;
    OSErr16 GetValue(CDriverData& item) override;
    OSErr16 GetDefaultData(CDriverData& item) override;
};
