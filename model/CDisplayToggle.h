// The tablet's display toggle.
#pragma once

#include "model/CDataGrouping.h"

/// The display toggle of a tablet: its own settings, and two values of the tablet's mapping
/// container that it shows beside them.
class CDisplayToggle : public CDataGrouping
{
public:
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    /// Applies the toggle's own settings made so far; always 0.
    OSErr16 Apply() override;
    /// Returns the toggle's own settings (items 210 to 213) to the driver's defaults; the two
    /// values of the tablet it shows are left alone. Always 0.
    OSErr16 Reset() override;
};
