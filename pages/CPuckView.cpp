// The mouse page: its views and its Default button's effect.
#include "pages/CPuckView.h"

#include "model/CDataGrouping.h"
#include "pages/CFingerWheelView.h"
#include "pages/CMappingModeView.h"
#include "pages/CSwitchMenuView.h"
#include "pages/SPageView.h"
#include "views/CDefaultButtonItemView.h"
#include "views/CItemView.h"

namespace
{
constexpr std::uint32_t kSelf = CKolvoView::kLinkSelf;
/// The tool's subordinate that is its wheel.
constexpr std::uint32_t kToolWheel = 32;

// Each row gives the view ID, its maker, the item and the link target: kSelf for the page's own
// record, else an index, 1, 3 and 2 for the three button menus and kToolWheel for the wheel.
const SPageView kPuckViews[] = {
    {1304, MakePageItemView<CItemView>, kItemToolType, kSelf},
    {1310, MakePageItemView<CDefaultButtonItemView>, EDriverDataItem{0}, kSelf},
    {1301, MakePageItemView<CMouseButtonMenuView>, kItemButtonFunction, 1},
    {1303, MakePageItemView<CMouseButtonMenuView>, kItemButtonFunction, 3},
    {1302, MakePageItemView<CMouseButtonMenuView>, kItemButtonFunction, 2},
    {CMappingModeView::kViewPuckSection, CMappingModeView::MakePageView, EDriverDataItem{0}, kSelf},
    {1319, MakePageSuperView<CFingerWheelView>, EDriverDataItem{0}, kToolWheel},
};
} // namespace

OSErr16 CPuckView::Init()
{
    if (const OSErr16 err = CSuperView::Init(); err != kNoErr)
        return err;
    return CreatePageViews(this, kPuckViews);
}

OSErr16 CPuckView::EventHandler(SEvent* event)
{
    const OSErr16 result = CSuperView::EventHandler(event);
    // A reset of all views resets the linked record and answers kNoErr whatever the base returned;
    // nothing is reset while the page is unlinked.
    if (event->eventID == kEventReset && event->viewID == kViewAll)
    {
        if (mpLinkedGrouping != nullptr)
            mpLinkedGrouping->Reset();
        return kNoErr;
    }
    return result;
}
