// One area of a tablet's controls: its buttons, wheels, strips and ring.
#pragma once

#include "model/CDataGrouping.h"
#include "model/CTabletButtonsArea.h"
#include "model/CTabletWheelArea.h"
#include "model/CTouchRingArea.h"
#include "model/CTouchStripArea.h"

#include <memory>

/// The controls at one position of a tablet: two kinds of buttons (subordinates 0 and 1), the
/// wheels (2), the touch strips (3) and the touch ring (5), each area made on first request.
class CTabletControlsArea : public CDataGrouping
{
public:
    /// Makes no items: hands out only what is already in its map, otherwise kErrBadRequest.
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    /// The area of that subordinate index in container 0; none otherwise.
    CDataGrouping* GetSubordinate(std::uint32_t index, ESubordinateContainer container) override;
    /// Applies the areas made so far: buttons of kind 0 and 1, strips, then wheels. The ring
    /// area is left alone: the ring's own view applies and resets it. Always 0.
    OSErr16 Apply() override;
    /// Resets the areas made so far, in the same order, leaving the ring area alone. Always 0.
    OSErr16 Reset() override;

private:
    std::unique_ptr<CTabletButtonsArea> mpButtons[2];
    std::unique_ptr<CTabletWheelArea> mpWheels;
    std::unique_ptr<CTouchStripArea> mpStrips;
    std::unique_ptr<CTouchRingArea> mpRing;
};
