// The pan and scroll speed dialog.
#include "pages/CPanScrollSpeedSuperView.h"

#include "pages/CRemappedItemView.h"
#include "views/CDefaultButtonItemView.h"
#include "views/TViewFactory.h"

#include <memory>
#include <new>

namespace
{
/// Slider steps and the driver's speed factors (16.16 fixed point), each step about the square
/// root of 2 times the one before.
constexpr TKeyPair kPanScrollSpeedSliderValueRemapping[] = {
    {1, 32767}, {2, 46340}, {3, 65536}, {4, 92681}, {5, 131072},
};
} // namespace

OSErr16 CPanScrollSpeedSuperView::Init()
{
    if (const OSErr16 err = CDialogSuperView::Init(); err != kNoErr)
        return err;
    std::unique_ptr<CRemappedItemView> slider(
        new (std::nothrow) CRemappedItemView(4301, kItemMappingsParam276, kTypeLong));
    if (!slider)
        return kErrNoMemory;
    if (const OSErr16 err = slider->Init(kPanScrollSpeedSliderValueRemapping, 0); err != kNoErr)
        return err;
    if (const OSErr16 err = RegisterKolvoView(slider.release()); err != kNoErr)
        return err;
    return TViewFactory<CDefaultButtonItemView>::CreateAndRegisterItemView(4302, EDriverDataItem{0},
                                                                           this);
}
