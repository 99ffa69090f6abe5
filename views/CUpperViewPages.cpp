// The upper view's pages and dialogs: making them, linking the first page for the shown tablet,
// switching pages on tab selection and passing events. This part of the upper view builds with
// the pages (it makes every one of them); the rest is in CUpperView.cpp, with the views.
#include "model/CTabletObject.h"
#include "model/UItemAccess.h"
#include "pages/CAboutSuperView.h"
#include "pages/CCalibrateTabView.h"
#include "pages/CDriverVersionView.h"
#include "pages/CHelpItemView.h"
#include "pages/CMOTabletView.h"
#include "pages/CPanScrollSpeedSuperView.h"
#include "pages/CPopupView.h"
#include "pages/CPuckView.h"
#include "pages/CStylusView.h"
#include "pages/CSwitchMenuView.h"
#include "pages/CTabletView.h"
#include "pages/CTechDiagnosticSuperView.h"
#include "views/CAdvancedSuperView.h"
#include "views/CEventTranslator.h"
#include "views/CItemView.h"
#include "views/COnOffView.h"
#include "views/CTabletChoice.h"
#include "views/CUpperView.h"
#include "views/EUpdateEvent.h"
#include "views/TViewFactory.h"

#include <cstring>
#include <new>

namespace
{
// View IDs that the upper view makes in Init or compares with event->viewID in EventHandler, kept
// out of its header.
enum : EViewID
{
    kViewDriverVersion = 1101,
    kViewOnOff = 1102,
    kViewHelp = 1108,
    kViewPenPage = 1200,
    kViewMousePage = 1300,
    kViewTabletPage = 1400,
    kViewModel95TabletPage = 1420,
    kViewPopupPage = 1500,
    kViewCalibrationPage = 1600,
    kViewAdvancedButton = 1211,
    kViewAboutDialog = 2250,
    kViewOpenDiagnostics = 2253,
    kViewDiagnostics = 3000,
    kViewTabletModel = 3022,
    kViewOpenAbout = 3503,
    kViewAdvanced = 4000,
    kViewPanScroll = 4300,
};

/// The registered item views of the driver root: view, root item, data type.
struct SRootViewRow
{
    EViewID view;
    EDriverDataItem item;
    EDataType type;
};
// Each row becomes an item view registered with the upper view and linked to the root itself,
// reading that root item as that data type. Init makes them in this order.
const SRootViewRow kRootViews[] = {
    {1104, kItemDriverParam195, kTypeNone},
    {1105, kItemAppsParam234, kTypeByte},
    {1106, kItemDriverParam187, kTypeShort},
};

/// The pen page's views that a peripheral screen tablet (model 228) never shows: the side-switch
/// menus, two further pen controls and the pen-has-eraser switch.
const EViewID kPeripheralScreenTabletRemovals[] = {1202, 1203, 1224, 1223, 1228};

/// Root item 15, bit 0: the driver calibrates screen tablets itself.
constexpr std::uint32_t kScreenCalibrationFlag = 0x1;
/// Tablet item 45, bits 0 and 2: the tablet wants calibrating before anything else.
constexpr std::uint32_t kOpenOnCalibration = 0x5;
/// The function code of the pop-up menu, taken out of the button menus of tablets without one.
constexpr std::int32_t kFunctionPopupMenu = 13;
} // namespace

CUpperView::CUpperView(EViewID viewID) : CSuperView(viewID) {}

// The owned pages and dialogs are destroyed first, in the order they are declared. The pointers
// into them are then cleared before the CSuperView destructor runs.
CUpperView::~CUpperView()
{
    mpStylusPage.reset();
    mpPuckPage.reset();
    mpPopupPage.reset();
    mpTabletPage.reset();
    mpMOTabletPage.reset();
    mpTechDiagnosticView.reset();
    mpAboutView.reset();
    mpCalibrateTabView.reset();
    mpAdvancedView.reset();
    mpOnOffView.reset();
    mpHelpItemView.reset();
    mpPanScrollView.reset();
    // mpCurrentPage is only ever set to one of the pages just destroyed, so it is cleared rather
    // than left pointing at freed memory.
    mpCurrentPage = nullptr;
    mpPageGrouping = nullptr;
    mEventTargets.clear();
    if (sInstance == this)
        sInstance = nullptr;
    // The translator outlives the tree: it must not hand events to a destroyed view.
    if (CEventTranslator* translator = CEventTranslator::ExistingInstance();
        translator != nullptr && translator->TopView() == this)
        translator->SetTopView(nullptr);
}

