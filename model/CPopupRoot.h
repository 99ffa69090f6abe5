// The pop-up menu of a function set, and the list of entries any menu holds.
#pragma once

#include "model/CDataGrouping.h"

#include <cstdint>
#include <memory>
#include <vector>

class CPopupItem;

/// A pop-up menu as the driver holds it: its own text and value, and its entries in menu
/// order, one CPopupItem per driver entry. The driver's count is re-read on every count and
/// entry request; entries are made as the count grows, a request one past the end appends an
/// entry in the driver, and entries the pane emptied are dropped from the end (and deleted in
/// the driver) when the menu is counted. A sub-menu entry is itself a menu.
class CPopupRoot : public CDataGrouping
{
public:
    /// The index that only brings the entries up to the driver's count.
    static constexpr std::uint32_t kUpdateOnly = 0xFFFFFFFF;

    CPopupRoot();
    ~CPopupRoot() override;

    /// Items 86 (231, the menu's text) and 87 (230, a 16-bit value); kErrBadRequest otherwise.
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    /// The entry at index of container 0, after making the entries the driver counts; index
    /// equal to the count appends an entry in the driver first; kUpdateOnly, an index beyond
    /// the count or a failure yields none.
    CDataGrouping* GetSubordinate(std::uint32_t index, ESubordinateContainer container) override;
    /// For container 0: brings the entries up to date, drops the entries the pane emptied from
    /// the end and returns how many are left; 0 for any other container, and 0 without touching the entries
    /// when the driver's count cannot be read.
    std::uint32_t GetNumberSubordinate(ESubordinateContainer container) override;
    /// The entry held at index of container 0, without asking the driver.
    CDataGrouping* GetHeldSubordinate(std::uint32_t index,
                                      ESubordinateContainer container) override;
    /// Applies the menu's own items, then every entry; always 0.
    OSErr16 Apply() override;
    /// Resets the menu's own items, then has the driver restore its default menu; the entries
    /// held are re-read on the next request. The driver's answer to the restore.
    OSErr16 Reset() override;

    /// Applies (apply set) or resets the menu's own items 86 and 87; always 0.
    OSErr16 PopupContainerApplyReset(bool apply);
    /// Brings the entries up to date at every depth, then counts the menu. Nothing is written:
    /// entries of every kind stay, those the pane cannot edit too. Every entry is visited; the
    /// first failure is returned.
    OSErr16 MakeListG3Safe();

    /// Entries held now, without asking the driver.
    std::size_t HeldEntryCount() const { return mEntries.size(); }

protected:
    /// The entry at index after making the entries the driver counts (see GetSubordinate);
    /// counted tells whether the driver's count could be read.
    CPopupItem* EntryAt(std::uint32_t index, bool& counted);
    /// Reads the driver's entry count into count: the read's result (count 0 on failure).
    OSErr16 ReadEntryCount(std::uint16_t& count);
    /// Destroys the entries from the last to the first, so that an empty entry deleted in the
    /// driver never shifts an entry still held.
    void DisposeEntries();

private:
    std::vector<std::unique_ptr<CPopupItem>> mEntries;
};
