// The touch ring: its views and its link check.
#include "pages/CTouchRingView.h"

#include "pages/UControlLinkCheck.h"
#include "views/CHideDependentsItemView.h"
#include "views/CItemView.h"
#include "views/TViewFactory.h"

namespace
{
// The view IDs of the ring's page: the function view, the two settings it governs, and the setting
// that is always shown.
enum : EViewID
{
    kViewFunction = 1437,
    kViewFunctionZeroSetting = 1438,
    kViewSecondSetting = 1439,
    /// A control with no view of its own, shown and hidden with 1438.
    kViewFunctionZeroControl = 1443,
};

using CRingFunctionView = CHideDependentsItemView<std::uint32_t>;
} // namespace

// The function view is built unregistered so that its dependents and show value can be set before
// the page takes it. Both dependents, 1438 and 1443, follow the function's value together.
OSErr16 CTouchRingView::Init()
{
    if (const OSErr16 err = CSuperView::Init(); err != kNoErr)
        return err;
    std::unique_ptr<CRingFunctionView> function;
    if (const OSErr16 err = TViewFactory<CRingFunctionView>::CreateItemView(
            kViewFunction, kItemRingFunction, function, kTypeNone);
        err != kNoErr)
        return err;
    function->mDependents = {kViewFunctionZeroSetting, kViewFunctionZeroControl};
    function->mShowValue = 0;
    // release() gives up the unique_ptr's hold, so the page alone keeps the view from here on.
    if (const OSErr16 err = RegisterKolvoView(function.release()); err != kNoErr)
        return err;
    OSErr16 err = kNoErr;
    // Each assignment in the chain yields its error. The first nonzero result ends the chain, so
    // 1439 is not made if 1438 fails. 1439 links to the ring itself with short data.
    if ((err = TViewFactory<CItemView>::CreateAndRegisterItemView(kViewFunctionZeroSetting,
                                                                  kItemRingParam108, this)) ||
        (err = TViewFactory<CItemView>::CreateAndRegisterItemView(
             kViewSecondSetting, kItemRingParam273, this, kLinkSelf, nullptr, 0, kTypeShort)))
        return err;
    return kNoErr;
}

OSErr16 CTouchRingView::PreLinkCheck(CDataGrouping* grouping, std::uint32_t index)
{
    // The function item is checked before the superview's own check, so a ring without a readable
    // function is hidden and never reaches that check.
    if (const OSErr16 err = UControlLinkCheck::Check(*this, grouping, index, kItemRingFunction);
        err != kNoErr)
        return err;
    return CSuperView::PreLinkCheck(grouping, index);
}
