// The touch strips in one area of a tablet's controls.
#pragma once

#include "model/CTouchStrip.h"
#include "model/TControlArea.h"

/// Holds up to three touch strips of one control area, each made on first request at the
/// area's path plus (11, index); it also serves the tablet model and the strip settings kept
/// under the mode-5 controls segment.
class CTouchStripArea : public TControlArea<CTouchStrip, 3>
{
protected:
    OSErr16 BuildAreaItem(EDriverDataItem item, CDriverData*& out) override;
};
