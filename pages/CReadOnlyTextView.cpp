// An item view that shows its item as a text and ignores the user's attempts to change it.
#include "pages/CReadOnlyTextView.h"

OSErr16 CReadOnlyTextView::EventHandler(SEvent* event)
{
    if (mpDriverData == nullptr)
        return kNoErr;
    const bool own = event->viewID == mViewID;
    if (!own && event->viewID != kViewAll)
        return kNoErr;
    switch (event->eventID)
    {
    case kEventSetValue:
    case kEventRevert:
    case kEventReset:
        return own ? kErrHandled : kNoErr;
    case kEventGetValue:
    {
        if (!own || event->eventData == nullptr)
            return kNoErr;
        if (const OSErr16 err = WriteText(static_cast<char*>(event->eventData)); err != kNoErr)
            return err;
        return kErrHandled;
    }
    default:
    {
        const OSErr16 result = CItemView::EventHandler(event);
        if (!own || (result != kNoErr && result != kErrHandled))
            return result;
        return kErrHandled;
    }
    }
}
