// The modal protocol of dialogs.
#include "views/CDialogSuperView.h"

#include "views/CUpperView.h"
#include "views/EUpdateEvent.h"

OSErr16 CDialogSuperView::Link(CDataGrouping* grouping, std::uint32_t index)
{
    if (const OSErr16 err = CSuperView::Link(grouping, index); err != kNoErr)
        return err;
    // After a successful base link, the dialog becomes the upper view's event target. Its views
    // are then updated, and those values are remembered as the revert point before a value update
    // is sent.
    if (CUpperView* upper = CUpperView::ExistingInstance())
        upper->PushNewEventTarget(this);
    SEvent update{kEventUpdate, kViewAll, nullptr};
    EventHandler(&update);
    SEvent remember{kEventSetRevert, kViewAll, nullptr};
    EventHandler(&remember);
    SendUpdate(kUpdateValue);
    return kNoErr;
}

OSErr16 CDialogSuperView::EventHandler(SEvent* event)
{
    // Events addressed to other views pass through unchanged.
    if (event->viewID != mViewID)
        return CSuperView::EventHandler(event);

    // An event for the dialog itself is an event for every view in it.
    SEvent broadcast{event->eventID, kViewAll, event->eventData};
    const OSErr16 result = CSuperView::EventHandler(&broadcast);
    // Apply or Revert closes the dialog. Its views handle the event first, then the target is
    // popped and the dialog unlinked. Finally the upper view gets the original event.
    if (event->eventID == kEventApply || event->eventID == kEventRevert)
    {
        CUpperView* upper = CUpperView::ExistingInstance();
        if (upper != nullptr)
            upper->PopEventTarget(this);
        Unlink();
        if (upper != nullptr)
            upper->EventHandler(event);
    }
    return result;
}
