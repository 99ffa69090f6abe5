// A tablet's wheels, made by index.
#include "model/CTabletWheelArea.h"

#include "model/UControlItems.h"
#include "values/CDriverData.h"

namespace
{
/// Segments between the tablet and an area: controls, area, kind.
constexpr int kSegmentsBelowTablet = 3;
} // namespace

// Returns the cached item when there is one. Only the tablet model is built anew, from the key
// trimmed to the tablet, and a built model is entered so that later calls find it cached. Any
// other number is kErrBadRequest.
OSErr16 CTabletWheelArea::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    out = GetDriverDataItemFromMap(item);
    if (out != nullptr)
        return kNoErr;
    if (item != kItemTabletModel)
        return kErrBadRequest;
    if (const OSErr16 err = UControlItems::BuildTabletModel(Key(), kSegmentsBelowTablet, out);
        err != kNoErr)
        return err;
    EnterDriverDataItem(item, std::unique_ptr<CDriverData>(out));
    return kNoErr;
}

// The container is ignored, so every list hands out the same wheels for a given index.
CDataGrouping* CTabletWheelArea::GetSubordinate(std::uint32_t index, ESubordinateContainer)
{
    return mWheels.Get(Key(), index);
}

OSErr16 CTabletWheelArea::Apply()
{
    mWheels.ApplyAll();
    return kNoErr;
}

OSErr16 CTabletWheelArea::Reset()
{
    mWheels.ResetAll();
    return kNoErr;
}
