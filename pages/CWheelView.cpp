// A wheel's function and the setting that applies to function 0 only.
#include "pages/CWheelView.h"

#include "model/CDataGrouping.h"
#include "pages/UControlLinkCheck.h"
#include "views/CItemView.h"
#include "views/TViewFactory.h"

#include <cstring>

// The two wheel pages build this class with different view IDs for the function and dependent
// views.
CWheelView::CWheelView(EViewID viewID, EViewID functionView, EViewID dependentView)
    : CSuperView(viewID), mFunctionViewID(functionView), mDependentViewID(dependentView)
{
}

CWheelView::~CWheelView() = default;

OSErr16 CWheelView::Init()
{
    if (const OSErr16 err = CSuperView::Init(); err != kNoErr)
        return err;
    // The function view is registered, so the superview routes its events. The dependent view
    // stays in mpDependentView, and this class forwards events to it and links it.
    if (const OSErr16 err = TViewFactory<CItemView>::CreateAndRegisterItemView(
            mFunctionViewID, kItemControlFunction, this);
        err != kNoErr)
        return err;
    return TViewFactory<CItemView>::CreateItemView(mDependentViewID, kItemWheelParam108,
                                                   mpDependentView, kTypeNone);
}

OSErr16 CWheelView::PreLinkCheck(CDataGrouping* grouping, std::uint32_t index)
{
    if (const OSErr16 err = UControlLinkCheck::Check(*this, grouping, index, kItemControlFunction);
        err != kNoErr)
        return err;
    return CSuperView::PreLinkCheck(grouping, index);
}

OSErr16 CWheelView::Link(CDataGrouping* grouping, std::uint32_t index)
{
    if (const OSErr16 err = CSuperView::Link(grouping, index); err != kNoErr)
        return err;
    // The dependent view is checked and linked to mpLinkedGrouping as it stands after the
    // superview link, so it shares the wheel's grouping.
    if (const OSErr16 err = mpDependentView->PreLinkCheck(mpLinkedGrouping, kLinkSelf);
        err != kNoErr)
        return err;
    return mpDependentView->Link(mpLinkedGrouping, kLinkSelf);
}

OSErr16 CWheelView::Unlink()
{
    // The dependent view is not registered, so it is unlinked here directly.
    mpDependentView->Unlink();
    return CSuperView::Unlink();
}

OSErr16 CWheelView::EventHandler(SEvent* event)
{
    // The superview handles the event first. A get or set of the function view then carries the
    // function's value as 4 bytes: a value of 3 disables the dependent view, and 0 shows it. This
    // happens only while the dependent view has driver data.
    const OSErr16 result = CSuperView::EventHandler(event);
    if ((event->eventID == kEventGetValue || event->eventID == kEventSetValue) &&
        event->viewID == mFunctionViewID && event->eventData != nullptr &&
        mpDependentView->DriverData() != nullptr)
    {
        std::int32_t function = 0;
        std::memcpy(&function, event->eventData, sizeof function);
        mpDependentView->SetVisibility(function != 0 ? kVisibilityDisabled : kVisibilityShown);
    }
    // A reset reaches the dependent setting whatever the function, so that Default leaves no
    // setting of the wheel behind.
    if (mpDependentView->Visibility() != kVisibilityShown && event->eventID != kEventReset)
        return result;
    // An error from the dependent view takes the place of the superview's result.
    const OSErr16 dependent = mpDependentView->EventHandler(event);
    return dependent != kNoErr ? dependent : result;
}
