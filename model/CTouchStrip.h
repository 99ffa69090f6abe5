// A touch strip on the tablet.
#pragma once

#include "model/CDataGrouping.h"

/// One touch strip: its function, the keystrokes of its two directions with their names, and
/// its modifier flags; it also serves the tablet model.
class CTouchStrip : public CDataGrouping
{
public:
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    /// Applies the strip's settings made so far; always 0.
    OSErr16 Apply() override;
    /// Returns the strip's settings to the driver's defaults; always 0.
    OSErr16 Reset() override;
};
