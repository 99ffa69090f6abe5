// The modifier keys dialog.
#include "pages/CModifiersSuperView.h"

#include "views/CItemView.h"
#include "views/TViewFactory.h"

namespace
{
constexpr EViewID kViewOK = 2108;
} // namespace

OSErr16 CModifiersSuperView::Init(EDriverDataItem modifiers)
{
    if (const OSErr16 err = CDialogSuperView::Init(); err != kNoErr)
        return err;
    // 2101 is the whole set, 2102 to 2107 the items of its single flags.
    for (std::uint32_t step = 0; step <= 6; ++step)
        if (const OSErr16 err = TViewFactory<CItemView>::CreateAndRegisterItemView(
                2101 + step, static_cast<EDriverDataItem>(modifiers + step), this);
            err != kNoErr)
            return err;
    if (const OSErr16 err =
            TViewFactory<CItemView>::CreateAndRegisterItemView(kViewOK, modifiers, this);
        err != kNoErr)
        return err;
    const std::uint16_t none = 0;
    auto* ok = static_cast<CItemView*>(GetRegisteredView(kViewOK));
    return ok->SetCompareValue(&none, sizeof none, kCompareEqual);
}

OSErr16 CModifiersSuperView::EventHandler(SEvent* event)
{
    const OSErr16 result = CDialogSuperView::EventHandler(event);
    // The OK button follows every flag the user sets or clears.
    if ((result == kNoErr || result == kErrHandled) && event->eventID == kEventSetValue)
    {
        SEvent update{kEventUpdate, kViewOK, nullptr};
        CDialogSuperView::EventHandler(&update);
    }
    return result;
}
