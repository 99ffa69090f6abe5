// The advanced dialog.
#include "views/CAdvancedSuperView.h"

#include "views/CItemView.h"
#include "views/TViewFactory.h"

OSErr16 CAdvancedSuperView::Init()
{
    if (const OSErr16 err = CDialogSuperView::Init(); err != kNoErr)
        return err;
    // The item view is registered only after the base dialog set-up succeeds, and the
    // registration's result becomes Init's result.
    return TViewFactory<CItemView>::CreateAndRegisterItemView(4001, kItemDriverParam223, this,
                                                              kLinkSelf, nullptr, 0, kTypeNone);
}
