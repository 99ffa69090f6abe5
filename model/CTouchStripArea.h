// The touch strips in one area of a tablet's controls.
#pragma once

#include "model/CDataGrouping.h"
#include "model/CTouchStrip.h"
#include "model/TOwnedChild.h"

/// Holds up to three touch strips of one control area, each made on first request at the
/// area's path plus (11, index); it also serves the tablet model and the strip settings kept
/// under the mode-5 controls segment.
class CTouchStripArea : public CDataGrouping
{
public:
    static constexpr std::uint32_t kStripCount = 3;

    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    /// The strip at index 0 to 2, in any container; none for any other index.
    CDataGrouping* GetSubordinate(std::uint32_t index, ESubordinateContainer container) override;
    /// Applies every strip made so far, in index order; always 0.
    OSErr16 Apply() override;
    /// Resets every strip made so far, in index order; always 0.
    OSErr16 Reset() override;

private:
    TChildMap<CTouchStrip> mStrips{11};
};
