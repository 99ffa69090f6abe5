// The keystroke name dialog.
#include "pages/CKeystrokeNameSuperView.h"

#include "views/CItemView.h"
#include "views/TViewFactory.h"

namespace
{
constexpr EViewID kViewName = 2051;
constexpr EViewID kViewKeystroke = 2052;
} // namespace

OSErr16 CKeystrokeNameSuperView::Init(EDriverDataItem name, EDriverDataItem keystroke)
{
    // The dialog base is set up first, then the name view and then the keystroke view; the first
    // error stops the rest.
    if (const OSErr16 err = CDialogSuperView::Init(); err != kNoErr)
        return err;
    if (const OSErr16 err =
            TViewFactory<CItemView>::CreateAndRegisterItemView(kViewName, name, this);
        err != kNoErr)
        return err;
    return TViewFactory<CItemView>::CreateAndRegisterItemView(kViewKeystroke, keystroke, this);
}

OSErr16 CKeystrokeNameSuperView::EventHandler(SEvent* event)
{
    // A revert point for all views is passed only to the name view, so the keystroke keeps its
    // earlier revert point. A missing name view, or its kErrHandled answer, both give kNoErr.
    if (event->eventID == kEventSetRevert && event->viewID == kViewAll)
    {
        CKolvoView* name = GetRegisteredView(kViewName);
        if (name == nullptr)
            return kNoErr;
        SEvent toName{kEventSetRevert, kViewName, event->eventData};
        const OSErr16 result = name->EventHandler(&toName);
        return result == kErrHandled ? kNoErr : result;
    }
    return CDialogSuperView::EventHandler(event);
}
