// The pop-up menu list: adding, editing, removing and moving entries.
#include "pages/CPopupListSuperView.h"

#include "link/DriverProtocol.h"
#include "model/CPopupItem.h"
#include "pages/CKeystrokeNameSuperView.h"
#include "pages/CKeystrokeSuperView.h"
#include "pages/CPopupItemSuperView.h"
#include "pages/CRunAppSuperView.h"
#include "values/CDriverData.h"
#include "values/MetaString.h"
#include "views/CUpperView.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace
{
// Both kNoErr and kErrHandled count as success throughout this file; every other code is a
// failure.
bool IsFailure(OSErr16 result)
{
    return result != kNoErr && result != kErrHandled;
}

/// The kind an add choice adds; false for any other value.
bool KindOfChoice(EViewID choice, std::uint32_t& kind)
{
    // Example: kAddApplication sets kKindApplication and returns true; any other view ID leaves
    // kind untouched, and CreateChild then does nothing.
    switch (choice)
    {
    case CPopupListSuperView::kAddKeystroke:
        kind = CPopupItem::kKindKeystroke;
        return true;
    case CPopupListSuperView::kAddApplication:
        kind = CPopupItem::kKindApplication;
        return true;
    case CPopupListSuperView::kAddKind2:
        kind = 2;
        return true;
    case CPopupListSuperView::kAddKind3:
        kind = 3;
        return true;
    case CPopupListSuperView::kAddKind8:
        kind = 8;
        return true;
    case CPopupListSuperView::kAddKind9:
        kind = 9;
        return true;
    default:
        return false;
    }
}

/// Kinds without parameters: they take effect as soon as they are chosen.
bool IsPlainKind(std::uint32_t kind)
{
    // CreateChild allows one entry of each of these kinds per list, and EditMenuItem applies them
    // through the upper view instead of opening a dialog.
    return kind == 2 || kind == 3 || kind == 4 || kind == 8 || kind == 9;
}

/// Makes a dialog of class T once, initialised with args; its failure, and none kept, otherwise.
template <typename T, typename... Args>
OSErr16 MakeDialog(std::unique_ptr<T>& dialog, EViewID viewID, Args... args)
{
    // An existing dialog is reused as is, so args only count the first time a dialog is made.
    if (dialog)
        return kNoErr;
    std::unique_ptr<T> made(new (std::nothrow) T(viewID));
    if (!made)
        return kErrNoMemory;
    // A dialog whose Init fails is deleted with made and dialog stays empty, so the next call
    // tries again.
    if (const OSErr16 err = made->Init(args...); err != kNoErr)
        return err;
    dialog = std::move(made);
    return kNoErr;
}

/// The entry items a move across menus carries over, the kind first.
const EDriverDataItem kCopiedItems[] = {kItemPopupKind, kItemPopupTitle, kItemPopupKeystroke,
                                        kItemPopupApplication, kItemPopupParam239};

/// How many levels of entries lie below entry (0 for an entry with none).
std::uint16_t LevelsBelow(CPopupRoot& entry)
{
    // Example: an entry whose one child has one child of its own gives 2, since the grandchild
    // gives 0 and the child 1 + 0; null subordinates are skipped.
    std::uint16_t levels = 0;
    const std::uint32_t count = entry.GetNumberSubordinate(kSubPrimary);
    for (std::uint32_t i = 0; i < count; ++i)
        if (auto* child = static_cast<CPopupRoot*>(entry.GetSubordinate(i, kSubPrimary)))
            levels = std::max<std::uint16_t>(levels, 1 + LevelsBelow(*child));
    return levels;
}

/// Copies the items of source into target, and a sub-menu's entries into new entries appended
/// to target. The first failure.
OSErr16 CopyEntry(CPopupItem& source, CPopupItem& target)
{
    for (const EDriverDataItem item : kCopiedItems)
    {
        CDriverData* from = nullptr;
        CDriverData* to = nullptr;
        if (const OSErr16 err = source.GetDriverDataItem(item, from); err != kNoErr)
            return err;
        if (const OSErr16 err = target.GetDriverDataItem(item, to); err != kNoErr)
            return err;
        std::int8_t changed = 0;
        const OSErr16 polled = from->CheckForUpdate(changed, nullptr);
        // The kind must come over; a text the driver does not hold stays empty.
        if (polled != kNoErr)
        {
            if (item == kItemPopupKind)
                return polled;
            continue;
        }
        // The value goes through a buffer of the source's size; the target is polled, changed and
        // applied item by item, so each item is written before the next is read.
        std::vector<std::uint8_t> value(from->ValueSize());
        if (const OSErr16 err = from->GetValue(value.data()); err != kNoErr)
            return err;
        to->CheckForUpdate(changed, nullptr);
        if (const OSErr16 err = to->ChangeValue(value.data()); err != kNoErr)
            return err;
        if (const OSErr16 err = to->Apply(); err != kNoErr)
            return err;
    }
    const std::uint32_t count = source.GetNumberSubordinate(kSubPrimary);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        auto* child = static_cast<CPopupItem*>(source.GetSubordinate(i, kSubPrimary));
        // Asking for the subordinate at the current count gives the new entry appended to target;
        // a null child or copy stops with kErrGeneric.
        auto* copy = static_cast<CPopupItem*>(
            target.GetSubordinate(target.GetNumberSubordinate(kSubPrimary), kSubPrimary));
        if (child == nullptr || copy == nullptr)
            return kErrGeneric;
        // The recursion copies each child's whole subtree; MoveAcrossMenus checks its depth with
        // LevelsBelow first.
        if (const OSErr16 err = CopyEntry(*child, *copy); err != kNoErr)
            return err;
    }
    return kNoErr;
}

