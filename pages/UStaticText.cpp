// Helpers shared by the text views of the tablet pages.
#include "pages/UStaticText.h"

void UStaticText::PollChildren(CSuperView& view)
{
    SEvent update{kEventUpdate, kViewAll, nullptr};
    // The qualified call runs CSuperView's own passive handler and bypasses any override in view's
    // class.
    view.CSuperView::PassiveEventHandler(&update);
}

OSErr16 UStaticText::GetFromChild(CSuperView& view, EViewID child, void* out)
{
    CKolvoView* found = view.GetRegisteredView(child);
    if (found == nullptr)
        return kErrNoSuchObject;
    SEvent get{kEventGetValue, child, out};
    const OSErr16 result = found->EventHandler(&get);
    // A handled answer becomes 0; any other result, including 0 when the child handled nothing,
    // passes through unchanged.
    return result == kErrHandled ? OSErr16{kNoErr} : result;
}
