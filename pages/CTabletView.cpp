// The tablet controls page: its views.
#include "pages/CTabletView.h"

#include "pages/CTabletButtonStaticView.h"
#include "pages/CTabletWheelView.h"
#include "pages/STabletPageView.h"
#include "views/CDefaultButtonItemView.h"
#include "views/CItemView.h"

namespace
{
// Rows whose last field is kSelf link their view to the function set itself rather than to one of
// its subordinate areas.
constexpr std::uint32_t kSelf = CKolvoView::kLinkSelf;

enum : EViewID
{
    kViewSetValueShown = 1401, ///< hidden while its value reads 0 or cannot be read
};

// CreateTabletPageViews makes one child per row, in row order. The kTabletPageButtons rows with 0
// pair a button menu (1261) with its static text (1262), and the rows with 1 do the same (1281,
// 1282).
const STabletPageView kTabletViews[] = {
    {1406, MakeTabletPageItemView<CDefaultButtonItemView>, EDriverDataItem{0}, kTypeNone,
     kTabletPageSelf, kSelf},
    {1408, MakeTabletPageItemView<CItemView>, kItemTabletModel, kTypeShort, kTabletPageSelf,
     kSelf},
    {1261, MakeTabletButtonMenu, kItemButtonFunction, kTypeNone, kTabletPageButtons, 0},
    {1262, MakeTabletPageSuperView<CTabletButtonStaticView>, EDriverDataItem{0}, kTypeNone,
     kTabletPageButtons, 0},
    {1270, MakeTabletPageItemView<CItemView>, kItemTabletModel, kTypeShort, kTabletPageSelf,
     kSelf},
    {1281, MakeTabletButtonMenu, kItemButtonFunction, kTypeNone, kTabletPageButtons, 1},
    {1282, MakeTabletPageSuperView<CTabletButtonStaticView>, EDriverDataItem{0}, kTypeNone,
     kTabletPageButtons, 1},
    {1290, MakeTabletPageItemView<CItemView>, kItemTabletModel, kTypeShort, kTabletPageSelf,
     kSelf},
    {1407, MakeTabletPageItemView<CItemView>, kItemFunctionsParam256, kTypeLong, kTabletPageSelf,
     kSelf},
    {1402, MakeTabletPageItemView<CItemView>, kItemFunctionsParam256, kTypeLong, kTabletPageSelf,
     kSelf},
    {kViewSetValueShown, MakeTabletPageItemView<CItemView>, kItemFunctionsParam52, kTypeLong,
     kTabletPageSelf, kSelf},
    {1411, MakeTabletPageSuperView<CTabletWheelView>, EDriverDataItem{0}, kTypeNone,
     kTabletPageWheels, 0},
};
} // namespace

// Only forwards to TabletPageArea. Init passes it to CreateTabletPageViews, which uses it to turn
// each row's link index into a grouping.
CDataGrouping* CTabletView::TabletLinkHelper(CDataGrouping* grouping, std::uint32_t n)
{
    return TabletPageArea(grouping, n);
}

OSErr16 CTabletView::Init()
{
    // The base is set up before the children are made, and the first error ends Init with the
    // later steps undone.
    if (const OSErr16 err = CSuperView::Init(); err != kNoErr)
        return err;
    if (const OSErr16 err = CreateTabletPageViews(this, kTabletViews, TabletLinkHelper);
        err != kNoErr)
        return err;
    // View 1401 shows only while its value is not 0.
    if (auto* shown = dynamic_cast<CItemView*>(GetRegisteredView(kViewSetValueShown)))
    {
        // If view 1401 is not registered or is not a CItemView, the cast yields null and the
        // compare setup is skipped without an error. The compare value is a 4-byte 0, which
        // matches the long type of its row.
        const std::uint32_t zero = 0;
        if (const OSErr16 err = shown->SetCompareValue(&zero, sizeof zero, kCompareEqual);
            err != kNoErr)
            return err;
        // The first argument covers a read that fails and the second a value equal to the compare
        // value, so both cases hide the view.
        shown->SetFailureAndCompareVisibility(kVisibilityHidden, kVisibilityHidden);
    }
    return kNoErr;
}
