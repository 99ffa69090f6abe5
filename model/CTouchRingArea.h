// The touch ring of one area of a tablet's controls.
#pragma once

#include "model/CDataGrouping.h"
#include "model/CTouchRing.h"

#include <memory>

/// Holds the one touch ring of a control area: the first request makes it with the index it
/// names, and every later request hands out that ring whatever index it names.
class CTouchRingArea : public CDataGrouping
{
public:
    /// Makes no items: answers 0 and hands out none.
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    /// The ring, in any container.
    CDataGrouping* GetSubordinate(std::uint32_t index, ESubordinateContainer container) override;
    /// Applies the ring if it has been made; always 0.
    OSErr16 Apply() override;
    /// Resets the ring if it has been made; always 0.
    OSErr16 Reset() override;

private:
    std::unique_ptr<CTouchRing> mpRing;
};
