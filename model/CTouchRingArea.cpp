// A tablet's touch ring area: one ring, made by the first index asked for.
#include "model/CTouchRingArea.h"

#include "model/TOwnedChild.h"

OSErr16 CTouchRingArea::GetDriverDataItem(EDriverDataItem, CDriverData*& out)
{
    out = nullptr;
    return kNoErr;
}

CDataGrouping* CTouchRingArea::GetSubordinate(std::uint32_t index, ESubordinateContainer)
{
    if (!mpRing)
        mpRing = MakeChildGrouping<CTouchRing>(Key(), 11, index, kAddrByIndex);
    return mpRing.get();
}

OSErr16 CTouchRingArea::Apply()
{
    if (mpRing)
        mpRing->Apply();
    return kNoErr;
}

OSErr16 CTouchRingArea::Reset()
{
    if (mpRing)
        mpRing->Reset();
    return kNoErr;
}
