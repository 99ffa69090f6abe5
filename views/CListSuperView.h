// A list of like subordinates of one grouping, shown as the rows of one list control.
#pragma once

#include "views/CSuperView.h"
#include "views/SListRequest.h"

#include <cstdint>

class CDriverData;

/// Shows the subordinates (container 0) of its linked grouping as rows: one child row per
/// subordinate, made and destroyed as the driver's count changes. A row is itself a list view
/// that holds the item views of its subordinate. The list control never talks to the rows'
/// item views: it asks the list for the number of rows, a row and a row's data through the list
/// events, and reloads the whole list when the list sends it a value update. Rows never send
/// updates: any change in the list makes the list send one update.
///
/// Subclasses make the rows (CreateListView), set mRowViewID in their Init, and answer the row
/// data they know (GetItemData, SetItemData); a row class calls InitDataItems first and then
/// makes and registers its item views. A list registers nothing but its rows.
class CListSuperView : public CSuperView
{
public:
    explicit CListSuperView(EViewID viewID) : CSuperView(viewID) {}

    OSErr16 EventHandler(SEvent* event) override;
    /// Links as a superview; a row also remembers which subordinate it shows.
    OSErr16 Link(CDataGrouping* grouping, std::uint32_t index) override;
    /// A list destroys all its rows, last first, and keeps its grouping; a row unlinks its item
    /// views.
    OSErr16 Unlink() override;
    /// A row stores its state and sends nothing: it has no control of its own.
    OSErr16 SetVisibility(VisibilityState state) override;
    /// A row's parent is its list.
    CSuperView* GetParentView() const override;

    /// The outcome (apply or revert, addressed to every view) of the dialog opened for a row.
    /// The base offers no dialogs: 1539.
    virtual OSErr16 DialogResult(SEvent* event);
    /// Brings the rows in step with the grouping's subordinates and passes event (if any)
    /// passively to every row's item views, noting changes: 1548 when the event is addressed to
    /// this view, a failure, else 0.
    virtual OSErr16 UpdateList(SEvent* event);
    /// A row's data, or the list's own when child is none or this list.
    virtual OSErr16 GetChildData(const void* child, EItemSubdata subdata, void* out);
    virtual OSErr16 SetChildData(const void* child, EItemSubdata subdata, void* in);
    /// Adds a row of that kind; the base offers none: 1539.
    virtual OSErr16 CreateChild(EViewID viewID);
    /// Removes a row; the base offers none: 1539.
    virtual OSErr16 DestroyChild(void* child);
    /// Makes one row, not yet initialised; none if it cannot be had.
    virtual CListSuperView* CreateListView() = 0;
    virtual bool IsItemRemovable(CListSuperView* row);
    /// Marks this view as a row. Row classes call it first, then make their item views.
    virtual OSErr16 InitDataItems();
    /// The data of this list or row; the base answers the selection (1) only, 1542 otherwise.
    virtual OSErr16 GetItemData(EItemSubdata subdata, void* out);
    virtual OSErr16 SetItemData(EItemSubdata subdata, void* in);
    /// Moves this row's subordinate to newIndex in the driver; the base cannot: 1542.
    virtual OSErr16 MoveChildData(std::int32_t newIndex);
    /// The list of rows this row holds below itself (a row whose subordinate has subordinates
    /// of its own, such as a sub-menu); none by default. Finding, counting and getting rows go
    /// down through it.
    virtual CListSuperView* GetNestedList() const { return nullptr; }

    /// Finds row anywhere below this list (after bringing the rows up to date): found is the row,
    /// parent the list holding it. With no row, found is this list and parent its parent list
    /// (1542 when it has none). 1542 when the row is not there.
    OSErr16 FindChild(const void* row, CListSuperView*& found, CListSuperView*& parent);
    /// The number of rows of parent (none: this list): 1548, or a failure.
    OSErr16 GetNumberOfChildren(const void* parent, std::uint32_t& count);
    /// The row at index of parent (none: this list), none past the end: 1548, or a failure.
    OSErr16 GetChild(std::uint32_t index, const void* parent, CListSuperView*& row);
    /// Asks row to move its subordinate before or after target: 1548 when they are the same row,
    /// 1539 when they belong to different lists, else the row's MoveChildData. The rows follow
    /// at the next UpdateList, once the driver has moved the subordinate.
    OSErr16 MoveChild(const void* row, const void* target, EMoveChildPosition position);
    OSErr16 MoveChildToLast(const void* row);
    /// Makes, registers and links the row for subordinate index: 257 when no row can be made,
    /// the failure of its InitDataItems, else 0.
    OSErr16 CreateAndAddItem(std::uint32_t index);
    /// Unlinks, unregisters and destroys the row at index, if there is one. Always 0.
    OSErr16 RemoveAndDeleteItem(std::uint32_t index);
    /// Opens dialog on grouping for a row: the dialog's OK or Cancel then comes to DialogResult.
    /// 1548, or the failure of linking the dialog (then no dialog is current).
    OSErr16 SetCurrentDialog(CSuperView* dialog, CDataGrouping* grouping);
    /// Forgets the current dialog, relinks the list and refreshes it. Always 0.
    OSErr16 ClearCurrentDialog();
    /// Nothing follows a list: 1542.
    OSErr16 SendEventToNextView(SEvent* event);

    bool IsRow() const { return mIsRow != 0; }
    EViewID RowViewID() const { return mRowViewID; }
    EViewID CurrentDialogID() const { return mCurrentDialogID; }
    bool ListChanged() const { return mListChanged != 0; }
    /// The rows held now (a row holds none), without asking the driver.
    std::uint32_t RowCount() const;
    CListSuperView* RowAt(std::uint32_t index) const;

protected:
    /// The row whose word is row, among this list's own rows; none if it is not one of them.
    CListSuperView* OwnRow(const void* row) const;
    /// FindChild among the rows held now, without bringing them up to date.
    OSErr16 FindHeldChild(const void* row, CListSuperView*& found, CListSuperView*& parent);
    /// Relinks every row whose subordinate is no longer the one at its index (one before it
    /// went away from the grouping's list): a row never reads a subordinate that is gone.
    void RelinkRowsThatMoved();
    /// The linked grouping's selected-row item (item 12), checked to fit 32 bits.
    OSErr16 SelectedRowItem(CDriverData*& item);
    /// Reads and writes the selected row's index through that item.
    OSErr16 ReadSelectedIndex(std::uint32_t& index);
    OSErr16 WriteSelectedIndex(std::uint32_t index);
    /// Passes an event of kind for every view to this list.
    OSErr16 SendToSelf(std::uint32_t eventID);
    OSErr16 HandleListEvent(SEvent& event);

    std::uint8_t mIsRow = 0;
    EViewID mRowViewID = kViewNone;
    EViewID mCurrentDialogID = kViewNone;
    CListSuperView* mpParentList = nullptr;
    std::uint8_t mListChanged = 1;

private:
    /// The serial of the subordinate a row was linked to, so that one made later at the same
    /// address is not taken for it.
    std::uint64_t mLinkedSerial = 0;
};
