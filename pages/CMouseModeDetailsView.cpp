// The mouse-mode details dialog.
#include "pages/CMouseModeDetailsView.h"

#include "views/CDefaultButtonItemView.h"
#include "views/CItemView.h"
#include "views/TViewFactory.h"

OSErr16 CMouseModeDetailsView::Init()
{
    if (const OSErr16 err = CDialogSuperView::Init(); err != kNoErr)
        return err;
    OSErr16 err = kNoErr;
    // The chain stops at the first nonzero error, so later views are not made after a failure. The
    // Default button has item 0, that is, no data item.
    if ((err = TViewFactory<CItemView>::CreateAndRegisterItemView(2305, kItemMouseModeParam221,
                                                                  this)) ||
        (err = TViewFactory<CItemView>::CreateAndRegisterItemView(2303, kItemMouseModeParam191,
                                                                  this)) ||
        (err = TViewFactory<CDefaultButtonItemView>::CreateAndRegisterItemView(
             2301, EDriverDataItem{0}, this)))
        return err;
    return kNoErr;
}
