// Pop-up menu entries: their items, validity, safety step, moves and deletion.
#include "model/CPopupItem.h"

#include "link/DriverProtocol.h"
#include "model/SItemSpec.h"
#include "values/CDriverData.h"

namespace
{

// GetDriverDataItem, Apply and Reset all walk this one table, so an entry added here is built,
// applied and reset like the rest; only the kind is built with kBehaviourApply.
const SItemSpec kEntryItems[] = {
    {kItemPopupKind, 41, kTypeLong, kBehaviourApply},
    {kItemPopupTitle, 189, kTypeMetaString, kBehaviourLive},
    {kItemPopupKeystroke, 238, kTypeMetaString, kBehaviourLive},
    {kItemPopupApplication, 240, kTypeFlatString, kBehaviourLive},
    {kItemPopupParam239, 239, kTypeMetaString, kBehaviourLive},
};
} // namespace

CPopupItem::~CPopupItem()
{
    // A sub-menu's own entries go first: once this entry is deleted in the driver, its
    // position names the entry after it, whose entries must not be touched.
    DisposeEntries();
    // mPosition stays -1 until Init, so an entry never placed sends nothing; an unreadable kind
    // makes IsEmptiedHere false and keeps the entry.
    if (mPosition < 0 || !IsEmptiedHere())
        return;
    // The delete goes to the parent's path (this path less its entry segment), with the add-entry
    // parameter at this position; its result is dropped.
    CDataKey deleteKey(Key());
    deleteKey.RemoveKey();
    deleteKey.AddKey(kParamAddPopupEntry, static_cast<std::uint32_t>(mPosition));
    deleteKey.Execute(kCmdDelete, 0, nullptr);
}

OSErr16 CPopupItem::Init(const CDataKey& parentKey, std::int32_t position)
{
    // The position is kept even when the base Init fails, so the destructor and MoveDataToPos can
    // still address the entry.
    mPosition = position;
    CDataKey key(parentKey);
    key.AddKey(kParamEntry, static_cast<std::uint32_t>(position));
    return CDataGrouping::Init(key);
}

OSErr16 CPopupItem::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    return GetDriverDataItemFromTable(kEntryItems, item, out);
}

OSErr16 CPopupItem::Apply()
{
    // The entry's own items are applied before the test below, and the sub-menu's entries after
    // it.
    ApplyDriverDataItems(kEntryItems);
    // Given a kind, an entry the pane made is the user's like any other.
    if (mEmptiedHere && IsValid())
        mEmptiedHere = false;
    // A sub-menu's entries are part of the entry: their pending kinds go with it.
    CPopupRoot::Apply();
    return kNoErr;
}

OSErr16 CPopupItem::Reset()
{
    ResetDriverDataItems(kEntryItems);
    return kNoErr;
}

bool CPopupItem::IsValid(bool invert)
{
    CDriverData* kindItem = nullptr;
    if (GetDriverDataItem(kItemPopupKind, kindItem) != kNoErr || kindItem == nullptr)
        return false;
    std::int8_t changed = 0;
    // The driver is polled for a newer kind before it is read; any failure gives false whichever
    // way invert asks, so IsValid(true) returning false does not mean the entry is valid.
    if (kindItem->CheckForUpdate(changed, nullptr) != kNoErr)
        return false;
    std::uint32_t kind = 0;
    if (kindItem->GetValue(&kind) != kNoErr)
        return false;
    const bool valid = kind != kKindEmpty;
    return invert ? !valid : valid;
}

OSErr16 CPopupItem::MakeItemG3Safe(bool& changed)
{
    changed = false;
    CDriverData* kindItem = nullptr;
    if (const OSErr16 err = GetDriverDataItem(kItemPopupKind, kindItem); err != kNoErr)
        return err;
    std::int8_t polled = 0;
    if (const OSErr16 err = kindItem->CheckForUpdate(polled, nullptr); err != kNoErr)
        return err;
    std::uint32_t kind = 0;
    if (const OSErr16 err = kindItem->GetValue(&kind); err != kNoErr)
        return err;
    // Only a sub-menu has entries of its own to bring up to date.
    return kind == kKindSubMenu ? MakeListG3Safe() : kNoErr;
}

bool CPopupItem::IsEmptiedHere()
{
    return mEmptiedHere && IsValid(true);
}

OSErr16 CPopupItem::Empty()
{
    CDriverData* kindItem = nullptr;
    if (const OSErr16 err = GetDriverDataItem(kItemPopupKind, kindItem); err != kNoErr)
        return err;
    std::int8_t polled = 0;
    // A failed poll is ignored, since the kind is overwritten next anyway.
    kindItem->CheckForUpdate(polled, nullptr);
    const std::uint32_t empty = kKindEmpty;
    // The empty kind is written and applied at once, and the flag is set only after both succeed.
    if (const OSErr16 err = kindItem->ChangeValue(&empty); err != kNoErr)
        return err;
    if (const OSErr16 err = kindItem->Apply(); err != kNoErr)
        return err;
    mEmptiedHere = true;
    return kNoErr;
}

OSErr16 CPopupItem::MoveDataToPos(std::int32_t newPosition)
{
    if (newPosition == mPosition)
        return kNoErr;
    CDataKey moveKey(Key());
    moveKey.RemoveKey();
    // Example: an entry at position 2 moved to 5 sends 5 as 16 bits to the parent's path plus
    // (move-entry, 2).
    moveKey.AddKey(kParamMovePopupEntry, static_cast<std::uint32_t>(mPosition));
    std::uint16_t position = static_cast<std::uint16_t>(newPosition);
    return moveKey.Execute(kCmdSet, sizeof position, &position);
}