/// Whether the first segments of key are those of prefix.
bool StartsWith(const CDataKey& key, const CDataKey& prefix)
{
    // An empty prefix matches every key; a prefix deeper than key never matches.
    if (prefix.Depth() > key.Depth())
        return false;
    for (std::uint16_t i = 0; i < prefix.Depth(); ++i)
        if (!(key.Segments()[i] == prefix.Segments()[i]))
            return false;
    return true;
}

/// entryKey as it reads once an entry was inserted at index of the menu at menuKey: an entry of
/// that menu at or after index, or anything below one, has moved one place on.
CDataKey ShiftedKey(const CDataKey& entryKey, const CDataKey& menuKey, std::uint32_t index)
{
    CDataKey shifted;
    // at is the index of the segment that names an entry directly under the menu.
    const std::uint16_t at = menuKey.Depth();
    // Example: menu key of depth 2 and index 3: an entry key whose third segment is an entry with
    // selector 5 gets 6 there, as does every key below that entry; selector 2 stays. Keys outside
    // the menu come back unchanged.
    const bool below = entryKey.Depth() > at && StartsWith(entryKey, menuKey) &&
                       entryKey.Segments()[at].parameter == kParamEntry &&
                       entryKey.Segments()[at].selector >= index;
    for (std::uint16_t i = 0; i < entryKey.Depth(); ++i)
    {
        const OBJECT_KEY& segment = entryKey.Segments()[i];
        const std::uint32_t selector = below && i == at ? segment.selector + 1 : segment.selector;
        shifted.AddKey(segment.parameter, selector, static_cast<EAddressingMode>(segment.mode));
    }
    return shifted;
}
} // namespace

CPopupListSuperView::CPopupListSuperView(EViewID viewID) : CListSuperView(viewID) {}

CPopupListSuperView::~CPopupListSuperView() = default;

OSErr16 CPopupListSuperView::Init()
{
    // Set before the base Init runs; CreateListView makes every row with this view ID.
    mRowViewID = kViewRow;
    return CListSuperView::Init();
}

CListSuperView* CPopupListSuperView::CreateListView()
{
    // Each row is a CPopupItemSuperView, which holds a nested list of this class in turn; a failed
    // allocation returns null.
    return new (std::nothrow) CPopupItemSuperView(mRowViewID);
}

