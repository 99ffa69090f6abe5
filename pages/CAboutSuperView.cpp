// The about box and its version views.
#include "pages/CAboutSuperView.h"

#include "pages/CDriverVersionView.h"
#include "views/TViewFactory.h"

OSErr16 CAboutSuperView::Init()
{
    if (const OSErr16 err = CDialogSuperView::Init(); err != kNoErr)
        return err;
    // Both version views read the driver's version item through this view's own link. The first
    // creation that fails returns its error, so 2251 is never made when 2252 fails.
    for (const EViewID view : {EViewID{2252}, EViewID{2251}})
        if (const OSErr16 err = TViewFactory<CDriverVersionView>::CreateAndRegisterItemView(
                view, kItemDriverVersion, this, kLinkSelf, nullptr, 0, kTypeNone);
            err != kNoErr)
            return err;
    return kNoErr;
}
