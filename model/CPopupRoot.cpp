// Pop-up menus: entries that follow the driver's count, and the menu's own items.
#include "model/CPopupRoot.h"

#include "link/CUndoJournal.h"
#include "link/DriverProtocol.h"
#include "model/CPopupItem.h"
#include "model/SItemSpec.h"
#include "model/UPopupMenuSnapshot.h"
#include "values/CDriverData.h"

#include <new>

namespace
{

const SItemSpec kMenuItems[] = {
    {kItemPopupText, 231, kTypeFlatString, kBehaviourLive},
    {kItemPopupValue, 230, kTypeShort, kBehaviourLive},
};
} // namespace

CPopupRoot::CPopupRoot()
{
    mEntries.reserve(1);
}

CPopupRoot::~CPopupRoot()
{
    DisposeEntries();
}

void CPopupRoot::DisposeEntries()
{
    while (!mEntries.empty())
        mEntries.pop_back();
}

OSErr16 CPopupRoot::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    return GetDriverDataItemFromTable(kMenuItems, item, out);
}

OSErr16 CPopupRoot::ReadEntryCount(std::uint16_t& count)
{
    CDataKey countKey(Key());
    countKey.AddKey(kParamPopupCount, 0);
    count = 0;
    const OSErr16 err = countKey.Execute(kCmdGet, sizeof count, &count);
    if (err != kNoErr)
        count = 0;
    return err;
}

CDataGrouping* CPopupRoot::GetSubordinate(std::uint32_t index, ESubordinateContainer container)
{
    if (container != kSubPrimary)
        return nullptr;
    bool counted = false;
    return EntryAt(index, counted);
}

CDataGrouping* CPopupRoot::GetHeldSubordinate(std::uint32_t index, ESubordinateContainer container)
{
    if (container != kSubPrimary || index >= mEntries.size())
        return nullptr;
    return mEntries[index].get();
}

CPopupItem* CPopupRoot::EntryAt(std::uint32_t index, bool& counted)
{
    std::uint16_t count = 0;
    // Without a count from the driver nothing is known: in particular an index that looks one
    // past the end must not append an entry.
    counted = ReadEntryCount(count) == kNoErr;
    if (!counted)
        return nullptr;
    if (index == kUpdateOnly && count == 0)
        return nullptr;
    // An entry needs a segment of its own and one more for each of its items: entries nested
    // deeper than a path reaches are not made (the driver may hold them; the pane cannot
    // address them).
    if (Key().Depth() + 2 > kMaxKeySegments)
        return nullptr;
    // Entries beyond the driver's count name nothing (the menu was restored or shortened
    // elsewhere): they go, deleting nothing.
    while (mEntries.size() > count)
        mEntries.pop_back();
    std::uint32_t known = count;
    if (index == known)
    {
        CDataKey appendKey(Key());
        appendKey.AddKey(kParamAddPopupEntry, 0);
        if (appendKey.Execute(kCmdCreate, 0, nullptr) != kNoErr)
            return nullptr;
        ++known;
    }
    for (std::uint32_t position = static_cast<std::uint32_t>(mEntries.size()); position < known;
         ++position)
    {
        std::unique_ptr<CPopupItem> entry(new (std::nothrow) CPopupItem);
        if (!entry)
            return nullptr;
        if (entry->Init(Key(), static_cast<std::int32_t>(position)) != kNoErr)
            return nullptr;
        if (position >= count)
            entry->MarkMadeHere();
        mEntries.push_back(std::move(entry));
    }
    if (index == kUpdateOnly || index >= known)
        return nullptr;
    return mEntries[index].get();
}

std::uint32_t CPopupRoot::GetNumberSubordinate(ESubordinateContainer container)
{
    if (container != kSubPrimary)
        return 0;
    bool counted = false;
    EntryAt(kUpdateOnly, counted);
    if (!counted)
        return 0;
    // Entries the pane emptied to remove them go once they are last, and are deleted in the
    // driver as they are destroyed. An empty entry the driver held already is shown and kept.
    while (!mEntries.empty() && mEntries.back()->IsEmptiedHere())
        mEntries.pop_back();
    return static_cast<std::uint16_t>(mEntries.size());
}

OSErr16 CPopupRoot::PopupContainerApplyReset(bool apply)
{
    for (const SItemSpec& itemSpec : kMenuItems)
    {
        if (apply)
            ApplyDriverDataItem(itemSpec.item);
        else
            ResetDriverDataItem(itemSpec.item);
    }
    return kNoErr;
}

OSErr16 CPopupRoot::Apply()
{
    PopupContainerApplyReset(true);
    for (auto& entry : mEntries)
        entry->Apply();
    return kNoErr;
}

OSErr16 CPopupRoot::Reset()
{
    PopupContainerApplyReset(false);
    // The entries the driver's default menu replaces can be put back by an undo.
    if (CUndoJournal* journal = CUndoJournal::ExistingInstance();
        journal != nullptr && journal->Recording())
    {
        std::vector<UPopupMenuSnapshot::SEntry> entries;
        if (UPopupMenuSnapshot::Take(Key(), entries))
            journal->NoteStep([menuKey = Key(), entries]
                              { return UPopupMenuSnapshot::Restore(menuKey, entries); });
    }
    CDataKey restoreKey(Key());
    restoreKey.AddKey(kParamRestorePopup, 0);
    return restoreKey.Execute(kCmdSet, 0, nullptr);
}

OSErr16 CPopupRoot::MakeListG3Safe()
{
    // An entry never asked for must be seen too, at every depth.
    GetSubordinate(kUpdateOnly, kSubPrimary);
    OSErr16 firstFailure = kNoErr;
    for (std::size_t position = mEntries.size(); position-- > 0;)
    {
        bool changed = false;
        const OSErr16 err = mEntries[position]->MakeItemG3Safe(changed);
        if (err != kNoErr && firstFailure == kNoErr)
            firstFailure = err;
    }
    GetNumberSubordinate(kSubPrimary);
    return firstFailure;
}
