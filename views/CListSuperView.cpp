// List views: rows kept in step with a grouping's subordinates, and the list events.
#include "views/CListSuperView.h"

#include "model/CDataGrouping.h"
#include "values/CDriverData.h"
#include "views/CEventTranslator.h"
#include "views/EUpdateEvent.h"

#include <cstring>
#include <limits>
#include <memory>

namespace
{
/// Whether a result stops the caller: anything but success and "handled".
bool IsFailure(OSErr16 result)
{
    return result != kNoErr && result != kErrHandled;
}

std::uintptr_t ReadWord(const void* in)
{
    std::uintptr_t word = 0;
    // The word is copied byte by byte, so the caller's buffer needs no particular alignment.
    std::memcpy(&word, in, sizeof word);
    return word;
}

void WriteWord(void* out, std::uintptr_t word)
{
    std::memcpy(out, &word, sizeof word);
}

/// A request word that must fit 32 bits (a sub-data kind, an index).
bool FitsWord32(std::uintptr_t word)
{
    return word <= std::numeric_limits<std::uint32_t>::max();
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Rows.

std::uint32_t CListSuperView::RowCount() const
{
    // A row reports no rows, even though it registers views of its own.
    return mIsRow != 0 ? 0 : GetRegisteredViewCount();
}

CListSuperView* CListSuperView::RowAt(std::uint32_t index) const
{
    // A list registers nothing but the rows it made.
    return mIsRow != 0 ? nullptr : static_cast<CListSuperView*>(GetRegisteredViewAt(index));
}

CListSuperView* CListSuperView::OwnRow(const void* row) const
{
    // Only addresses are compared. A pointer handed in by the control is dereferenced only after
    // it has matched one of this list's rows.
    for (std::uint32_t i = 0; i < RowCount(); ++i)
        if (static_cast<const void*>(RowAt(i)) == row)
            return RowAt(i);
    return nullptr;
}

CSuperView* CListSuperView::GetParentView() const
{
    // A row answers with the list that made it, ahead of whatever the base class records.
    return mpParentList != nullptr ? mpParentList : CSuperView::GetParentView();
}

OSErr16 CListSuperView::InitDataItems()
{
    // CreateAndAddItem runs this on every new row before registering it, and this is what marks
    // the row as a row.
    mIsRow = 1;
    return kNoErr;
}

bool CListSuperView::IsItemRemovable(CListSuperView*)
{
    return false;
}

OSErr16 CListSuperView::CreateAndAddItem(std::uint32_t index)
{
    // When asked for an index other than the current end, the list is first brought into step with
    // the grouping.
    if (RowCount() != index)
        if (const OSErr16 err = UpdateList(nullptr); IsFailure(err))
            return err;
    std::unique_ptr<CListSuperView> row(CreateListView());
    if (!row)
        return kErrNoMemory;
    // A row whose InitDataItems fails is deleted by the unique_ptr before it is ever registered.
    if (const OSErr16 err = row->InitDataItems(); err != kNoErr)
        return err;
    // Each row takes the list's row view ID, so all rows answer to that one ID.
    row->mRowViewID = mRowViewID;
    row->mpParentList = this;
    CListSuperView* added = row.get();
    // Ownership passes to the registration list here; RemoveAndDeleteItem takes it back.
    RegisterKolvoView(row.release(), index);
    // The row is linked at its own index, so row i shows subordinate i of the list's grouping.
    added->Link(mpLinkedGrouping, index);
    return kNoErr;
}

OSErr16 CListSuperView::RemoveAndDeleteItem(std::uint32_t index)
{
    CListSuperView* row = RowAt(index);
    // An index past the last row is a successful no-op.
    if (row == nullptr)
        return kNoErr;
    // The row unlinks itself (its link and serial), the list gives up the pointer, and the
    // unique_ptr then deletes the row.
    row->Unlink();
    UnRegisterKolvoView(row);
    std::unique_ptr<CListSuperView> destroyed(row);
    return kNoErr;
}

void CListSuperView::RelinkRowsThatMoved()
{
    // A subordinate that went away from the middle of the grouping's list shifts the later ones
    // down: the rows at those indexes must show the subordinates now there, and none may keep
    // reading the items of one that was destroyed. The serial tells a new subordinate from a
    // destroyed one at the same address.
    for (std::uint32_t i = 0; i < RowCount(); ++i)
    {
        CListSuperView* row = RowAt(i);
        CDataGrouping* held = mpLinkedGrouping->GetHeldSubordinate(i, kSubPrimary);
        // A row stays as it is only if it holds the same grouping with the same serial. Example:
        // subordinates A, B, C shown by rows 0, 1, 2; B is destroyed. UpdateList first deletes row
        // 2, then row 1 (still on B) no longer matches C and is relinked at index 1.
        const bool same = held == row->mpLinkedGrouping &&
                          (held == nullptr || held->Serial() == row->mLinkedSerial);
        if (same)
            continue;
        row->Unlink();
        // The stored link index follows the row's position.
        mRegistrations[i].linkIndex = i;
        row->Link(mpLinkedGrouping, i);
        // The row now shows other data, so the control must reload the list.
        mListChanged = 1;
    }
}

OSErr16 CListSuperView::UpdateList(SEvent* event)
{
    if (mIsRow != 0 && event != nullptr)
    {
        // A row first runs the event through its own views; a value change in any of them marks
        // the list as changed.
        const OSErr16 flags = CSuperView::PassiveEventHandler(event);
        if ((flags & kPassiveErrorMask) != 0)
            return flags;
        if ((flags & kPassiveValueChanged) != 0)
            mListChanged = 1;
    }
    if (mpLinkedGrouping == nullptr)
        return kNoErr;
    if (mIsRow == 0)
    {
        const std::uint32_t count = mpLinkedGrouping->GetNumberSubordinate(kSubPrimary);
        // Rows are only added or removed at the end, so existing rows keep their index; shifted
        // content is left to RelinkRowsThatMoved.
        while (RowCount() < count)
        {
            if (const OSErr16 err = CreateAndAddItem(RowCount()); err != kNoErr)
                return err;
            mListChanged = 1;
        }
        while (RowCount() > count)
        {
            RemoveAndDeleteItem(RowCount() - 1);
            mListChanged = 1;
        }
        // This runs after the resize, so it compares only rows that exist both before and after
        // it.
        RelinkRowsThatMoved();
        // Rows share one view ID, so an event addressed to them is every row's: "handled" from
        // one row does not end the loop.
        for (std::uint32_t i = 0; i < RowCount(); ++i)
            if (const OSErr16 err = RowAt(i)->UpdateList(event); IsFailure(err))
                return err;
    }
    // Changes climb to the top list, which alone tells its control.
    if (mpParentList != nullptr && mListChanged != 0)
    {
        mpParentList->mListChanged = 1;
        mListChanged = 0;
    }
    // kErrHandled is returned only when the event names this view's own ID.
    return event != nullptr && event->viewID == mViewID ? kErrHandled : kNoErr;
}

// ---------------------------------------------------------------------------------------------
// Linking.

OSErr16 CListSuperView::Link(CDataGrouping* grouping, std::uint32_t index)
{
    if (const OSErr16 err = CSuperView::Link(grouping, index); err != kNoErr)
        return err;
    // The serial taken at link time is what RelinkRowsThatMoved compares later; it is 0 when
    // nothing is linked.
    mLinkedSerial = mpLinkedGrouping != nullptr ? mpLinkedGrouping->Serial() : 0;
    return kNoErr;
}

OSErr16 CListSuperView::Unlink()
{
    // A row unlinks like any super view. A list instead destroys every row and keeps its own
    // grouping link.
    if (mIsRow != 0)
    {
        mLinkedSerial = 0;
        return CSuperView::Unlink();
    }
    if (RowCount() != 0)
        mListChanged = 1; // the control still shows the rows destroyed here
    // Rows are removed from the last one down: with 3 rows, indexes 2, 1 and 0, so each removal
    // leaves the lower indexes valid.
    for (std::uint32_t i = RowCount(); i-- > 0;)
        RemoveAndDeleteItem(i);
    return kNoErr;
}

OSErr16 CListSuperView::SetVisibility(VisibilityState state)
{
    // A row has no control of its own: every row of a list shares one view ID.
    if (mIsRow != 0)
    {
        // The state is only stored, so no update is ever sent to the shared control.
        mVisibility = state;
        return kNoErr;
    }
    return CSuperView::SetVisibility(state);
}

// ---------------------------------------------------------------------------------------------
// Finding, counting and moving rows.

OSErr16 CListSuperView::FindChild(const void* row, CListSuperView*& found, CListSuperView*& parent)
{
    found = nullptr;
    parent = nullptr;
    // A row pointer is looked up only after the list is in step, so rows of destroyed subordinates
    // are gone first. A null pointer means this list and needs no update.
    if (row != nullptr)
        if (const OSErr16 err = UpdateList(nullptr); IsFailure(err))
            return err;
    return FindHeldChild(row, found, parent);
}

OSErr16 CListSuperView::FindHeldChild(const void* row, CListSuperView*& found,
                                      CListSuperView*& parent)
{
    found = nullptr;
    parent = nullptr;
    if (row == nullptr)
    {
        // Null names this list itself; the call fails for a top list, which has no parent to
        // report.
        found = this;
        parent = mpParentList;
        return mpParentList != nullptr ? kNoErr : kErrNoSuchObject;
    }
    if (CListSuperView* own = OwnRow(row))
    {
        found = own;
        parent = this;
        return kNoErr;
    }
    for (std::uint32_t i = 0; i < RowCount(); ++i)
    {
        // A row that holds rows of its own is searched through its nested list.
        CListSuperView* below = RowAt(i)->GetNestedList();
        if (below == nullptr)
            below = RowAt(i);
        // kErrNoSuchObject from one branch moves the search on to the next; success or any other
        // error ends it.
        if (const OSErr16 err = below->FindHeldChild(row, found, parent); err != kErrNoSuchObject)
            return err;
    }
    found = nullptr;
    parent = nullptr;
    return kErrNoSuchObject;
}

OSErr16 CListSuperView::GetNumberOfChildren(const void* parent, std::uint32_t& count)
{
    count = 0;
    // Null or this list means count the top-level rows; any other pointer names a row whose
    // children are counted.
    if (parent != nullptr && parent != this)
    {
        CListSuperView* found = nullptr;
        CListSuperView* holder = nullptr;
        if (const OSErr16 err = FindChild(parent, found, holder); err != kNoErr)
            return err;
        // A row with a nested list counts that list's rows; a plain row answers 0, because
        // RowCount is 0 for rows.
        if (CListSuperView* nested = found->GetNestedList())
            return nested->GetNumberOfChildren(nullptr, count);
        return found->GetNumberOfChildren(nullptr, count);
    }
    if (const OSErr16 err = UpdateList(nullptr); IsFailure(err))
        return err;
    count = RowCount();
    // kErrHandled tells the event's sender that the request was answered.
    return kErrHandled;
}

OSErr16 CListSuperView::GetChild(std::uint32_t index, const void* parent, CListSuperView*& row)
{
    row = nullptr;
    if (parent != nullptr && parent != this)
    {
        CListSuperView* found = nullptr;
        CListSuperView* holder = nullptr;
        if (const OSErr16 err = FindChild(parent, found, holder); err != kNoErr)
            return err;
        if (CListSuperView* nested = found->GetNestedList())
            return nested->GetChild(index, nullptr, row);
        return found->GetChild(index, nullptr, row);
    }
    if (const OSErr16 err = UpdateList(nullptr); IsFailure(err))
        return err;
    // An index past the end gives a null row, and the request is still reported as answered.
    row = RowAt(index);
    return kErrHandled;
}

OSErr16 CListSuperView::MoveChild(const void* row, const void* target, EMoveChildPosition position)
{
    // Moving a row beside itself needs nothing done; this also covers both pointers being null.
    if (row == target)
        return kErrHandled;
    if (position != kMoveBefore && position != kMoveAfter)
        return kErrBadRequest;
    // One update for both look-ups: a second one could destroy the row the first one found.
    if (const OSErr16 err = UpdateList(nullptr); IsFailure(err))
        return err;
    CListSuperView* moved = nullptr;
    CListSuperView* movedParent = nullptr;
    if (const OSErr16 err = FindHeldChild(row, moved, movedParent); err != kNoErr)
        return err;
    CListSuperView* beside = nullptr;
    CListSuperView* besideParent = nullptr;
    if (const OSErr16 err = FindHeldChild(target, beside, besideParent); err != kNoErr)
        return err;
    // Rows may move only within the list that holds them.
    if (movedParent != besideParent)
        return kErrNotSupported;
    // Positions in the list that holds both rows, which need not be this one.
    const std::int32_t from = movedParent->GetIndexOfView(moved);
    const std::int32_t to = movedParent->GetIndexOfView(beside);
    // newIndex is the row's index after the move. From 1 to 4 with kMoveBefore it is 3: once row 1
    // leaves, the target sits at 3. From 4 to 1 with kMoveAfter it is 2.
    std::int32_t newIndex = to;
    if (from >= to && position == kMoveAfter)
        newIndex = to + 1;
    else if (from < to && position == kMoveBefore)
        newIndex = to - 1;
    // The row does the move; the base MoveChildData moves nothing and answers kErrNoSuchObject.
    return moved->MoveChildData(newIndex);
}

OSErr16 CListSuperView::MoveChildToLast(const void* row)
{
    const std::uint32_t count = RowCount();
    // The target is the last row of this list; with no rows it is null, which names this list.
    return MoveChild(row, count != 0 ? RowAt(count - 1) : nullptr, kMoveAfter);
}

OSErr16 CListSuperView::MoveChildData(std::int32_t)
{
    return kErrNoSuchObject;
}

// ---------------------------------------------------------------------------------------------
// Row data and the selection.

OSErr16 CListSuperView::GetChildData(const void* child, EItemSubdata subdata, void* out)
{
    // Null or this list means the list's own data, and the only such data is the selection.
    if (child == nullptr || child == this)
        return GetItemData(subdata, out);
    CListSuperView* found = nullptr;
    CListSuperView* parent = nullptr;
    if (const OSErr16 err = FindChild(child, found, parent); err != kNoErr)
        return err;
    return found->GetItemData(subdata, out);
}

OSErr16 CListSuperView::SetChildData(const void* child, EItemSubdata subdata, void* in)
{
    if (child == nullptr || child == this)
        return SetItemData(subdata, in);
    CListSuperView* found = nullptr;
    CListSuperView* parent = nullptr;
    if (const OSErr16 err = FindChild(child, found, parent); err != kNoErr)
        return err;
    return found->SetItemData(subdata, in);
}

OSErr16 CListSuperView::SelectedRowItem(CDriverData*& item)
{
    item = nullptr;
    if (mpLinkedGrouping == nullptr)
        return kErrNoSuchObject;
    if (const OSErr16 err = mpLinkedGrouping->GetDriverDataItem(kItemSelectedRow, item);
        err != kNoErr)
        return err;
    // Groupings keep the row in 8, 16 or 32 bits; little-endian, so the low bytes come first.
    return item->ValueSize() > sizeof(std::uint32_t) ? kErrDoesNotFit : kNoErr;
}

OSErr16 CListSuperView::ReadSelectedIndex(std::uint32_t& index)
{
    index = 0;
    CDriverData* item = nullptr;
    if (const OSErr16 err = SelectedRowItem(item); err != kNoErr)
        return err;
    // A zero-filled 4-byte buffer takes an item of 8, 16 or 32 bits; on a little-endian host, a
    // 16-bit 5 reads back as index 5.
    std::uint8_t bytes[sizeof index] = {};
    if (const OSErr16 err = item->GetValue(bytes); err != kNoErr)
        return err;
    std::memcpy(&index, bytes, sizeof index);
    return kNoErr;
}

OSErr16 CListSuperView::WriteSelectedIndex(std::uint32_t index)
{
    CDriverData* item = nullptr;
    if (const OSErr16 err = SelectedRowItem(item); err != kNoErr)
        return err;
    std::uint8_t bytes[sizeof index] = {};
    std::memcpy(bytes, &index, sizeof index);
    return item->ChangeValue(bytes);
}

OSErr16 CListSuperView::GetItemData(EItemSubdata subdata, void* out)
{
    if (subdata != kSubdataSelection)
        return kErrNoSuchObject;
    if (out == nullptr)
        return kErrMissingPointer;
    std::uint32_t index = 0;
    if (const OSErr16 err = ReadSelectedIndex(index); err != kNoErr)
        return err;
    // A stored index beyond the rows falls back to the first row, or to null when there are no
    // rows.
    CListSuperView* selected = RowAt(index);
    if (selected == nullptr)
        selected = RowAt(0);
    // The row's address is the handle the control holds for it.
    WriteWord(out, SListRequest::Word(selected));
    return kErrHandled;
}

OSErr16 CListSuperView::SetItemData(EItemSubdata subdata, void* in)
{
    if (subdata != kSubdataSelection)
        return kErrNoSuchObject;
    if (in == nullptr)
        return kErrMissingPointer;
    CListSuperView* found = nullptr;
    CListSuperView* parent = nullptr;
    // A pointer that names no row of this tree fails here, and the selection is left alone.
    if (const OSErr16 err = FindChild(SListRequest::Pointer(ReadWord(in)), found, parent);
        err != kNoErr)
        return err;
    std::uint32_t index = 0;
    if (const OSErr16 err = ReadSelectedIndex(index); err != kNoErr)
        return err;
    // A negative position, meaning the row is not registered directly in this list, is stored as
    // 0.
    const std::int32_t position = GetIndexOfView(found);
    if (const OSErr16 err =
            WriteSelectedIndex(position >= 0 ? static_cast<std::uint32_t>(position) : 0);
        err != kNoErr)
        return err;
    // A broadcast update lets the rows and the control show the new selection.
    SendToSelf(kEventUpdate);
    return kErrHandled;
}

// ---------------------------------------------------------------------------------------------
// Dialogs opened for a row, and what subclasses may offer.

OSErr16 CListSuperView::DialogResult(SEvent*)
{
    return kErrNotSupported;
}

OSErr16 CListSuperView::CreateChild(EViewID)
{
    return kErrNotSupported;
}

OSErr16 CListSuperView::DestroyChild(void*)
{
    return kErrNotSupported;
}

OSErr16 CListSuperView::SendEventToNextView(SEvent*)
{
    return kErrNoSuchObject;
}

OSErr16 CListSuperView::SetCurrentDialog(CSuperView* dialog, CDataGrouping* grouping)
{
    if (dialog == nullptr)
        return kErrMissingPointer;
    // The ID is recorded before linking, so EventHandler can tell this dialog's OK or Cancel from
    // other events.
    mCurrentDialogID = dialog->ViewID();
    // A dialog that cannot be linked never opens, so its OK or Cancel will never come.
    if (const OSErr16 err = dialog->Link(grouping, kLinkSelf); err != kNoErr)
    {
        mCurrentDialogID = kViewNone;
        return err;
    }
    return kErrHandled;
}

OSErr16 CListSuperView::ClearCurrentDialog()
{
    // Once the dialog's ID is forgotten, its events no longer go to DialogResult; the broadcast
    // then refreshes the list.
    RelinkSuperview();
    mCurrentDialogID = kViewNone;
    SendToSelf(kEventUpdate);
    return kNoErr;
}

// ---------------------------------------------------------------------------------------------
// Events.

OSErr16 CListSuperView::SendToSelf(std::uint32_t eventID)
{
    // The event is sent as a broadcast, so it reaches the rows and their views whatever their IDs.
    SEvent event{eventID, kViewAll, nullptr};
    return EventHandler(&event);
}

OSErr16 CListSuperView::HandleListEvent(SEvent& event)
{
    auto* request = static_cast<SListRequest*>(event.eventData);
    switch (event.eventID)
    {
    case kEventGetValue:
    case kEventSetValue:
        if (request == nullptr)
            return kErrMissingPointer;
        // word2 is the sub-data kind; a value wider than 32 bits is refused rather than cut down.
        if (!FitsWord32(request->word2))
            return kErrBadRequest;
        if (event.eventID == kEventGetValue)
            return GetChildData(SListRequest::Pointer(request->word1),
                                static_cast<EItemSubdata>(request->word2),
                                SListRequest::Pointer(request->word3));
        return SetChildData(SListRequest::Pointer(request->word1),
                            static_cast<EItemSubdata>(request->word2),
                            SListRequest::Pointer(request->word3));
    case kEventRevert:
    case kEventSetRevert:
    case kEventReset:
    case kEventUpdate:
    case kEventApply:
        // All of these go through UpdateList, which resizes the list and hands the event to each
        // row.
        return UpdateList(&event);
    case kEventGetChildCount:
    {
        if (request == nullptr)
            return kErrMissingPointer;
        std::uint32_t count = 0;
        const OSErr16 result = GetNumberOfChildren(SListRequest::Pointer(request->word1), count);
        // The count is written back even on failure, when it stays 0.
        request->word2 = count;
        return result;
    }
    case kEventGetChild:
    {
        if (request == nullptr)
            return kErrMissingPointer;
        CListSuperView* row = nullptr;
        // An index wider than 32 bits is past every row, so word3 gets null and the request counts
        // as answered.
        const OSErr16 result = FitsWord32(request->word2)
                                   ? GetChild(static_cast<std::uint32_t>(request->word2),
                                              SListRequest::Pointer(request->word1), row)
                                   : kErrHandled; // an index beyond any count: no row
        request->word3 = SListRequest::Word(row);
        return result;
    }
    case kEventMoveChild:
    {
        if (request == nullptr)
            return kErrMissingPointer;
        const OSErr16 result = FitsWord32(request->word3)
                                   ? MoveChild(SListRequest::Pointer(request->word1),
                                               SListRequest::Pointer(request->word2),
                                               static_cast<EMoveChildPosition>(request->word3))
                                   : kErrBadRequest;
        // Update and set-revert are broadcast whatever MoveChild returned, so the rows are read
        // again after any move.
        SendToSelf(kEventUpdate);
        SendToSelf(kEventSetRevert);
        return result;
    }
    case kEventCreateChild:
    {
        if (event.eventData == nullptr)
            return kErrMissingPointer;
        EViewID viewID = kViewNone;
        // The view ID is copied out of the event data byte by byte.
        std::memcpy(&viewID, event.eventData, sizeof viewID);
        return CreateChild(viewID);
    }
    case kEventDestroyChild:
        return DestroyChild(event.eventData);
    default:
        // Any other event is ignored.
        return kNoErr;
    }
}

OSErr16 CListSuperView::EventHandler(SEvent* event)
{
    if (event == nullptr)
        return kErrMissingPointer;
    // Events addressed to no view are ignored.
    if (event->viewID == kViewNone)
        return kNoErr;

    // The OK or Cancel of the dialog opened for a row: the list takes the outcome, then the whole
    // tree refreshes from the top.
    if (mCurrentDialogID != kViewNone && event->viewID == mCurrentDialogID &&
        (event->eventID == kEventRevert || event->eventID == kEventApply))
    {
        // The outcome goes to DialogResult as a broadcast, keeping the dialog's event data.
        SEvent outcome{event->eventID, kViewAll, event->eventData};
        const OSErr16 result = DialogResult(&outcome);
        SEvent update{kEventUpdate, kViewAll, nullptr};
        CEventTranslator* translator = CEventTranslator::Instance();
        // The refresh starts from the top view so views outside the list see the dialog's changes;
        // with no top view, the list refreshes itself.
        if (translator != nullptr && translator->TopView() != nullptr)
            translator->TopView()->EventHandler(&update);
        else
            EventHandler(&update);
        return result;
    }

    // A row handles events like any other super view.
    if (mIsRow != 0)
        return CSuperView::EventHandler(event);

    OSErr16 result = kNoErr;
    if (event->viewID == kViewAll)
        result = UpdateList(event);
    else if (event->viewID == mViewID || event->viewID == mRowViewID)
    {
        result = HandleListEvent(*event);
        // All rows share mRowViewID, so kErrHandled is turned into kNoErr and a caller that stops
        // at kErrHandled goes on to other views.
        if (event->viewID == mRowViewID && result == kErrHandled)
            result = kNoErr;
    }

    // One reload of the whole list per change, whichever row changed.
    if (event->eventID == kEventUpdate && mListChanged != 0)
    {
        mListChanged = 0;
        SendUpdate(kUpdateValue);
    }
    return result;
}
