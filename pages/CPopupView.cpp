// The pop-up menu page: its views, adding and removing entries, the Remove button's state.
#include "pages/CPopupView.h"

#include "model/CDataGrouping.h"
#include "pages/CPopupListSuperView.h"
#include "views/CDefaultButtonItemView.h"
#include "views/CEventTranslator.h"
#include "views/CItemView.h"
#include "views/EUpdateEvent.h"
#include "views/SListRequest.h"
#include "views/TViewFactory.h"

#include <cstring>

namespace
{
/// The page's children, in this order; the list comes between the Remove button and the menu's
/// own items.
struct SPopupPageView
{
    // The child's view ID, the driver item it links to (0 for none) and the type its value is read
    // as.
    EViewID view;
    EDriverDataItem item;
    EDataType type;
};
/// 1509 takes events for the kind at page level and never links (no item).
const SPopupPageView kBeforeList[] = {
    {CPopupView::kViewKindAtPage, EDriverDataItem{0}, kTypeNone},
    {CPopupView::kViewRemove, EDriverDataItem{0}, kTypeNone},
};
const SPopupPageView kAfterList[] = {
    {CPopupView::kViewMenuText, kItemPopupText, kTypeFlatString},
    {CPopupView::kViewMenuValue, kItemPopupValue, kTypeShort},
};

// Both adding buttons share one handling in EventHandler: the same title and the same add request.
bool IsAddButton(EViewID view)
{
    return view == CPopupView::kViewAdd || view == CPopupView::kViewAddOther;
}

// Only the six EAddChoice values add an entry; any other value, such as kAddTitle (1523) that the
// buttons show, leaves the list as it is.
bool IsAddChoice(std::int32_t value)
{
    switch (value)
    {
    case CPopupListSuperView::kAddKeystroke:
    case CPopupListSuperView::kAddApplication:
    case CPopupListSuperView::kAddKind2:
    case CPopupListSuperView::kAddKind3:
    case CPopupListSuperView::kAddKind8:
    case CPopupListSuperView::kAddKind9:
        return true;
    default:
        return false;
    }
}
} // namespace

OSErr16 CPopupView::Init()
{
    if (const OSErr16 err = CSuperView::Init(); err != kNoErr)
        return err;
    // A failure stops Init at once, so no later child is created; on success the list is created
    // between the two tables and the Default button last.
    for (const SPopupPageView& row : kBeforeList)
        if (const OSErr16 err = TViewFactory<CItemView>::CreateAndRegisterItemView(
                row.view, row.item, this, kLinkSelf, nullptr, 0, row.type))
            return err;
    if (const OSErr16 err =
            TViewFactory<CPopupListSuperView>::CreateAndRegisterSuperView(kViewList, this))
        return err;
    for (const SPopupPageView& row : kAfterList)
        if (const OSErr16 err = TViewFactory<CItemView>::CreateAndRegisterItemView(
                row.view, row.item, this, kLinkSelf, nullptr, 0, row.type))
            return err;
    return TViewFactory<CDefaultButtonItemView>::CreateAndRegisterItemView(
        kViewDefault, EDriverDataItem{0}, this, kLinkSelf, nullptr, 0, kTypeNone);
}

CPopupListSuperView* CPopupView::List() const
{
    return static_cast<CPopupListSuperView*>(GetRegisteredView(kViewList));
}

OSErr16 CPopupView::MakeMenuSafe()
{
    CPopupListSuperView* list = List();
    // kErrNoSuchObject when the list was never registered, for example after Init failed before
    // creating it.
    return list != nullptr ? list->MakePopupsG3Safe() : kErrNoSuchObject;
}

OSErr16 CPopupView::Link(CDataGrouping* grouping, std::uint32_t index)
{
    // The result of the base link is not passed on: the page answers with that of MakeMenuSafe,
    // and the list is refreshed even when that fails.
    CSuperView::Link(grouping, index);
    const OSErr16 result = MakeMenuSafe();
    SendUpdateFor(kViewList, kUpdateValue);
    return result;
}

OSErr16 CPopupView::EventHandler(SEvent* event)
{
    if (event == nullptr)
        return kErrMissingPointer;
    const OSErr16 result = CSuperView::EventHandler(event);

    if (event->viewID == kViewDefault)
    {
        // The Default button has had the driver restore its menu.
        MakeMenuSafe();
        // Re-entering this handler with an update of every view reaches the branch at the end,
        // which sets the Remove button's state and the adding buttons' titles.
        SEvent update{kEventUpdate, kViewAll, nullptr};
        EventHandler(&update);
    }
    if (event->eventID == kEventReset && event->viewID == kViewAll)
    {
        // The list has had the driver restore its default menu: its entries are read again, as
        // after the page's own Default button.
        MakeMenuSafe();
        return kNoErr;
    }
    SetVisibility(kVisibilityShown);

    if (IsAddButton(event->viewID))
    {
        if (event->eventID == kEventGetValue)
        {
            if (event->eventData == nullptr)
                return kErrMissingPointer;
            // The value is always kAddTitle, so a button shows its title whatever was chosen last;
            // kErrHandled stops the event here.
            std::memcpy(event->eventData, &kAddTitle, sizeof kAddTitle);
            return kErrHandled;
        }
        if (event->eventID == kEventSetValue && event->eventData != nullptr)
        {
            std::int32_t choice = 0;
            // Copied out rather than read through a cast, so eventData need not be aligned for a
            // 32-bit integer.
            std::memcpy(&choice, event->eventData, sizeof choice);
            if (IsAddChoice(choice))
            {
                EViewID add = static_cast<EViewID>(choice);
                SEvent create{kEventCreateChild, kViewList, &add};
                // Sent through the base handler to the list (kViewList) as a create-child event;
                // the list's kErrHandled becomes kNoErr for the caller.
                const OSErr16 created = CSuperView::EventHandler(&create);
                // The buttons go back to their title.
                SendUpdateFor(kViewAdd, kUpdateValue);
                SendUpdateFor(kViewAddOther, kUpdateValue);
                return created == kErrHandled ? kNoErr : created;
            }
        }
        return result;
    }
    if (event->eventID == kEventSetValue && event->viewID == kViewRemove)
    {
        // The Remove button only asks the list to remove its selected row; the list decides which
        // row that is.
        SendUpdateFor(kViewList, kUpdateRemoveSelected);
        return result;
    }
    if (event->eventID == kEventUpdate && event->viewID == kViewAll)
    {
        SListRequest count = SListRequest::ChildCount();
        SEvent ask{kEventGetChildCount, kViewList, &count};
        CSuperView::EventHandler(&ask);
        // The child count comes back in word2; an empty list leaves nothing to remove, so 0 rows
        // gives kVisibilityDisabled and, say, 3 rows kVisibilityShown.
        if (CKolvoView* remove = GetRegisteredView(kViewRemove))
            remove->SetVisibility(count.word2 == 0 ? kVisibilityDisabled : kVisibilityShown);
        SendUpdateFor(kViewAdd, kUpdateValue);
        SendUpdateFor(kViewAddOther, kUpdateValue);
    }
    return result;
}
