// A tablet's touch strips, made by index, and their shared settings.
#include "model/CTouchStripArea.h"

#include "model/UControlItems.h"
#include "values/CDriverData.h"

namespace
{
/// Segments between the tablet and an area: controls, area, kind.
constexpr int kSegmentsBelowTablet = 3;
} // namespace

OSErr16 CTouchStripArea::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    out = GetDriverDataItemFromMap(item);
    if (out != nullptr)
        return kNoErr;
    OSErr16 err = kNoErr;
    if (item == kItemTabletModel)
        err = UControlItems::BuildTabletModel(Key(), kSegmentsBelowTablet, out);
    else
        err = UControlItems::BuildControlsSetting(item, Key(), out);
    if (err != kNoErr)
        return err;
    if (out == nullptr)
        return kErrBadRequest;
    EnterDriverDataItem(item, std::unique_ptr<CDriverData>(out));
    return kNoErr;
}

CDataGrouping* CTouchStripArea::GetSubordinate(std::uint32_t index, ESubordinateContainer)
{
    return index < kStripCount ? mStrips.Get(Key(), index) : nullptr;
}

OSErr16 CTouchStripArea::Apply()
{
    mStrips.ApplyAll();
    return kNoErr;
}

OSErr16 CTouchStripArea::Reset()
{
    mStrips.ResetAll();
    return kNoErr;
}