CUpperView* CUpperView::Instance()
{
    if (sInstance != nullptr)
        return sInstance;
    // With nothrow new, an allocation failure gives a null result instead of an exception, so
    // Instance answers none.
    auto* view = new (std::nothrow) CUpperView(kViewUpper);
    if (view == nullptr)
        return nullptr;
    // Set before Init so the instance is reachable while it initialises. If Init fails, the
    // destructor clears it again and a later call starts afresh.
    sInstance = view;
    if (view->Init() != kNoErr)
    {
        delete view; // clears sInstance
        return nullptr;
    }
    return sInstance;
}

void CUpperView::DisposeInstance()
{
    delete sInstance; // clears sInstance
}

OSErr16 CUpperView::Init()
{
    if (const OSErr16 err = CSuperView::Init(); err != kNoErr)
        return err;
    OSErr16 err = kNoErr;
    // The pages and dialogs, each with the upper view as parent, in this order.
    if ((err = TViewFactory<CStylusView>::CreateSuperView(kViewPenPage, this, mpStylusPage)) ||
        (err = TViewFactory<CPuckView>::CreateSuperView(kViewMousePage, this, mpPuckPage)) ||
        (err = TViewFactory<CPopupView>::CreateSuperView(kViewPopupPage, this, mpPopupPage)) ||
        (err = TViewFactory<CTabletView>::CreateSuperView(kViewTabletPage, this, mpTabletPage)) ||
        (err = TViewFactory<CMOTabletView>::CreateSuperView(kViewModel95TabletPage, this,
                                                            mpMOTabletPage)) ||
        (err = TViewFactory<CTechDiagnosticSuperView>::CreateSuperView(kViewDiagnostics, this,
                                                                       mpTechDiagnosticView)) ||
        (err = TViewFactory<CPanScrollSpeedSuperView>::CreateSuperView(kViewPanScroll, this,
                                                                       mpPanScrollView)) ||
        (err =
             TViewFactory<CAboutSuperView>::CreateSuperView(kViewAboutDialog, this, mpAboutView)) ||
        (err = TViewFactory<CCalibrateTabView>::CreateSuperView(kViewCalibrationPage, this,
                                                                mpCalibrateTabView)) ||
        (err = TViewFactory<CAdvancedSuperView>::CreateSuperView(kViewAdvanced, this,
                                                                 mpAdvancedView)) ||
        (err = TViewFactory<COnOffView>::CreateSuperView(kViewOnOff, this, mpOnOffView)))
        return err;

    // The driver-wide item views, registered and linked to the root.
    if ((err = TViewFactory<CDriverVersionView>::CreateAndRegisterItemView(
             kViewDriverVersion, kItemDriverVersion, this, kLinkSelf, nullptr, 0, kTypeNone)))
        return err;
    // Any failing row stops Init. Views already registered stay with the upper view and are
    // destroyed with it when Instance deletes it.
    for (const SRootViewRow& row : kRootViews)
        if ((err = TViewFactory<CItemView>::CreateAndRegisterItemView(
                 row.view, row.item, this, kLinkSelf, nullptr, 0, row.type)))
            return err;
    // The help view is made but not registered. It is owned here, linked to the tablet in Link and
    // given events directly by EventHandler.
    if ((err = TViewFactory<CHelpItemView>::CreateItemView(kViewHelp, kItemTabletModel,
                                                           mpHelpItemView, kTypeLong)))
        return err;
    // The translator is handed this view only after every page and item view exists.
    if (CEventTranslator* translator = CEventTranslator::Instance())
        translator->SetTopView(this);
    return kNoErr;
}

CSuperView* CUpperView::OwnedView(EViewID viewID) const
{
    // These are the eleven owned super views; the help item view is not among them. A page that
    // was never made is null and is skipped.
    CSuperView* const owned[] = {
        mpStylusPage.get(), mpPuckPage.get(),         mpPopupPage.get(),
        mpTabletPage.get(), mpMOTabletPage.get(),     mpTechDiagnosticView.get(),
        mpAboutView.get(),  mpCalibrateTabView.get(), mpAdvancedView.get(),
        mpOnOffView.get(),  mpPanScrollView.get()};
    for (CSuperView* view : owned)
        if (view != nullptr && view->ViewID() == viewID)
            return view;
    return nullptr;
}

