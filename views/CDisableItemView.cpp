// The disable-only item view.
#include "views/CDisableItemView.h"

OSErr16 CDisableItemView::Init()
{
    CItemView::Init();
    // A failed item disables the control instead of hiding it, which is CItemView's default; the
    // compare visibility is passed back unchanged.
    SetFailureAndCompareVisibility(kVisibilityDisabled, mCompareVisibility);
    return kNoErr;
}

OSErr16 CDisableItemView::EventHandler(SEvent* event)
{
    const OSErr16 result = PassiveEventHandler(event);
    if ((result & kPassiveErrorMask) != 0 || result == 0)
        return result;
    // Unlike CItemView::EventHandler, a kPassiveValueChanged flag sends nothing here, so the
    // control's value is never pushed.
    if ((result & kPassiveVisibilityMask) != 0)
        SendUpdate(result & kPassiveVisibilityMask);
    return (result & kPassiveHandled) != 0 ? kErrHandled : kNoErr;
}
