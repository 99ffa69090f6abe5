// The Default button.
#include "views/CDefaultButtonItemView.h"

#include "link/CUndoJournal.h"
#include "views/CEventTranslator.h"
#include "views/CUpperView.h"

#include <optional>

OSErr16 CDefaultButtonItemView::EventHandler(SEvent* event)
{
    // The base handler runs first. Its failure is returned only after the reset events have been
    // sent.
    const OSErr16 result = CItemView::EventHandler(event);
    const bool own = event->viewID == mViewID;
    if (own && event->eventID == kEventSetValue)
        if (CEventTranslator* translator = CEventTranslator::Instance())
        {
            // A page's reset can be undone; a dialog's is taken back by its Cancel.
            const CUpperView* upper = CUpperView::ExistingInstance();
            std::optional<StUndoRecording> recording;
            // Recording happens only when the upper view has no event target. The recorder lives
            // to the block's end, so it covers all three events.
            if (upper != nullptr && upper->TopEventTarget() == nullptr)
                recording.emplace();
            // The reset must come before the apply that sends it and the update that redisplays
            // it.
            for (const EEventID kind : {kEventReset, kEventApply, kEventUpdate})
                translator->EventHandler(kind, kViewAll, nullptr);
        }
    if (result != kNoErr)
        return result;
    // The button's own event is reported as handled so it goes no further.
    return own ? kErrHandled : kNoErr;
}
