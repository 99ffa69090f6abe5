// The pen page: its views and the eraser switch's and Default button's effects.
#include "pages/CStylusView.h"

#include "model/CDataGrouping.h"
#include "pages/CMappingModeView.h"
#include "pages/CSwitchMenuView.h"
#include "pages/SPageView.h"
#include "views/CDefaultButtonItemView.h"
#include "views/CEventTranslator.h"
#include "views/CItemView.h"
#include "views/CUpperView.h"
#include "views/EUpdateEvent.h"

namespace
{
/// The pen's subordinates, by index.
enum : std::uint32_t
{
    // The indexes of the pen's subordinate records that table rows link to.
    kTip = 1,
    kLowerSwitch = 2,
    kUpperSwitch = 3,
    kEraser = 4,
};

enum : EViewID
{
    kViewEraserFeel = 1201,
    kViewUpperSwitchMenu = 1202,
    kViewToolType = 1210,
    kViewAdvancedButton = 1211,
    kViewHasEraser = 1228,
    kViewAppsSetting = 1105,
};

// Link index meaning the pen's own record instead of a subordinate.
constexpr std::uint32_t kSelf = CKolvoView::kLinkSelf;

// Each row gives a view ID, its factory, its item and the record to link to. For example, the
// eraser feel reads item pressure feel from subordinate 4, while the tip's feel reads the same
// item from subordinate 1.
const SPageView kStylusViews[] = {
    {kViewToolType, MakePageItemView<CItemView>, kItemToolType, kSelf},
    {1208, MakePageItemView<CDefaultButtonItemView>, EDriverDataItem{0}, kSelf},
    {1229, MakePageItemView<CItemView>, kItemTabletModel, kSelf},
    {kViewHasEraser, MakePageItemView<CItemView>, kItemHasEraser, kSelf},
    {kViewEraserFeel, MakePageItemView<CItemView>, kItemPressureFeel, kEraser},
    {kViewUpperSwitchMenu, MakePageItemView<CSideSwitchMenuView>, kItemButtonFunction,
     kUpperSwitch},
    {1223, MakePageItemView<CItemView>, kItemButtonFunction, kUpperSwitch},
    {1203, MakePageItemView<CSideSwitchMenuView>, kItemButtonFunction, kLowerSwitch},
    {1224, MakePageItemView<CItemView>, kItemButtonFunction, kLowerSwitch},
    {1204, MakePageItemView<CItemView>, kItemPressureFeel, kTip},
    {1207, MakePageItemView<CItemView>, kItemDoubleClickFeel, kSelf},
    {kViewAdvancedButton, MakePageItemView<CItemView>, EDriverDataItem{0}, kSelf},
    // No control: keeps the tool's item 11 in revert, apply and update checks.
    {kViewNone, MakePageItemView<CItemView>, EDriverDataItem{11}, kSelf},
    {CMappingModeView::kViewPenSection, CMappingModeView::MakePageView, EDriverDataItem{0}, kSelf},
};
} // namespace

OSErr16 CStylusView::Init()
{
    // The superview must be set up before its children are created and registered in it.
    if (const OSErr16 err = CSuperView::Init(); err != kNoErr)
        return err;
    return CreatePageViews(this, kStylusViews);
}

OSErr16 CStylusView::Link(CDataGrouping* grouping, std::uint32_t index)
{
    // The base link's result is returned whatever happens to the advanced button, and the button
    // is hidden even if the link failed.
    const OSErr16 result = CSuperView::Link(grouping, index);
    CUpperView* upper = CUpperView::ExistingInstance();
    // The button is only ever hidden here. Nothing in this method shows it again when a later link
    // finds another kind of tablet.
    if (upper != nullptr && upper->IsShownTabletPeripheralISD())
        if (CKolvoView* advanced = GetRegisteredView(kViewAdvancedButton))
            advanced->SetVisibility(kVisibilityHidden);
    return result;
}

OSErr16 CStylusView::EventHandler(SEvent* event)
{
    // The base handler runs first for every event, so on a set of the eraser switch the new value
    // is already stored before its dependants are read again.
    const OSErr16 result = CSuperView::EventHandler(event);
    if (event->eventID == kEventSetValue && event->viewID == kViewHasEraser)
    {
        // The eraser comes or goes with this switch: read its feel, the upper switch's menu and
        // the tool's type again, and link every view anew.
        for (const EViewID view : {kViewEraserFeel, kViewUpperSwitchMenu})
        {
            // An update with no data, sent through this page's own handler so that it reaches the
            // child registered under that ID.
            SEvent update{kEventUpdate, view, nullptr};
            EventHandler(&update);
        }
        if (CEventTranslator* translator = CEventTranslator::ExistingInstance())
            translator->EventBackToFramework(kViewToolType, kUpdateValue);
        RelinkSuperview();
        // The base handler's result is returned, not the results of the updates.
        return result;
    }
    if (event->eventID == kEventReset && event->viewID == kViewAll)
    {
        if (CEventTranslator* translator = CEventTranslator::ExistingInstance())
            translator->EventHandler(kEventReset, kViewAppsSetting, nullptr);
        if (mpLinkedGrouping != nullptr)
            mpLinkedGrouping->Reset();
        return kNoErr;
    }
    return result;
}
