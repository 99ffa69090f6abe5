// The on/off view.
#include "views/COnOffView.h"

#include "views/CItemView.h"
#include "views/TViewFactory.h"

OSErr16 COnOffView::Init()
{
    if (const OSErr16 err = CSuperView::Init(); err != kNoErr)
        return err;
    return TViewFactory<CItemView>::CreateAndRegisterItemView(1103, kItemTabletParam186, this,
                                                              kLinkSelf, nullptr, 0, kTypeNone);
}

OSErr16 COnOffView::EventHandler(SEvent* event)
{
    // The children are asked one by one, so that a failure is seen (the superview's own
    // passing drops it).
    bool failed = false;
    for (std::size_t i = 0; i < mRegistrations.size(); ++i)
    {
        const OSErr16 result = mRegistrations[i].view->EventHandler(event);
        if (result == kErrHandled)
            break;
        if (result != kNoErr)
            failed = true;
    }
    if (failed)
        SetVisibility(kVisibilityHidden);
    SetVisibility(kVisibilityShown);
    return kNoErr;
}