bool CPopupListSuperView::IsItemRemovable(CListSuperView*)
{
    return true;
}

CPopupRoot* CPopupListSuperView::Menu() const
{
    // The menu is the grouping this list is linked to, null while unlinked.
    return static_cast<CPopupRoot*>(mpLinkedGrouping);
}

void CPopupListSuperView::ClearCurrentEntry()
{
    // Forgets which entry is being added or edited; mNewEntry 0 means no unfinished new row is
    // waiting to be removed.
    mCurrentEntry.clear();
    mNewEntry = 0;
}

OSErr16 CPopupListSuperView::SetRowKind(CListSuperView* row, std::uint32_t kind)
{
    SEvent set{kEventSetValue, kViewKind, &kind};
    return row->EventHandler(&set);
}

OSErr16 CPopupListSuperView::GetRowKind(CListSuperView* row, std::uint32_t& kind)
{
    kind = 0;
    SEvent get{kEventGetValue, kViewKind, &kind};
    // Callers take kErrHandled as the successful result of this get; kind stays 0 when the row
    // does not answer.
    return row->EventHandler(&get);
}

// ---------------------------------------------------------------------------------------------
// Finding rows at any depth.

bool CPopupListSuperView::PathOf(const void* row, std::vector<std::uint32_t>& path)
{
    // Depth first: each row is compared, then searched through its nested list. path gets the
    // indices from this list downward, so row 1 of the nested list of row 2 gives {2, 1}; path is
    // only written on success.
    for (std::uint32_t i = 0; i < RowCount(); ++i)
    {
        if (static_cast<const void*>(RowAt(i)) == row)
        {
            path.assign(1, i);
            return true;
        }
        auto* nested = static_cast<CPopupListSuperView*>(RowAt(i)->GetNestedList());
        if (nested != nullptr && nested->PathOf(row, path))
        {
            path.insert(path.begin(), i);
            return true;
        }
    }
    return false;
}

