// The pen-mode details dialog and the portion dialogs it opens.
#include "pages/CPenModeDetailsView.h"

#include "model/CDataGrouping.h"
#include "model/UItemAccess.h"
#include "pages/CPortionScreenView.h"
#include "pages/CPortionTabletView.h"
#include "pages/CWhichMonitorItemView.h"
#include "values/CDriverData.h"
#include "views/CDefaultButtonItemView.h"
#include "views/CItemView.h"
#include "views/CUpperView.h"
#include "views/TViewFactory.h"

#include <cstring>

namespace
{
/// A Define button: an item view on item, disabled unless the item is 1 (a portion).
OSErr16 MakeDefineButton(EViewID view, EDriverDataItem item, CSuperView* parent)
{
    // The button stays owned here until it is registered, so a failure before that frees it.
    std::unique_ptr<CItemView> button;
    if (const OSErr16 err = TViewFactory<CItemView>::CreateItemView(view, item, button, kTypeNone);
        err != kNoErr)
        return err;
    const std::uint16_t portion = 1;
    // Exclude-equal with 1 leaves the button enabled only while the item is 1.
    if (const OSErr16 err = button->SetCompareValue(&portion, sizeof portion, kCompareExcludeEqual);
        err != kNoErr)
        return err;
    return parent->RegisterKolvoView(button.release());
}

/// The largest screen-area choice the pop-up shows: the choices above it name a monitor, which
/// the monitor chooser shows; the pop-up shows them as "a monitor".
constexpr std::uint32_t kMonitorChoice = 2;
} // namespace

CPenModeDetailsView::CPenModeDetailsView(EViewID viewID) : CDialogSuperView(viewID) {}

CPenModeDetailsView::~CPenModeDetailsView()
{
    // The two portion dialogs are destroyed explicitly, tablet first and then screen.
    mpPortionTablet.reset();
    mpPortionScreen.reset();
}

OSErr16 CPenModeDetailsView::Init()
{
    if (const OSErr16 err = CDialogSuperView::Init(); err != kNoErr)
        return err;
    using F = TViewFactory<CItemView>;
    OSErr16 err = kNoErr;
    // The views are made in this order and the first error ends the chain. The tablet size view
    // reads its record as eight bytes.
    if ((err = F::CreateAndRegisterItemView(kViewMappingPicture, kItemMappingPicture, this)) ||
        (err = F::CreateAndRegisterItemView(kViewScreenArea, kItemScreenArea, this)) ||
        (err = TViewFactory<CWhichMonitorItemView>::CreateAndRegisterSuperView(kViewWhichMonitor,
                                                                               this)) ||
        (err = MakeDefineButton(kViewDefineScreenArea, kItemScreenArea, this)) ||
        (err = F::CreateAndRegisterItemView(kViewProportions, kItemProportions, this)) ||
        (err = F::CreateAndRegisterItemView(kViewTabletArea, kItemTabletAreaKind, this)) ||
        (err = MakeDefineButton(kViewDefineTabletArea, kItemTabletAreaKind, this)) ||
        (err = TViewFactory<CDefaultButtonItemView>::CreateAndRegisterItemView(
             kViewDefault, EDriverDataItem{0}, this)) ||
        (err = F::CreateAndRegisterItemView(kViewTabletSize, kItemTabletSizeRecord, this, kLinkSelf,
                                            nullptr, 0, kTypeEightBytesC)))
        return err;
    return kNoErr;
}

OSErr16 CPenModeDetailsView::Link(CDataGrouping* grouping, std::uint32_t index)
{
    CUpperView* upper = CUpperView::ExistingInstance();
    // On every link to a shown peripheral tablet, the tablet area view is taken out and hidden
    // before linking.
    if (upper != nullptr && upper->IsShownTabletPeripheralISD())
        CUpperView::RemoveAndHideViewIDFromSuperView(kViewTabletArea, this);
    CDataGrouping* mapping = ResolveLinkIndex(grouping, index);
    // These are the portions at the time of opening. The flag is set only if the mapping resolves
    // and both reads succeed, so one failed read turns off the restore on revert.
    mHasOpeningPortions =
        mapping != nullptr &&
        UItemAccess::ReadFresh(*mapping, kItemScreenPortion, mOpeningScreenPortion) == kNoErr &&
        UItemAccess::ReadFresh(*mapping, kItemTabletPortion, mOpeningTabletPortion) == kNoErr;
    return CDialogSuperView::Link(grouping, index);
}

