// The bridge between the view tree and the window system's controls.
#pragma once

#include "link/ResultCodes.h"
#include "views/EUpdateEvent.h"
#include "views/SEvent.h"

class CSuperView;

/// Carries requests from controls into the view tree and updates from views back to the
/// controls. One process-wide instance, made through the object factory.
class CEventTranslator
{
public:
    virtual ~CEventTranslator();

    virtual OSErr16 Init();
    /// Hands {eventID, viewID, data} to the top view; kErrHandled from the tree becomes 0. The base
    /// form does nothing and returns kErrGeneric.
    virtual OSErr16 EventHandler(std::uint32_t eventID, std::uint32_t viewID, void* data);
    /// Delivers update to the control whose tag is viewID, before returning.
    virtual OSErr16 EventBackToFramework(EViewID viewID, EUpdateEvent update) = 0;

    CSuperView* TopView() const { return mpTopView; }
    void SetTopView(CSuperView* view) { mpTopView = view; }

    /// The instance, made through the factory on first use; none if it cannot be had or its
    /// Init fails (then nothing is kept and the next call tries again).
    static CEventTranslator* Instance();
    /// The instance if there is one; never makes one.
    static CEventTranslator* ExistingInstance() { return sInstance; }
    static void DisposeInstance();

protected:
    CSuperView* mpTopView = nullptr;

private:
    static CEventTranslator* sInstance;
};
