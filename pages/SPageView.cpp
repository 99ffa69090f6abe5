// Making a page's views from its table.
#include "pages/SPageView.h"

#include "pages/CFingerWheelView.h"
#include "pages/CSwitchMenuView.h"
#include "views/CDefaultButtonItemView.h"
#include "views/CItemView.h"
#include "views/TViewFactory.h"

OSErr16 CreatePageViews(CSuperView* page, std::span<const SPageView> table)
{
    // Rows are made in table order, and a later row can rely on the views of earlier ones being
    // registered.
    for (const SPageView& row : table)
        if (const OSErr16 err = row.make(row.view, row.item, page, row.linkIndex); err != kNoErr)
            return err;
    return kNoErr;
}

template <typename T>
OSErr16 MakePageItemView(EViewID view, EDriverDataItem item, CSuperView* page,
                         std::uint32_t linkIndex)
{
    // Page item views get no grouping getter, a getter argument of 0 and no data type. They link
    // through linkIndex alone.
    return TViewFactory<T>::CreateAndRegisterItemView(view, item, page, linkIndex, nullptr, 0,
                                                      kTypeNone);
}

// The template's body lives only in this file, so tables elsewhere can use just the classes
// instantiated here. Any other class fails to link.
template OSErr16 MakePageItemView<CItemView>(EViewID, EDriverDataItem, CSuperView*, std::uint32_t);
template OSErr16 MakePageItemView<CDefaultButtonItemView>(EViewID, EDriverDataItem, CSuperView*,
                                                          std::uint32_t);
template OSErr16 MakePageItemView<CSideSwitchMenuView>(EViewID, EDriverDataItem, CSuperView*,
                                                       std::uint32_t);
template OSErr16 MakePageItemView<CMouseButtonMenuView>(EViewID, EDriverDataItem, CSuperView*,
                                                        std::uint32_t);

// Superviews carry no data item, so the item argument is unnamed and ignored.
template <typename T>
OSErr16 MakePageSuperView(EViewID view, EDriverDataItem, CSuperView* page, std::uint32_t linkIndex)
{
    // The superview is registered at linkIndex with no grouping getter.
    return TViewFactory<T>::CreateAndRegisterSuperView(view, page, linkIndex);
}

// Only this superview class is instantiated for page tables.
template OSErr16 MakePageSuperView<CFingerWheelView>(EViewID, EDriverDataItem, CSuperView*,
                                                     std::uint32_t);
