// A tablet's buttons of one kind, made by index.
#include "model/CTabletButtonsArea.h"

#include "model/UControlItems.h"
#include "values/CDriverData.h"

namespace
{
/// Segments between the tablet and an area: controls, area, kind.
constexpr int kSegmentsBelowTablet = 3;
} // namespace

OSErr16 CTabletButtonsArea::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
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

CDataGrouping* CTabletButtonsArea::GetSubordinate(std::uint32_t index, ESubordinateContainer)
{
    return mButtons.Get(Key(), index);
}

OSErr16 CTabletButtonsArea::Apply()
{
    mButtons.ApplyAll();
    return kNoErr;
}

OSErr16 CTabletButtonsArea::Reset()
{
    mButtons.ResetAll();
    return kNoErr;
}
