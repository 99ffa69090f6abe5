// The row of one pop-up entry.
#include "pages/CPopupItemSuperView.h"

#include "model/CPopupItem.h"
#include "views/CItemView.h"
#include "views/TViewFactory.h"

#include <cstring>
#include <new>

namespace
{
// Pairs each item view of a row with the driver item it shows and the data type it is registered
// with; InitDataItems makes one item view per entry, in this order.
struct SRowItemView
{
    EViewID view;
    EDriverDataItem item;
    EDataType type;
};
const SRowItemView kRowItemViews[] = {
    {CPopupListSuperView::kViewKind, kItemPopupKind, kTypeLong},
    {CPopupListSuperView::kViewTitle, kItemPopupTitle, kTypeMetaString},
    {CPopupListSuperView::kViewKeystroke, kItemPopupKeystroke, kTypeMetaString},
    {CPopupListSuperView::kViewApplication, kItemPopupApplication, kTypeFlatString},
};
} // namespace

CPopupItemSuperView::CPopupItemSuperView(EViewID viewID) : CPopupListSuperView(viewID) {}

CPopupItemSuperView::~CPopupItemSuperView()
{
    // The nested rows read entries of this row's entry: they go before it is unlinked.
    mpEntries.reset();
}

OSErr16 CPopupItemSuperView::InitDataItems()
{
    // The base list items come first; a failure there returns before any item view of this row is
    // made.
    if (const OSErr16 err = CListSuperView::InitDataItems(); err != kNoErr)
        return err;
    for (const SRowItemView& row : kRowItemViews)
        if (const OSErr16 err = TViewFactory<CItemView>::CreateAndRegisterItemView(
                row.view, row.item, this, kLinkSelf, nullptr, 0, row.type))
            return err;
    // The nested list is initialised before it is kept; on any failure mpEntries stays empty, so
    // GetNestedList returns null and Link, Unlink and UpdateList skip it.
    std::unique_ptr<CPopupListSuperView> entries(new (std::nothrow)
                                                     CPopupListSuperView(kViewList));
    if (!entries)
        return kErrNoMemory;
    if (const OSErr16 err = entries->Init(); err != kNoErr)
        return err;
    // Records this row as the parent of the nested list.
    entries->SetParentList(this);
    mpEntries = std::move(entries);
    return kNoErr;
}

CListSuperView* CPopupItemSuperView::GetNestedList() const
{
    return mpEntries.get();
}

OSErr16 CPopupItemSuperView::Link(CDataGrouping* grouping, std::uint32_t index)
{
    const OSErr16 result = CPopupListSuperView::Link(grouping, index);
    // The nested list is linked to the same entry as this row, with kLinkSelf, and only when the
    // base link left a grouping; the base result is returned either way.
    if (mpEntries && mpLinkedGrouping != nullptr)
        mpEntries->Link(mpLinkedGrouping, kLinkSelf);
    return result;
}

OSErr16 CPopupItemSuperView::Unlink()
{
    if (mpEntries)
    {
        // The nested list destroys its rows and lets go of this row's entry.
        mpEntries->Unlink();
        // The qualified call also runs the CSuperView level of Unlink on the nested list, after
        // its list level.
        mpEntries->CSuperView::Unlink();
    }
    return CPopupListSuperView::Unlink();
}

OSErr16 CPopupItemSuperView::UpdateList(SEvent* event)
{
    // The nested rows first, so that their changes climb through this row in the same pass.
    if (mpEntries)
        if (const OSErr16 err = mpEntries->UpdateList(event); err != kNoErr && err != kErrHandled)
            return err;
    return CPopupListSuperView::UpdateList(event);
}

OSErr16 CPopupItemSuperView::GetItemData(EItemSubdata subdata, void* out)
{
    // Whatever the base list answers, meaning anything but kErrNoSuchObject, is returned as is;
    // only the rest is read from this row's item views.
    if (const OSErr16 own = CListSuperView::GetItemData(subdata, out); own != kErrNoSuchObject)
        return own;
    if (out == nullptr)
        return kErrMissingPointer;
    EViewID view = kViewNone;
    switch (subdata)
    {
    case kSubdataKind:
        view = kViewKind;
        break;
    case kSubdataTitle:
        view = kViewTitle;
        break;
    case kSubdataDetail:
    {
        std::uint32_t kind = 0;
        // A successful get reports kErrHandled; any other result, kNoErr included, is passed up.
        if (const OSErr16 err = GetRowKind(this, kind); err != kErrHandled)
            return err;
        // Example: an entry of kind kKindApplication reads its detail from kViewApplication; a
        // kind that is neither keystroke nor application gives kErrMalformed.
        if (kind == CPopupItem::kKindKeystroke)
            view = kViewKeystroke;
        else if (kind == CPopupItem::kKindApplication)
            view = kViewApplication;
        else
            return kErrMalformed;
        break;
    }
    default:
        return kErrMalformed;
    }
    // The value is read by sending a get-value event, addressed to the chosen item view, to this
    // row's own handler; it is written into out.
    SEvent get{kEventGetValue, view, out};
    return EventHandler(&get);
}

OSErr16 CPopupItemSuperView::MoveChildData(std::int32_t newIndex)
{
    // The entry moves its own data to newIndex in its menu.
    if (mpLinkedGrouping == nullptr)
        return kErrNoSuchObject;
    return static_cast<CPopupItem*>(mpLinkedGrouping)->MoveDataToPos(newIndex);
}
