// The controls of a tablet for one function set.
#pragma once

#include "model/CDataGrouping.h"
#include "model/CTabletControlsArea.h"

#include <memory>

/// The tablet's controls for one application: the control areas at positions 0 to 3
/// (subordinates 5 to 8), the tablet model, the number of controls and the strip settings kept
/// under the mode-5 controls segment.
class CTabletControlsGrouping : public CDataGrouping
{
public:
    static constexpr std::uint32_t kFirstArea = 5;
    static constexpr std::uint32_t kAreaCount = 4;

    /// Takes the path, then asks the driver for the controls entry's application identifier:
    /// a function set without tablet controls fails here with the driver's answer.
    OSErr16 Init(const CDataKey& key) override;
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    /// The area of position index - 5 for index 5 to 8 in container 0; none otherwise.
    CDataGrouping* GetSubordinate(std::uint32_t index, ESubordinateContainer container) override;
    /// Applies each area made so far; always 0.
    OSErr16 Apply() override;
    /// Resets each area made so far; always 0.
    OSErr16 Reset() override;

private:
    std::unique_ptr<CTabletControlsArea> mpAreas[kAreaCount];
};
