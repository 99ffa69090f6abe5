// Helpers shared by the text views of the tablet pages.
#pragma once

#include "link/ResultCodes.h"
#include "model/CString.h"
#include "views/CEventTranslator.h"
#include "views/CSuperView.h"
#include "views/EUpdateEvent.h"

#include <cstdint>
#include <cstring>

/// What the text views of the tablet pages share: they build their text from their children's
/// values but pass no events on to them.
class UStaticText
{
public:
    /// Polls the children of view (an update for every view through their passive handlers), so
    /// that their items are fresh without anything being sent to controls.
    static void PollChildren(CSuperView& view);
    /// A get event for the child of view with that ID into out; 0 when the child answered.
    static OSErr16 GetFromChild(CSuperView& view, EViewID child, void* out);
    /// Whether a text view takes event: one addressed to itself or to every view.
    static bool Takes(const CKolvoView& view, const SEvent& event)
    {
        return event.viewID == view.ViewID() || event.viewID == kViewAll;
    }
    /// Puts text into stored; whether it differed from what stored held.
    static bool Replace(CString& stored, const char* text)
    {
        if (std::strcmp(text, stored.FlatString()) == 0)
            return false;
        stored.SetFlatString(text);
        return true;
    }
    /// The events of a linked text view whose text build() makes afresh (true when it changed):
    /// a get value gives the text, a revert or reset marks a changed text to be sent, and an
    /// update sends a changed or marked text when the view may send (a view that may not keeps
    /// the mark). Answers handled for events addressed to the view itself.
    template <typename Build>
    static OSErr16 HandleEvent(CSuperView& view, SEvent* event, const CString& text,
                               std::uint8_t& mustSend, Build build, bool maySend = true)
    {
        const OSErr16 own = event->viewID == view.ViewID() ? kErrHandled : kNoErr;
        if (view.LinkedGrouping() == nullptr || !Takes(view, *event))
            return own;
        switch (event->eventID)
        {
        case kEventGetValue:
            build();
            if (event->eventData != nullptr)
                std::memcpy(event->eventData, text.FlatString(),
                            std::strlen(text.FlatString()) + 1);
            break;
        case kEventRevert:
        case kEventReset:
            if (build())
                mustSend = 1;
            break;
        case kEventUpdate:
            if ((build() || mustSend != 0) && maySend)
            {
                if (CEventTranslator* translator = CEventTranslator::Instance())
                    translator->EventBackToFramework(view.ViewID(), kUpdateValue);
                mustSend = 0;
            }
            break;
        default:
            break;
        }
        return own;
    }
};
