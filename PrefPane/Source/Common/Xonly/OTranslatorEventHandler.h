// The update handler of the pane's own control classes.
#pragma once

#include <cstdint>

class OTabletPrefPaneBase;

/// A control of our own that shows a view's updates (EUpdateEvent). sender relays updates (the
/// pane) and offers the timer pause and resume; it may be none.
class OTranslatorEventHandler
{
public:
    virtual ~OTranslatorEventHandler() = default;
    virtual void HandleEventFromTranslator(std::int32_t update, OTabletPrefPaneBase* sender) = 0;
};
