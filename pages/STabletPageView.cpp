// Making a tablet page's views from its table, and the walk to the controls they show.
#include "pages/STabletPageView.h"

#include "model/CDataGrouping.h"
#include "model/CFunctionsObject.h"
#include "model/CTabletControlsGrouping.h"
#include "pages/CSwitchMenuView.h"
#include "pages/CTabletButtonStaticView.h"
#include "pages/CTabletWheelView.h"
#include "pages/CTouchRingView.h"
#include "views/CDefaultButtonItemView.h"
#include "views/CItemView.h"
#include "views/TViewFactory.h"

namespace
{
/// The controls area the tablet pages show: position 2 of the tablet controls.
constexpr std::uint32_t kPageControlsArea = CTabletControlsGrouping::kFirstArea + 2;

// A self row gets no getter, so its view links to the page's own grouping. Every other row goes
// through the page's getter.
CSuperView::GroupingGetter GetterFor(const STabletPageView& row,
                                     CSuperView::GroupingGetter getter)
{
    return row.area == kTabletPageSelf ? nullptr : getter;
}

// The row's area becomes the getter's argument, which selects the sub-area. Self rows pass 0,
// since they have no getter.
std::uint32_t GetterArgFor(const STabletPageView& row)
{
    return row.area == kTabletPageSelf ? 0 : row.area;
}
} // namespace

CDataGrouping* TabletPageArea(CDataGrouping* functionSet, std::uint32_t area)
{
    // kTabletPageSelf hands back the function set unchanged, and a null set is returned as null.
    if (area == kTabletPageSelf || functionSet == nullptr)
        return functionSet;
    // The walk runs from the function set to its controls, then to position kFirstArea + 2, then
    // to the asked area. For kTabletPageWheels, that is subordinate 2 of that position. A missing
    // step at any level gives null.
    CDataGrouping* controls =
        functionSet->GetSubordinate(CFunctionsObject::kControlsIndex, kSubPrimary);
    CDataGrouping* position = controls != nullptr
                                  ? controls->GetSubordinate(kPageControlsArea, kSubPrimary)
                                  : nullptr;
    return position != nullptr ? position->GetSubordinate(area, kSubPrimary) : nullptr;
}

OSErr16 CreateTabletPageViews(CSuperView* page, std::span<const STabletPageView> table,
                              CSuperView::GroupingGetter getter)
{
    // Each maker receives the whole row, so it can read the data type, area and link index itself.
    for (const STabletPageView& row : table)
        if (const OSErr16 err = row.make(row, page, getter); err != kNoErr)
            return err;
    return kNoErr;
}

template <typename T>
OSErr16 MakeTabletPageItemView(const STabletPageView& row, CSuperView* page,
                               CSuperView::GroupingGetter getter)
{
    // Unlike page views, tablet item views take the row's data type and the getter and argument
    // chosen by the row's area.
    return TViewFactory<T>::CreateAndRegisterItemView(row.view, row.item, page, row.linkIndex,
                                                      GetterFor(row, getter), GetterArgFor(row),
                                                      row.type);
}

template <typename T>
OSErr16 MakeTabletPageSuperView(const STabletPageView& row, CSuperView* page,
                                CSuperView::GroupingGetter getter)
{
    // Superviews use the same getter rules as item views but take no item or data type.
    return TViewFactory<T>::CreateAndRegisterSuperView(row.view, page, row.linkIndex,
                                                       GetterFor(row, getter), GetterArgFor(row));
}

OSErr16 MakeTabletButtonMenu(const STabletPageView& row, CSuperView* page,
                             CSuperView::GroupingGetter getter)
{
    // The factory does not hand back the view, so it is fetched from the page by its view ID.
    if (const OSErr16 err = MakeTabletPageItemView<CTabletButtonMenuView>(row, page, getter);
        err != kNoErr)
        return err;
    // If the registered view is not a CSwitchMenuView, the cast gives null and the view is kept
    // without the name request.
    if (auto* menu = dynamic_cast<CSwitchMenuView*>(page->GetRegisteredView(row.view)))
        menu->SetAskName(true);
    return kNoErr;
}

// The template bodies live only in this file, so tablet tables elsewhere can use just these
// instantiated classes.
template OSErr16 MakeTabletPageItemView<CItemView>(const STabletPageView&, CSuperView*,
                                                   CSuperView::GroupingGetter);
template OSErr16 MakeTabletPageItemView<CDefaultButtonItemView>(const STabletPageView&,
                                                                CSuperView*,
                                                                CSuperView::GroupingGetter);
template OSErr16 MakeTabletPageSuperView<CTabletButtonStaticView>(const STabletPageView&,
                                                                  CSuperView*,
                                                                  CSuperView::GroupingGetter);
template OSErr16 MakeTabletPageSuperView<CTabletWheelView>(const STabletPageView&, CSuperView*,
                                                           CSuperView::GroupingGetter);
template OSErr16 MakeTabletPageSuperView<CTouchRingView>(const STabletPageView&, CSuperView*,
                                                         CSuperView::GroupingGetter);