bool CUpperView::PageForTab(std::uint32_t tab, CSuperView*& page, CDataGrouping*& grouping)
{
    switch (tab)
    {
    // The pen and mouse pages link to their tool's record 0. A negative tool index gives them a
    // null grouping.
    case kTabPen:
        page = mpStylusPage.get();
        grouping = ToolGrouping(mStylusIndex);
        return true;
    case kTabMouse:
        page = mpPuckPage.get();
        grouping = ToolGrouping(mPuckIndex);
        return true;
    case kTabTablet:
        page = mpTabletPage.get();
        grouping = FunctionSetGrouping();
        return true;
    case kTabModel95Tablet:
        page = mpMOTabletPage.get();
        grouping = FunctionSetGrouping();
        return true;
    case kTabCalibration:
        page = mpCalibrateTabView.get();
        grouping = CalibrationGrouping();
        return true;
    // The pop-up page links to the second child of the function sets.
    case kTabPopup:
        page = mpPopupPage.get();
        grouping = HeldSubordinate(FunctionSetGrouping(), 1);
        return true;
    // An unknown tab leaves page and grouping as they were.
    default:
        return false;
    }
}

OSErr16 CUpperView::Link(CDataGrouping* root, std::uint32_t index)
{
    root = ResolveLinkIndex(root, index);
    if (root == nullptr)
        return kErrNotFound;

    // Read before the tablet is chosen; a missing item counts as no screen calibration.
    std::uint32_t systemFlags = 0;
    const bool screenCalibration =
        UItemAccess::Read(*root, kItemSystemParam262, systemFlags) == kNoErr &&
        (systemFlags & kScreenCalibrationFlag) != 0;

    // When no tablet can be shown, Link fails before anything is linked, and mTabletIndex is left
    // at -1.
    if (const OSErr16 err = GetFirstCompatibleTablet(root, mTabletIndex); err != kNoErr)
        return err;
    // From here on the base is linked to the root itself, so Root() and Tablet() answer.
    CSuperView::Link(root, kLinkSelf);
    CDataGrouping* tablet = Tablet();

    mpCalibrateTabView->SetScreenTabletMode(screenCalibration && IsTabletISD(tablet));
    const std::uint16_t model = GetTabletModel(tablet);
    // The removal runs on every Link. Views already removed are not found, and the call then
    // returns 0.
    if (model == 228)
        for (const EViewID view : kPeripheralScreenTabletRemovals)
            RemoveAndHideViewIDFromSuperView(view, mpStylusPage.get());
    mpOnOffView->Link(tablet, kLinkSelf);

    if (ModelHasPopupTab(model))
        SendUpdateFor(kTabPopup, kUpdateShow);
    else
    {
        SendUpdateFor(kTabPopup, kUpdateHide);
        // A tablet without a pop-up tab also loses the pop-up function from all three button
        // menus.
        CSideSwitchMenuView::RemoveMenuItem(kFunctionPopupMenu);
        CMouseButtonMenuView::RemoveMenuItem(kFunctionPopupMenu);
        CTabletButtonMenuView::RemoveMenuItem(kFunctionPopupMenu);
    }
    SendUpdateFor(kTabTablet, ModelHasTabletTab(model) ? kUpdateShow : kUpdateHide);
    SendUpdateFor(kTabModel95Tablet, model == 95 ? kUpdateShow : kUpdateHide);

    SearchForTransducers(false);
    mpHelpItemView->Link(tablet, kLinkSelf);

    // The first page is the pen, else the mouse, else the pop-up page. Example: no pen (-2) and a
    // mouse at position 3 give kTabMouse.
    const std::uint32_t firstTab =
        mStylusIndex >= 0 ? kTabPen : (mPuckIndex >= 0 ? kTabMouse : kTabPopup);
    PageForTab(firstTab, mpCurrentPage, mpPageGrouping);
    SendUpdateFor(firstTab, kUpdateValue);

    // The calibration tab is shown or hidden before the check below, so it is set even when Link
    // fails for lack of a grouping.
    const bool calibratable = IsTabletCalibratable(tablet);
    SendUpdateFor(kTabCalibration, calibratable ? kUpdateShow : kUpdateHide);
    // Failing here leaves the base linked but no page linked.
    if (mpPageGrouping == nullptr)
        return kErrGeneric;

    std::uint32_t calibrationState = 0;
    // Both bits must be set: 0x5 or 0x7 opens on the calibration page, while 0x4 alone does not.
    // This test is made only for a calibratable tablet.
    if (calibratable &&
        UItemAccess::Read(*tablet, kItemTabletParam244, calibrationState) == kNoErr &&
        (calibrationState & kOpenOnCalibration) == kOpenOnCalibration)
    {
        PageForTab(kTabCalibration, mpCurrentPage, mpPageGrouping);
        mpCurrentPage->Link(mpPageGrouping, kLinkSelf);
        SendUpdateFor(kTabCalibration, kUpdateValue);
        return kNoErr;
    }
    mpCurrentPage->Link(mpPageGrouping, kLinkSelf);
    // The tab of the page just linked; a pen tab would be hidden when there is no pen.
    SendUpdateFor(firstTab, kUpdateValue);
    return kNoErr;
}

