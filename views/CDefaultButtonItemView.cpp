// The Default button.
#include "views/CDefaultButtonItemView.h"

#include "views/CEventTranslator.h"

OSErr16 CDefaultButtonItemView::EventHandler(SEvent* event)
{
    const OSErr16 result = CItemView::EventHandler(event);
    const bool own = event->viewID == mViewID;
    if (own && event->eventID == kEventSetValue)
        if (CEventTranslator* translator = CEventTranslator::Instance())
            for (const EEventID kind : {kEventReset, kEventApply, kEventUpdate})
                translator->EventHandler(kind, kViewAll, nullptr);
    if (result != kNoErr)
        return result;
    return own ? kErrHandled : kNoErr;
}
