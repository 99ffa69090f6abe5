// The link check of the views of one tablet or tool control.
#include "pages/UControlLinkCheck.h"

#include "model/CDataGrouping.h"
#include "values/CDriverData.h"
#include "views/CKolvoView.h"

OSErr16 UControlLinkCheck::Check(CKolvoView& view, CDataGrouping* grouping, std::uint32_t index,
                                 EDriverDataItem function)
{
    CDataGrouping* control = grouping;
    // For kLinkSelf the given grouping is itself the control.
    if (control != nullptr && index != CKolvoView::kLinkSelf)
        control = control->GetSubordinate(index, kSubPrimary);
    OSErr16 result = kErrNotFound;
    if (control != nullptr)
    {
        CDriverData* item = nullptr;
        std::int8_t changed = 0;
        result = control->GetDriverDataItem(function, item);
        // A lookup that succeeds but gives no item counts as a failure, so CheckForUpdate is never
        // called on null.
        if (result == kNoErr && item == nullptr)
            result = kErrNoSuchObject;
        if (result == kNoErr)
            result = item->CheckForUpdate(changed, &view);
    }
    // Any failure, including a missing control, hides the view before the error is returned.
    if (result != kNoErr)
        view.SetVisibility(kVisibilityHidden);
    return result;
}
