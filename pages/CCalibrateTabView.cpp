// The calibration page: the display list, the monitor chooser and the calibration dialog.
#include "pages/CCalibrateTabView.h"

#include "model/CDataGrouping.h"
#include "pages/CCalibrateDialogView.h"
#include "pages/CDynamicDisplayView.h"
#include "pages/SPageView.h"
#include "views/CItemView.h"
#include "views/TViewFactory.h"

namespace
{
enum : EViewID
{
    kViewMonitorChosen = 1601,
    kViewDisplayList = 1602,
    kViewCalibrateDialog = 4100,
};

constexpr std::uint32_t kSelf = CKolvoView::kLinkSelf;

// Fills in no extra data and kTypeNone, so one creator shape serves every row of the page-view
// table.
template <typename T>
OSErr16 MakeView(EViewID view, EDriverDataItem item, CSuperView* page, std::uint32_t linkIndex)
{
    return TViewFactory<T>::CreateAndRegisterItemView(view, item, page, linkIndex, nullptr, 0,
                                                      kTypeNone);
}

const SPageView kCalibrateViews[] = {
    {kViewDisplayList, MakeView<CDynamicDisplayView>, kItemMappingSectionShown, kSelf},
    {kViewMonitorChosen, MakeView<CItemView>, kItemScreenMonitor, kSelf},
};
} // namespace

CCalibrateTabView::CCalibrateTabView(EViewID viewID) : CSuperView(viewID) {}

CCalibrateTabView::~CCalibrateTabView() = default;

OSErr16 CCalibrateTabView::Init()
{
    if (const OSErr16 err = CSuperView::Init(); err != kNoErr)
        return err;
    // The dialog is made before the page views. Link sets its mode and a monitor choice links it,
    // so both need it to exist.
    if (const OSErr16 err = TViewFactory<CCalibrateDialogView>::CreateSuperView(
            kViewCalibrateDialog, this, mpCalibrateDialog);
        err != kNoErr)
        return err;
    return CreatePageViews(this, kCalibrateViews);
}

OSErr16 CCalibrateTabView::Link(CDataGrouping* grouping, std::uint32_t index)
{
    // The resolved grouping is kept, so that a monitor choice and a page reset use the same
    // grouping the page is linked to.
    mpMappingGrouping = ResolveLinkIndex(grouping, index);
    // The mode is copied on every link, so SetScreenTabletMode must come before Link to reach the
    // dialog.
    mpCalibrateDialog->SetScreenTabletMode(IsScreenTabletMode());
    return CSuperView::Link(mpMappingGrouping, kLinkSelf);
}

OSErr16 CCalibrateTabView::EventHandler(SEvent* event)
{
    const OSErr16 result = CSuperView::EventHandler(event);
    // kErrHandled counts as success, so a handled monitor choice or reset still gets the page's
    // follow-up.
    if (result != kNoErr && result != kErrHandled)
        return result;
    if (event->eventID == kEventSetValue && event->viewID == kViewMonitorChosen)
    {
        // The monitor is stored: calibrate on it.
        mpCalibrateDialog->Link(mpMappingGrouping, kLinkSelf);
        return result;
    }
    if (event->eventID == kEventReset && event->viewID == kViewAll)
    {
        if (mpMappingGrouping != nullptr)
            mpMappingGrouping->Reset();
        // A whole-page reset resets the mapping grouping and reports kNoErr, even when the base
        // handler answered kErrHandled or nothing is linked.
        return kNoErr;
    }
    return result;
}
