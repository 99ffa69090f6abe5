// A page's views as a table: view ID, class, data item and the subordinate it links to.
#pragma once

#include "model/EDriverDataItem.h"
#include "views/CSuperView.h"

#include <span>

/// One view of a page. make builds the view and registers it with the page at linkIndex.
struct SPageView
{
    using Maker = OSErr16 (*)(EViewID view, EDriverDataItem item, CSuperView* page,
                              std::uint32_t linkIndex);
    EViewID view;
    Maker make;
    EDriverDataItem item;
    std::uint32_t linkIndex;
};

/// Makes and registers the views of a table in order; the first failure ends it, and the views
/// made so far stay registered.
OSErr16 CreatePageViews(CSuperView* page, std::span<const SPageView> table);

/// The maker of item views of class T, with data type 0 and no grouping getter.
template <typename T>
OSErr16 MakePageItemView(EViewID view, EDriverDataItem item, CSuperView* page,
                         std::uint32_t linkIndex);

/// The maker of superviews of class T, registered with no grouping getter; item is not used.
template <typename T>
OSErr16 MakePageSuperView(EViewID view, EDriverDataItem item, CSuperView* page,
                          std::uint32_t linkIndex);
