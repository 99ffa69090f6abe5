// A wheel of a tool or of the tablet.
#pragma once

#include "model/CDataGrouping.h"

/// One wheel: its function, the keystrokes of its two directions with their names, and the
/// modifier keys of a modifier function.
class CWheelDataGrouping : public CDataGrouping
{
public:
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    /// Applies the function and the keystroke items made so far; always 0.
    OSErr16 Apply() override;
    /// Returns the function and the keystroke items to the driver's defaults; always 0.
    OSErr16 Reset() override;
};
