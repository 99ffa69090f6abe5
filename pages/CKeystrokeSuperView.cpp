// The keystroke dialog.
#include "pages/CKeystrokeSuperView.h"

#include "views/CItemView.h"
#include "views/TViewFactory.h"

OSErr16 CKeystrokeSuperView::Init(EDriverDataItem keystroke)
{
    if (const OSErr16 err = CDialogSuperView::Init(); err != kNoErr)
        return err;
    // View 2001 is made over the given keystroke item only after the base set up without error.
    return TViewFactory<CItemView>::CreateAndRegisterItemView(2001, keystroke, this);
}
