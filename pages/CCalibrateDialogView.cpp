// The calibration dialog: the values a calibration writes, and its modal protocol.
#include "pages/CCalibrateDialogView.h"

#include "model/CDataGrouping.h"
#include "model/UItemAccess.h"
#include "views/CItemView.h"
#include "views/CUpperView.h"
#include "views/EUpdateEvent.h"
#include "views/TViewFactory.h"

namespace
{
enum : EViewID
{
    kViewReadingX = 3052,
    kViewReadingY = 3054,
    kViewScreenTabletNotice = 4099,
};

/// The registered children: view, item, in this order.
struct SDialogRow
{
    EViewID view;
    EDriverDataItem item;
};
const SDialogRow kDialogViews[] = {
    {4101, kItemSharedTabletPoint},    {4102, kItemSharedTabletExtent},
    {4103, kItemSharedTabletAreaKind}, {2359, kItemTabletParam84},
    {2361, kItemTabletParam161},       {1381, kItemMappingsParam140},
    {4104, kItemScreenMonitor},
};
} // namespace

CCalibrateDialogView::CCalibrateDialogView(EViewID viewID) : CSuperView(viewID) {}

CCalibrateDialogView::~CCalibrateDialogView() = default;

OSErr16 CCalibrateDialogView::Init()
{
    if (const OSErr16 err = CSuperView::Init(); err != kNoErr)
        return err;
    for (const SDialogRow& row : kDialogViews)
        if (const OSErr16 err =
                TViewFactory<CItemView>::CreateAndRegisterItemView(row.view, row.item, this);
            err != kNoErr)
            return err;
    if (const OSErr16 err = TViewFactory<CItemView>::CreateItemView(kViewReadingX, kItemRawReading6,
                                                                    mpReadingX, kTypeLong);
        err != kNoErr)
        return err;
    return TViewFactory<CItemView>::CreateItemView(kViewReadingY, kItemRawReading7, mpReadingY,
                                                   kTypeLong);
}

OSErr16 CCalibrateDialogView::Link(CDataGrouping* grouping, std::uint32_t index)
{
    CSuperView::Link(grouping, index);
    mpReadingX->Link(mpLinkedGrouping, kLinkSelf);
    mpReadingY->Link(mpLinkedGrouping, kLinkSelf);
    // The values to go back to are the driver's present ones, not what was read long ago.
    SEvent refresh{kEventUpdate, kViewAll, nullptr};
    EventHandler(&refresh);
    SEvent remember{kEventSetRevert, kViewAll, nullptr};
    EventHandler(&remember);
    if (CUpperView* upper = CUpperView::ExistingInstance())
        upper->PushNewEventTarget(this);
    // When the driver calibrates the screen tablet itself, the window layer's notice answers
    // instead of the calibration window; either ends the dialog with an apply or a revert.
    SendUpdateFor(IsScreenTabletMode() ? kViewScreenTabletNotice : mViewID, kUpdateValue);
    return kNoErr;
}

OSErr16 CCalibrateDialogView::Unlink()
{
    CSuperView::Unlink();
    mpReadingX->Unlink();
    mpReadingY->Unlink();
    return kNoErr;
}

OSErr16 CCalibrateDialogView::EventHandler(SEvent* event)
{
    if (event->viewID == mViewID)
    {
        // The window's own tag stands for every value of the dialog.
        event->viewID = kViewAll;
        const OSErr16 result = CSuperView::EventHandler(event);
        if (event->eventID == kEventApply && mpLinkedGrouping != nullptr)
        {
            // The tablet no longer asks to be calibrated.
            CDriverData* state = nullptr;
            if (mpLinkedGrouping->GetDriverDataItem(kItemTabletParam244, state) == kNoErr &&
                state != nullptr)
                UItemAccess::Change(*mpLinkedGrouping, kItemTabletParam244, std::uint32_t{0});
        }
        if (event->eventID == kEventApply || event->eventID == kEventRevert)
        {
            // Only this dialog comes off the stack, never one it does not own.
            if (CUpperView* upper = CUpperView::ExistingInstance();
                upper != nullptr && upper->TopEventTarget() == this)
                upper->PopEventTarget(this);
            Unlink();
        }
        return result;
    }
    if (event->viewID == kViewReadingX || event->viewID == kViewReadingY)
    {
        CItemView* reading = event->viewID == kViewReadingX ? mpReadingX.get() : mpReadingY.get();
        if (const OSErr16 result = reading->EventHandler(event); result != kNoErr)
            return result;
    }
    return CSuperView::EventHandler(event);
}
