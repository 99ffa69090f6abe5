// The tablet menu: the entries of the tablet's menu buttons.
#pragma once

#include "model/CButton.h"
#include "model/CDataGrouping.h"

#include <memory>
#include <vector>

/// The entries of the tablet menu for one function set, as many as the driver counts when the
/// menu is initialised; each entry is a button made on first request at the menu's path plus
/// (24, index). Item 12 keeps the row a list view has selected.
class CTabletMenu : public CDataGrouping
{
public:
    /// Takes the path and reads the entry count; the read's result.
    OSErr16 Init(const CDataKey& key) override;
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    /// The entry at index below the count, in container 0; none otherwise.
    CDataGrouping* GetSubordinate(std::uint32_t index, ESubordinateContainer container) override;
    /// The entry count for container 0, 1 for any other.
    std::uint32_t GetNumberSubordinate(ESubordinateContainer container) override;
    /// Applies every entry made so far, so that a reset entry's function reaches the driver;
    /// always 0.
    OSErr16 Apply() override;
    /// Resets every entry, making missing ones on the way; always 0.
    OSErr16 Reset() override;

private:
    std::vector<std::unique_ptr<CButton>> mEntries;
};