OSErr16 CUpperView::Unlink()
{
    // The child views are unlinked after the base. mpCurrentPage is still null if no Link has
    // chosen a page yet.
    CSuperView::Unlink();
    mpOnOffView->Unlink();
    mpHelpItemView->Unlink();
    if (mpCurrentPage != nullptr)
        mpCurrentPage->Unlink();
    return kNoErr;
}

OSErr16 CUpperView::HandleTabSelection(const SEvent& event)
{
    if (mpCurrentPage == nullptr)
        return kErrNoTarget;
    // The old page is unlinked first, so it lets go of its grouping before the new page is linked.
    mpCurrentPage->Unlink();
    // The tools as the driver has them now: the page groupings below are taken from this count.
    if (CDataGrouping* tablet = Tablet())
        tablet->GetNumberSubordinate(kSubPrimary);
    std::uint32_t tab = 0;
    // The tab identifier is copied as four bytes. With no data, tab stays 0, which names no tab,
    // and the old page is linked again to its old grouping.
    if (event.eventData != nullptr)
        std::memcpy(&tab, event.eventData, sizeof tab);
    CSuperView* page = nullptr;
    CDataGrouping* grouping = nullptr;
    if (PageForTab(tab, page, grouping))
    {
        mpCurrentPage = page;
        mpPageGrouping = grouping;
    }
    mpCurrentPage->Link(mpPageGrouping, kLinkSelf);
    return kNoErr;
}

OSErr16 CUpperView::EventHandler(SEvent* event)
{
    // While the select-tablet window is up, its list of tablets is served by the choice.
    if (CTabletChoice* choice = CTabletChoice::Active();
        choice != nullptr && event->viewID == CTabletChoice::kViewTabletList)
        return choice->EventHandler(event);
    // An open dialog is modal: every event goes to the top of the stack, and none reaches the
    // pages.
    if (!mEventTargets.empty())
        return mEventTargets.back()->EventHandler(event);

    switch (event->viewID)
    {
    case kViewOpenDiagnostics:
        mpTechDiagnosticView->Link(InformationRoot(), kLinkSelf);
        return kNoErr;
    case kViewOpenAbout:
        mpAboutView->Link(InformationRoot(), kLinkSelf);
        return kNoErr;
    case kViewAdvancedButton:
        mpAdvancedView->Link(Root(), kLinkSelf);
        return kNoErr;
    case kViewTabs:
        return HandleTabSelection(*event);
    case kViewPanScroll:
        // Only an update links the pan-scroll dialog to the shown tablet; its other events fall
        // through to the general handling below.
        if (event->eventID == kEventUpdate)
            return mpPanScrollView->Link(Tablet(), kLinkSelf);
        break;
    default:
        break;
    }

    if (event->eventID == kEventReset && event->viewID == kViewAll)
    {
        // The Default button resets the page on show, nothing else.
        if (mpCurrentPage != nullptr)
            mpCurrentPage->EventHandler(event);
        return kNoErr;
    }
    // From here each handler in turn may answer; the first nonzero result is returned and the rest
    // are skipped.
    if (const OSErr16 result = CSuperView::EventHandler(event); result != kNoErr)
        return result;
    if (const OSErr16 result = mpOnOffView->EventHandler(event); result != kNoErr)
        return result;
    // kErrHandled from the help view is not passed back, so the current page still gets the event.
    if (event->viewID == kViewAll || event->viewID == kViewHelp)
        if (const OSErr16 result = mpHelpItemView->EventHandler(event);
            result != kNoErr && result != kErrHandled)
            return result;
    if (mpCurrentPage != nullptr)
        if (const OSErr16 result = mpCurrentPage->EventHandler(event); result != kNoErr)
            return result;
    // An update that no handler answered searches again for tools that may have appeared.
    if (event->eventID == kEventUpdate)
    {
        SearchForTransducers(false);
        return kNoErr;
    }
    // The model is widened to 32 bits and written into the caller's buffer, and kErrHandled is
    // returned in place of 0.
    if (event->eventID == kEventGetValue && event->viewID == kViewTabletModel &&
        event->eventData != nullptr)
    {
        const std::uint32_t model = GetTabletModel(Tablet());
        std::memcpy(event->eventData, &model, sizeof model);
        return kErrHandled;
    }
    return kNoErr;
}
