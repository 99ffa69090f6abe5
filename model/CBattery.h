// A tablet's battery.
#pragma once

#include "model/CDataGrouping.h"

/// A tablet's battery: its level and one setting. Its path is the tablet's path plus (3).
class CBattery : public CDataGrouping
{
public:
    /// Items 187 and 188; kErrBadRequest for any other number.
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    /// Applies item 188 if made; always 0.
    OSErr16 Apply() override;
    /// Resets item 188; always 0.
    OSErr16 Reset() override;
};