OSErr16 CPenModeDetailsView::EventHandler(SEvent* event)
{
    // This runs before the base handler. Each portion is written back only if it now differs, and
    // clearing the flag makes the restore happen once per link.
    if (event->viewID == mViewID && event->eventID == kEventRevert && mHasOpeningPortions &&
        mpLinkedGrouping != nullptr)
    {
        // The portion dialogs apply to the driver at once: Cancel here takes their changes back.
        Rect now{};
        if (UItemAccess::Read(*mpLinkedGrouping, kItemScreenPortion, now) == kNoErr &&
            now != mOpeningScreenPortion)
            UItemAccess::Change(*mpLinkedGrouping, kItemScreenPortion, mOpeningScreenPortion);
        if (UItemAccess::Read(*mpLinkedGrouping, kItemTabletPortion, now) == kNoErr &&
            now != mOpeningTabletPortion)
            UItemAccess::Change(*mpLinkedGrouping, kItemTabletPortion, mOpeningTabletPortion);
        mHasOpeningPortions = false;
    }

    const OSErr16 result = CDialogSuperView::EventHandler(event);
    // After the base reset, each portion item that is found is reset as well; a missing item is
    // skipped.
    if (event->eventID == kEventReset && event->viewID == kViewAll && mpLinkedGrouping != nullptr)
    {
        // Default: the portions too go back to the driver's, as the rest of the dialog does.
        for (const EDriverDataItem portion : {kItemScreenPortion, kItemTabletPortion})
        {
            CDriverData* item = nullptr;
            if (mpLinkedGrouping->GetDriverDataItem(portion, item) == kNoErr && item != nullptr)
                item->Reset();
        }
        return result;
    }
    if (event->eventID == kEventGetValue && event->viewID == kViewScreenArea &&
        event->eventData != nullptr)
    {
        std::uint32_t choice = 0;
        std::memcpy(&choice, event->eventData, sizeof choice);
        // For example, a stored choice of 4 names a monitor and is shown in the pop-up as 2.
        if (choice > kMonitorChoice)
        {
            choice = kMonitorChoice;
            std::memcpy(event->eventData, &choice, sizeof choice);
        }
        return result;
    }
    if (event->eventID != kEventSetValue)
        return result;
    if (event->viewID == kViewDefineScreenArea || event->viewID == kViewDefineTabletArea)
    {
        const bool screen = event->viewID == kViewDefineScreenArea;
        CSuperView* dialog = nullptr;
        // Each portion dialog is made on the first Define press and kept; a failure to make it
        // returns that error.
        if (screen)
        {
            if (!mpPortionScreen)
                if (const OSErr16 err = TViewFactory<CPortionScreenView>::CreateSuperView(
                        kViewPortionScreen, this, mpPortionScreen);
                    err != kNoErr)
                    return err;
            dialog = mpPortionScreen.get();
        }
        else
        {
            if (!mpPortionTablet)
                if (const OSErr16 err = TViewFactory<CPortionTabletView>::CreateSuperView(
                        kViewPortionTablet, this, mpPortionTablet);
                    err != kNoErr)
                    return err;
            dialog = mpPortionTablet.get();
        }
        // On every press the dialog is linked again to the grouping this dialog is linked to now.
        dialog->Link(mpLinkedGrouping, kLinkSelf);
        return result;
    }
    // Any other change: the enabled buttons and the picture follow it.
    SEvent update{kEventUpdate, kViewAll, nullptr};
    // The update goes to all views after any set value other than the Define buttons.
    CDialogSuperView::EventHandler(&update);
    return result;
}
