// The tablet controls page of model 95: its views.
#include "pages/CMOTabletView.h"

#include "pages/CTabletButtonStaticView.h"
#include "pages/CTouchRingView.h"
#include "pages/STabletPageView.h"
#include "views/CDefaultButtonItemView.h"
#include "views/CItemView.h"

namespace
{
// This link index is used by rows that link to the page itself.
constexpr std::uint32_t kSelf = CKolvoView::kLinkSelf;

// These short aliases keep each table row on one line.
constexpr auto kMenu = MakeTabletButtonMenu;
constexpr auto kText = MakeTabletPageSuperView<CTabletButtonStaticView>;
constexpr auto kItem = MakeTabletPageItemView<CItemView>;
constexpr std::uint32_t kButtons = kTabletPageButtons;
// Item 0 is used for rows that have no data item.
constexpr EDriverDataItem kNoItem{0};

// For each button n from 0 to 4 there is a function menu and a text view, both in the buttons area
// with index n, then a view on the tablet model linked to the page itself. The ring gets its own
// area.
const STabletPageView kMOTabletViews[] = {
    {1441, MakeTabletPageItemView<CDefaultButtonItemView>, kNoItem, kTypeNone, kTabletPageSelf,
     kSelf},
    {1442, kItem, kItemTabletModel, kTypeShort, kTabletPageSelf, kSelf},
    {1444, kItem, kItemTabletModel, kTypeShort, kTabletPageSelf, kSelf},
    {1423, kMenu, kItemButtonFunction, kTypeNone, kButtons, 0},
    {1422, kText, kNoItem, kTypeNone, kButtons, 0},
    {1421, kItem, kItemTabletModel, kTypeShort, kTabletPageSelf, kSelf},
    {1432, kMenu, kItemButtonFunction, kTypeNone, kButtons, 1},
    {1431, kText, kNoItem, kTypeNone, kButtons, 1},
    {1430, kItem, kItemTabletModel, kTypeShort, kTabletPageSelf, kSelf},
    {1426, kMenu, kItemButtonFunction, kTypeNone, kButtons, 2},
    {1425, kText, kNoItem, kTypeNone, kButtons, 2},
    {1424, kItem, kItemTabletModel, kTypeShort, kTabletPageSelf, kSelf},
    {1435, kMenu, kItemButtonFunction, kTypeNone, kButtons, 3},
    {1434, kText, kNoItem, kTypeNone, kButtons, 3},
    {1433, kItem, kItemTabletModel, kTypeShort, kTabletPageSelf, kSelf},
    {1429, kMenu, kItemButtonFunction, kTypeNone, kButtons, 4},
    {1428, kText, kNoItem, kTypeNone, kButtons, 4},
    {1427, kItem, kItemTabletModel, kTypeShort, kTabletPageSelf, kSelf},
    {1436, MakeTabletPageSuperView<CTouchRingView>, kNoItem, kTypeNone, kTabletPageRing, 0},
};
} // namespace

// This is handed to CreateTabletPageViews so that each row's link index resolves to a grouping of
// the tablet page area.
CDataGrouping* CMOTabletView::TabletLinkHelper(CDataGrouping* grouping, std::uint32_t n)
{
    return TabletPageArea(grouping, n);
}

OSErr16 CMOTabletView::Init()
{
    // The rows are made only after the base set up without error.
    if (const OSErr16 err = CSuperView::Init(); err != kNoErr)
        return err;
    return CreateTabletPageViews(this, kMOTabletViews, TabletLinkHelper);
}
