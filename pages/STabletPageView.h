// A tablet page's views as a table: view ID, class, data item, data type, the control it links
// to inside an area of the tablet's controls.
#pragma once

#include "model/EDriverDataItem.h"
#include "values/EDataType.h"
#include "views/CSuperView.h"

#include <span>

/// One view of a tablet page. A row whose area is kTabletPageSelf links to the page's own
/// grouping (the function set); any other links, through the page's getter, to that subordinate
/// of the tablet's controls area, and there to the control at linkIndex.
struct STabletPageView
{
    using Maker = OSErr16 (*)(const STabletPageView& row, CSuperView* page,
                              CSuperView::GroupingGetter getter);
    EViewID view;
    Maker make;
    EDriverDataItem item;
    EDataType type;
    std::uint32_t area;
    std::uint32_t linkIndex;
};

/// The area argument of a row that links to the page's own grouping.
constexpr std::uint32_t kTabletPageSelf = 0xFFFFFFFF;

/// The sub-areas of the controls area that the tablet pages show.
enum : std::uint32_t
{
    kTabletPageButtons = 0, ///< buttons of kind 0
    kTabletPageWheels = 2,
    kTabletPageRing = 5,
};

/// The grouping a tablet page's control links to: the function set itself for kTabletPageSelf,
/// else subordinate area of the controls area of position 2 of the set's tablet controls. None
/// when a step is missing.
CDataGrouping* TabletPageArea(CDataGrouping* functionSet, std::uint32_t area);

/// Makes and registers the views of a table in order; the first failure ends it, and the views
/// made so far stay registered.
OSErr16 CreateTabletPageViews(CSuperView* page, std::span<const STabletPageView> table,
                              CSuperView::GroupingGetter getter);

/// The maker of item views of class T with the row's data type.
template <typename T>
OSErr16 MakeTabletPageItemView(const STabletPageView& row, CSuperView* page,
                               CSuperView::GroupingGetter getter);
/// The maker of superviews of class T.
template <typename T>
OSErr16 MakeTabletPageSuperView(const STabletPageView& row, CSuperView* page,
                                CSuperView::GroupingGetter getter);
/// The maker of a tablet button's function menu: a confirmed keystroke also asks for its name.
OSErr16 MakeTabletButtonMenu(const STabletPageView& row, CSuperView* page,
                             CSuperView::GroupingGetter getter);
