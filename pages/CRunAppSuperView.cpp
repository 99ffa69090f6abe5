// The run-application dialog.
#include "pages/CRunAppSuperView.h"

#include "views/CItemView.h"
#include "views/TViewFactory.h"

OSErr16 CRunAppSuperView::Init(EDriverDataItem application, EDriverDataItem name)
{
    // The dialog base is initialised first. Then 2201 and 2202 are registered in that order, and
    // the first failure is returned, leaving any view already registered in place.
    if (const OSErr16 err = CDialogSuperView::Init(); err != kNoErr)
        return err;
    if (const OSErr16 err =
            TViewFactory<CItemView>::CreateAndRegisterItemView(2201, application, this);
        err != kNoErr)
        return err;
    return TViewFactory<CItemView>::CreateAndRegisterItemView(2202, name, this);
}
