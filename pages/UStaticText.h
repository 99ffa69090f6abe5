// Helpers shared by the text views of the tablet pages.
#pragma once

#include "link/ResultCodes.h"
#include "views/CSuperView.h"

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
};
