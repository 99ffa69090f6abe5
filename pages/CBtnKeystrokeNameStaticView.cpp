// The name of a button's keystroke: its children.
#include "pages/CBtnKeystrokeNameStaticView.h"

#include "views/CItemView.h"
#include "views/TViewFactory.h"

OSErr16 CBtnKeystrokeNameStaticView::Init()
{
    if (const OSErr16 err = CSuperView::Init(); err != kNoErr)
        return err;
    // The name view is made before the keystroke view. A failure here returns at once and leaves
    // the keystroke view unmade.
    if (const OSErr16 err = TViewFactory<CItemView>::CreateAndRegisterItemView(
            1259, kItemButtonFunctionName, this);
        err != kNoErr)
        return err;
    // The keystroke view's creation result is Init's result.
    return TViewFactory<CItemView>::CreateAndRegisterItemView(1256, kItemButtonKeystroke, this);
}
