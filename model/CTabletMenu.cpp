// The tablet menu's entries, counted by the driver and made on demand.
#include "model/CTabletMenu.h"

#include "link/DriverProtocol.h"
#include "model/TOwnedChild.h"
#include "values/CDriverData.h"

namespace
{
// Menu entries hang at (24, index); the selected-row item uses 27.
constexpr EParameterIdentifier kEntryParameter = 24;
constexpr EParameterIdentifier kPaneOnlyParameter = 27;
} // namespace

OSErr16 CTabletMenu::Init(const CDataKey& key)
{
    if (const OSErr16 err = CDataGrouping::Init(key); err != kNoErr)
        return err;
    CDataKey countKey(Key());
    countKey.AddKey(kParamPopupCount, 0);
    std::uint16_t count = 0;
    // The count is read into 16 bits.
    const OSErr16 err = countKey.Execute(kCmdGet, sizeof count, &count);
    // Cleared whatever the read returns, so initialising again drops the entries made before; a
    // failed read leaves the menu with no entries.
    mEntries.clear();
    if (err == kNoErr)
        mEntries.resize(count);
    return err;
}

OSErr16 CTabletMenu::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    out = GetDriverDataItemFromMap(item);
    if (out != nullptr)
        return kNoErr;
    if (item != kItemSelectedRow)
        return kErrBadRequest;
    // A long item kept only in the pane, not read from the driver.
    if (const OSErr16 err =
            BuildDDObject(out, Key(), kPaneOnlyParameter, kTypeLong, kBehaviourNoDriver);
        err != kNoErr)
        return err;
    // The item is set to row 0 before SetRevert is called on it.
    const std::uint32_t firstRow = 0;
    out->ChangeValue(&firstRow);
    out->SetRevert();
    EnterDriverDataItem(item, std::unique_ptr<CDriverData>(out));
    return kNoErr;
}

CDataGrouping* CTabletMenu::GetSubordinate(std::uint32_t index, ESubordinateContainer container)
{
    // Indices at or past the count read in Init give null.
    if (container != kSubPrimary || index >= mEntries.size())
        return nullptr;
    // Entries are made on first request and kept in their slot.
    std::unique_ptr<CButton>& entry = mEntries[index];
    if (!entry)
        entry = MakeChildGrouping<CButton>(Key(), kEntryParameter, index, kAddrByIndex);
    return entry.get();
}

std::uint32_t CTabletMenu::GetNumberSubordinate(ESubordinateContainer container)
{
    // Any container other than the primary reports 1.
    return container == kSubPrimary ? static_cast<std::uint32_t>(mEntries.size()) : 1;
}

OSErr16 CTabletMenu::Apply()
{
    for (auto& entry : mEntries)
        if (entry)
            entry->Apply();
    return kNoErr;
}

OSErr16 CTabletMenu::Reset()
{
    // Goes through GetSubordinate, so every entry below the count is made before it is reset,
    // unlike Apply, which skips missing ones.
    for (std::uint32_t index = 0; index < mEntries.size(); ++index)
        if (CDataGrouping* entry = GetSubordinate(index, kSubPrimary))
            entry->Reset();
    return kNoErr;
}