CListSuperView* CPopupListSuperView::RowAtPath(const std::vector<std::uint32_t>& path,
                                               CListSuperView** holder)
{
    // The list is brought up to date before the walk; an empty path or a failed update gives null.
    if (IsFailure(UpdateList(nullptr)) || path.empty())
        return nullptr;
    CListSuperView* list = this;
    for (std::size_t i = 0; list != nullptr && i < path.size(); ++i)
    {
        CListSuperView* row = list->RowAt(path[i]);
        if (row == nullptr)
            return nullptr;
        // At the last index the row is returned, with the list holding it in holder; before that
        // the walk goes into the row's nested list, and a null one ends it.
        if (i + 1 == path.size())
        {
            if (holder != nullptr)
                *holder = list;
            return row;
        }
        list = row->GetNestedList();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Events.

OSErr16 CPopupListSuperView::EventHandler(SEvent* event)
{
    if (event == nullptr)
        return kErrMissingPointer;
    // Rows pass every event straight to the base list; only the top list handles the reset and
    // moves between menus.
    if (IsRow())
        return CListSuperView::EventHandler(event);

    if (event->eventID == kEventReset && event->viewID == kViewAll)
    {
        // The driver restores its default menu; the entries are read again.
        const OSErr16 result = Menu() != nullptr ? Menu()->Reset() : kErrNoSuchObject;
        // Set whatever the reset returned; the update runs before the result is returned.
        mListChanged = 1;
        SEvent update{kEventUpdate, kViewAll, nullptr};
        CListSuperView::EventHandler(&update);
        return result;
    }

    // A move request counts when addressed to this list or to its rows.
    const bool toList = event->viewID == mViewID || event->viewID == mRowViewID;
    if (toList && event->eventID == kEventMoveChild && event->eventData != nullptr)
    {
        const auto* request = static_cast<const SListRequest*>(event->eventData);
        // word1 and word2 carry, as pointers, the moved row and the row it goes beside or into.
        const void* row = SListRequest::Pointer(request->word1);
        const void* target = SListRequest::Pointer(request->word2);
        OSErr16 result = kErrBadRequest;
        if (request->word3 == kMoveInside)
            result = MoveAcrossMenus(row, target, kMoveInside);
        else if (request->word3 == kMoveBefore || request->word3 == kMoveAfter)
        {
            CListSuperView* moved = nullptr;
            CListSuperView* movedHolder = nullptr;
            CListSuperView* beside = nullptr;
            CListSuperView* besideHolder = nullptr;
            // A before or after move within one list, a move onto itself or a row that cannot be
            // found goes to the base list; only a move between two different lists goes through
            // MoveAcrossMenus.
            if (row != target && !IsFailure(UpdateList(nullptr)) &&
                FindHeldChild(row, moved, movedHolder) == kNoErr &&
                FindHeldChild(target, beside, besideHolder) == kNoErr &&
                movedHolder != besideHolder)
                result = MoveAcrossMenus(row, target,
                                         static_cast<EMoveChildPosition>(request->word3));
            else
                return CListSuperView::EventHandler(event);
        }
        // After a move into a row or between menus, successful or not, the list is updated and its
        // revert point set.
        SendToSelf(kEventUpdate);
        SendToSelf(kEventSetRevert);
        // kErrHandled becomes kNoErr only for requests addressed to the row view ID.
        return result == kErrHandled && event->viewID == mRowViewID ? kNoErr : result;
    }
    return CListSuperView::EventHandler(event);
}

OSErr16 CPopupListSuperView::MakePopupsG3Safe()
{
    // Returns the first failure of the update, MakeListG3Safe and the second update; the menu is
    // still made safe and read again when the first update failed.
    OSErr16 first = UpdateList(nullptr);
    if (!IsFailure(first))
        first = kNoErr;
    const OSErr16 safe = Menu() != nullptr ? Menu()->MakeListG3Safe() : kErrNoSuchObject;
    if (first == kNoErr)
        first = safe;
    mListChanged = 1;
    const OSErr16 again = UpdateList(nullptr);
    if (first == kNoErr && IsFailure(again))
        first = again;
    return first;
}

// ---------------------------------------------------------------------------------------------
// Adding and editing entries.

OSErr16 CPopupListSuperView::CreateChild(EViewID viewID)
{
    std::uint32_t kind = 0;
    // View IDs that are not add choices are ignored with kNoErr.
    if (!KindOfChoice(viewID, kind))
        return kNoErr;
    if (IsFailure(UpdateList(nullptr)))
        return kErrNoSuchObject;
    // Only the rows of this list are checked, not those of nested lists.
    if (IsPlainKind(kind))
        for (std::uint32_t i = 0; i < RowCount(); ++i)
        {
            std::uint32_t rowKind = 0;
            if (GetRowKind(RowAt(i), rowKind) == kErrHandled && rowKind == kind)
                return kNoErr; // only one entry of this kind
        }
    CPopupRoot* menu = Menu();
    if (menu == nullptr)
        return kErrNoSuchObject;
    // The new entry goes at the end: index is the current entry count, and the row at that index
    // must then be linked to a driver entry.
    const std::uint32_t index = menu->GetNumberSubordinate(kSubPrimary);
    OSErr16 err = CreateAndAddItem(index);
    CListSuperView* row = RowAt(index);
    if (err == kNoErr && (row == nullptr || row->LinkedGrouping() == nullptr))
        err = kErrGeneric; // the driver made no entry
    if (err != kNoErr)
    {
        // A row without an entry is removed again, so the list keeps no blank row.
        if (row != nullptr)
            RemoveAndDeleteItem(index);
        ClearCurrentEntry();
        return err;
    }
    mListChanged = 1;
    // The path has one index, because new entries are only added to this list's own menu;
    // mNewEntry marks the row for removal once its dialog is done.
    mCurrentEntry.assign(1, index);
    mNewEntry = 1;

    // The kind is set first; the keystroke and application texts are emptied, and the title only
    // for keystroke entries.
    SetRowKind(row, kind);
    SMetaChar empty[kMetaStringLength] = {};
    char emptyText[kListTextSize] = {};
    if (kind == CPopupItem::kKindKeystroke)
    {
        SEvent title{kEventSetValue, kViewTitle, empty};
        row->EventHandler(&title);
    }
    SEvent keystroke{kEventSetValue, kViewKeystroke, empty};
    row->EventHandler(&keystroke);
    SEvent application{kEventSetValue, kViewApplication, emptyText};
    row->EventHandler(&application);
    // EditMenuItem opens the dialog for the kind, or applies a plain kind at once.
    return EditMenuItem();
}

OSErr16 CPopupListSuperView::SetItemData(EItemSubdata subdata, void* in)
{
    // Selection changes keep the base behaviour; every other subdata is taken as a request to
    // edit.
    if (subdata == kSubdataSelection)
        return CListSuperView::SetItemData(subdata, in);
    // A row asked to edit itself hands the request to the top list, which holds the dialogs.
    CPopupListSuperView* top = this;
    while (top->mpParentList != nullptr)
        top = static_cast<CPopupListSuperView*>(top->mpParentList);
    // A row edits itself; a list names the row to edit in in.
    const void* row = IsRow() ? this : in;
    if (IsFailure(top->UpdateList(nullptr)))
        return kErrNoSuchObject;
    std::vector<std::uint32_t> path;
    if (row == nullptr || !top->PathOf(row, path))
        return kErrNoSuchObject;
    // The path is kept on the top list, with mNewEntry 0, so a later dialog result never removes
    // an existing entry.
    top->mCurrentEntry = std::move(path);
    top->mNewEntry = 0;
    return top->EditMenuItem();
}

OSErr16 CPopupListSuperView::EditMenuItem()
{
    CListSuperView* holder = nullptr;
    CListSuperView* row = RowAtPath(mCurrentEntry, &holder);
    if (row == nullptr)
    {
        ClearCurrentEntry();
        return kErrNoSuchObject;
    }
    std::uint32_t kind = 0;
    // A get returning kNoErr still counts as a failure here and is reported as kErrNoSuchObject.
    if (const OSErr16 read = GetRowKind(row, kind); read != kErrHandled)
        return read == kNoErr ? kErrNoSuchObject : read;

    if (IsPlainKind(kind))
    {
        // The new kind takes effect at once.
        if (CUpperView* upper = CUpperView::ExistingInstance())
            for (const std::uint32_t eventID : {kEventApply, kEventUpdate})
            {
                SEvent event{eventID, kViewAll, nullptr};
                upper->EventHandler(&event);
            }
    }
    else if (kind == CPopupItem::kKindKeystroke)
    {
        // The keystroke dialog edits kItemPopupKeystroke; its apply arrives in DialogResult, which
        // opens the name dialog next.
        if (const OSErr16 err =
                MakeDialog(mpKeystrokeDialog, kViewKeystrokeDialog, kItemPopupKeystroke);
            err != kNoErr)
            return err;
        // The row is updated and its revert point set before the dialog opens on its entry.
        for (const std::uint32_t eventID : {kEventUpdate, kEventSetRevert})
        {
            SEvent event{eventID, kViewAll, nullptr};
            row->EventHandler(&event);
        }
        // SetCurrentDialog reports success as kErrHandled.
        const OSErr16 opened = SetCurrentDialog(mpKeystrokeDialog.get(), row->LinkedGrouping());
        return opened == kErrHandled ? kNoErr : opened;
    }
    else if (kind == CPopupItem::kKindApplication)
    {
        if (const OSErr16 err = MakeDialog(mpRunAppDialog, kViewRunAppDialog,
                                           kItemPopupApplication, kItemPopupTitle);
            err != kNoErr)
            return err;
        const OSErr16 opened = SetCurrentDialog(mpRunAppDialog.get(), row->LinkedGrouping());
        return opened == kErrHandled ? kNoErr : opened;
    }

    // Plain kinds end here after being applied, as do kinds with no dialog.
    if (mNewEntry != 0)
    {
        // The row made for the new entry goes; the rows are made again from the menu.
        if (holder != nullptr && !mCurrentEntry.empty())
            holder->RemoveAndDeleteItem(mCurrentEntry.back());
        mNewEntry = 0;
    }
    // The edit is over for these kinds, so the path is cleared and the rows are made again.
    mCurrentEntry.clear();
    mListChanged = 1;
    SendToSelf(kEventUpdate);
    return kNoErr;
}

OSErr16 CPopupListSuperView::DialogResult(SEvent* event)
{
    // Only an applied keystroke dialog leads to the name dialog; mCurrentEntry and mNewEntry stay
    // set, so the name dialog finishes the same entry.
    if (event->eventID == kEventApply && mCurrentDialogID == kViewKeystrokeDialog)
    {
        // The keystroke is set: its name comes next, on the same entry.
        ClearCurrentDialog();
        // The name dialog writes the title and also gets the keystroke item.
        if (const OSErr16 err = MakeDialog(mpKeystrokeNameDialog, kViewKeystrokeNameDialog,
                                           kItemPopupTitle, kItemPopupKeystroke);
            err != kNoErr)
            return err;
        CListSuperView* row = RowAtPath(mCurrentEntry, nullptr);
        if (row == nullptr)
            return kErrNoSuchObject;
        const OSErr16 opened =
            SetCurrentDialog(mpKeystrokeNameDialog.get(), row->LinkedGrouping());
        return opened == kErrHandled ? kNoErr : opened;
    }

    CListSuperView* holder = nullptr;
    CListSuperView* row = RowAtPath(mCurrentEntry, &holder);
    // The result goes to the row first, to apply or revert its values; a failure there returns
    // before the bookkeeping, leaving the entry and the dialog current.
    if (row != nullptr)
        if (const OSErr16 err = row->EventHandler(event); IsFailure(err))
            return err;
    if (mNewEntry != 0)
    {
        // An entry left without its keystroke or name disappears from the menu.
        const bool keystrokeCancelled = event->eventID == kEventRevert &&
                                        (mCurrentDialogID == kViewKeystrokeDialog ||
                                         mCurrentDialogID == kViewKeystrokeNameDialog);
        if (row != nullptr && keystrokeCancelled && row->LinkedGrouping() != nullptr)
            static_cast<CPopupItem*>(row->LinkedGrouping())->Empty();
        if (row != nullptr && holder != nullptr)
            holder->RemoveAndDeleteItem(mCurrentEntry.back());
        mNewEntry = 0;
    }
    mCurrentEntry.clear();
    mListChanged = 1;
    // Cleared last, because keystrokeCancelled above reads mCurrentDialogID.
    ClearCurrentDialog();
    return kNoErr;
}

// ---------------------------------------------------------------------------------------------
// Removing and moving entries.

OSErr16 CPopupListSuperView::DestroyChild(void* child)
{
    if (IsFailure(UpdateList(nullptr)))
        return kErrNoSuchObject;
    CListSuperView* found = nullptr;
    CListSuperView* holder = nullptr;
    // The child is looked up at any depth, together with the list holding it, and must be a row.
    if (child == nullptr || FindHeldChild(child, found, holder) != kNoErr || !found->IsRow())
        return kErrNoSuchObject;
    // The entry goes to the end of its menu; only once it is there may the last entry be
    // emptied, or another entry would be lost.
    if (const OSErr16 moved = holder->MoveChildToLast(child); IsFailure(moved))
        return moved;
    // After the move the entry to go is the holder's last row.
    const std::uint32_t count = holder->RowCount();
    CListSuperView* last = count != 0 ? holder->RowAt(count - 1) : nullptr;
    if (last == nullptr || !last->IsRow() || last->LinkedGrouping() == nullptr)
        return kErrNoSuchObject;
    if (const OSErr16 err = static_cast<CPopupItem*>(last->LinkedGrouping())->Empty();
        IsFailure(err))
        return err;
    // Counting the menu drops the emptied entry and deletes it in the driver.
    const OSErr16 updated = SendToSelf(kEventUpdate);
    // kErrHandled from the update is reported as kNoErr.
    return IsFailure(updated) ? updated : kNoErr;
}

OSErr16 CPopupListSuperView::MoveAcrossMenus(const void* row, const void* target,
                                             EMoveChildPosition position)
{
    // A move onto itself succeeds with nothing done.
    if (row == target)
        return kErrHandled;
    if (const OSErr16 err = UpdateList(nullptr); IsFailure(err))
        return err;
    CListSuperView* moved = nullptr;
    CListSuperView* source = nullptr;
    CListSuperView* beside = nullptr;
    CListSuperView* besideHolder = nullptr;
    if (const OSErr16 err = FindHeldChild(row, moved, source); err != kNoErr)
        return err;
    if (const OSErr16 err = FindHeldChild(target, beside, besideHolder); err != kNoErr)
        return err;

    // For before and after, destination is the list holding the target and index its place, plus
    // one for after: a target at 2 with kMoveAfter gives 3.
    CListSuperView* destination = besideHolder;
    std::uint32_t index = 0;
    if (position == kMoveInside)
    {
        // Only a sub-menu row with a nested list takes an entry inside; the entry goes to the end
        // of that list.
        std::uint32_t kind = 0;
        if (GetRowKind(beside, kind) != kErrHandled || kind != CPopupItem::kKindSubMenu ||
            beside->GetNestedList() == nullptr)
            return kErrNotSupported;
        destination = beside->GetNestedList();
        index = destination->RowCount();
    }
    else
    {
        const std::int32_t at = destination->GetIndexOfView(beside);
        if (at < 0)
            return kErrNoSuchObject;
        index = static_cast<std::uint32_t>(at) + (position == kMoveAfter ? 1 : 0);
    }
    // Within the same list, a move inside goes to the end through MoveChildToLast, and before or
    // after gives kErrBadRequest here; EventHandler sends those to the base list instead.
    if (destination == source)
    {
        // Into the sub-menu that already holds it: to its end.
        return position == kMoveInside ? source->MoveChildToLast(row) : kErrBadRequest;
    }

    auto* entry = static_cast<CPopupItem*>(moved->LinkedGrouping());
    auto* menu = static_cast<CPopupRoot*>(destination->LinkedGrouping());
    if (entry == nullptr || menu == nullptr)
        return kErrNoSuchObject;
    // Never into itself or below itself; never deeper than a driver path reaches (the new
    // entry, its levels and the item's own segment after the menu's path).
    if (StartsWith(menu->Key(), entry->Key()))
        return kErrNotSupported;
    if (menu->Key().Depth() + 2 + LevelsBelow(*entry) > kMaxKeySegments)
        return kErrNotSupported;

    // The copy is made first, so that a failure leaves the entry where it was.
    const std::uint32_t count = menu->GetNumberSubordinate(kSubPrimary);
    // The subordinate at the current count is a new entry appended to the menu, as in CopyEntry.
    auto* copy = static_cast<CPopupItem*>(menu->GetSubordinate(count, kSubPrimary));
    if (copy == nullptr)
        return kErrGeneric;
    if (const OSErr16 err = CopyEntry(*entry, *copy); err != kNoErr)
    {
        // A partial copy is emptied, and counting the menu drops it, as in DestroyChild.
        copy->Empty();
        menu->GetNumberSubordinate(kSubPrimary);
        return err;
    }
    // The copy is appended at the end, then moved to index.
    if (const OSErr16 err = copy->MoveDataToPos(static_cast<std::int32_t>(index)); err != kNoErr)
        return err;
    // The original goes; inserting the copy may have moved it one place on.
    CDataKey original = ShiftedKey(entry->Key(), menu->Key(), index);
    OBJECT_KEY last;
    original.GetLastKey(last);
    original.RemoveKey();
    // The last segment is swapped for a kParamAddPopupEntry segment with the same selector, and
    // the delete runs on that key.
    original.AddKey(kParamAddPopupEntry, last.selector);
    return original.Execute(kCmdDelete, 0, nullptr);
}
