// A control area of a tablet: the sub-areas by control kind.
#include "model/CTabletControlsArea.h"

#include "link/DriverProtocol.h"
#include "model/TOwnedChild.h"

namespace
{
/// The control kinds that select a sub-area in the driver.
enum : std::uint32_t
{
    kKindButtons0 = 0,
    kKindButtons1 = 1,
    kKindWheels = 2,
    kKindStrips = 4,
    kKindRing = 5,
};

template <typename T> T* Held(std::unique_ptr<T>& slot, const CDataKey& key, std::uint32_t kind)
{
    if (!slot)
        slot = MakeChildGrouping<T>(key, kParamPart, kind, kAddrByKind);
    return slot.get();
}
} // namespace

OSErr16 CTabletControlsArea::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    out = GetDriverDataItemFromMap(item);
    return out != nullptr ? OSErr16{kNoErr} : OSErr16{kErrBadRequest};
}

CDataGrouping* CTabletControlsArea::GetSubordinate(std::uint32_t index,
                                                   ESubordinateContainer container)
{
    if (container != kSubPrimary)
        return nullptr;
    switch (index)
    {
    case 0:
        return Held(mpButtons[0], Key(), kKindButtons0);
    case 1:
        return Held(mpButtons[1], Key(), kKindButtons1);
    case 2:
        return Held(mpWheels, Key(), kKindWheels);
    case 3:
        return Held(mpStrips, Key(), kKindStrips);
    case 5:
        return Held(mpRing, Key(), kKindRing);
    default:
        return nullptr;
    }
}

OSErr16 CTabletControlsArea::Apply()
{
    for (auto& buttons : mpButtons)
        if (buttons)
            buttons->Apply();
    if (mpStrips)
        mpStrips->Apply();
    if (mpWheels)
        mpWheels->Apply();
    // The ring area is applied and reset where the ring's own view does it.
    return kNoErr;
}

OSErr16 CTabletControlsArea::Reset()
{
    for (auto& buttons : mpButtons)
        if (buttons)
            buttons->Reset();
    if (mpStrips)
        mpStrips->Reset();
    if (mpWheels)
        mpWheels->Reset();
    return kNoErr;
}
