// A touch ring on the tablet.
#pragma once

#include "model/CDataGrouping.h"

/// One touch ring: its function and two further settings, all under the ring's own selector.
class CTouchRing : public CDataGrouping
{
public:
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    /// Applies the ring's settings made so far; always 0.
    OSErr16 Apply() override;
    /// Returns the ring's settings to the driver's defaults; always 0.
    OSErr16 Reset() override;
};
