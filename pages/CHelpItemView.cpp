// The help manual number of a tablet model.
#include "pages/CHelpItemView.h"

#include <cstring>

std::uint32_t CHelpItemView::ManualForModel(std::uint32_t model)
{
    auto in = [model](std::uint32_t first, std::uint32_t last)
    { return model >= first && model <= last; };
    // The ranges are inclusive. For example, model 225 falls in 220 to 231 and gets 2, model 275
    // gets 1, and model 232 matches nothing and gets 0.
    if (in(100, 199) || in(220, 231) || model == 240 || model == 265 || in(280, 289) ||
        model == 300 || model == 301)
        return 2;
    if (model == 235 || model == 236 || in(270, 279))
        return 1;
    return 0;
}

OSErr16 CHelpItemView::PassiveEventHandler(SEvent* event)
{
    // The base answers first, and its answer is rewritten only when it succeeded, data is linked,
    // and the event is addressed to this view.
    const OSErr16 result = CItemView::PassiveEventHandler(event);
    if (mpDriverData != nullptr && event->eventID == kEventGetValue && event->viewID == mViewID &&
        event->eventData != nullptr && (result == kNoErr || result == kErrHandled))
    {
        std::uint32_t model = 0;
        // The first four bytes of the answer are read as the model number and overwritten with the
        // manual number.
        std::memcpy(&model, event->eventData, sizeof model);
        const std::uint32_t manual = ManualForModel(model);
        std::memcpy(event->eventData, &manual, sizeof manual);
    }
    return result;
}
