// A function set's tablet controls: the control areas by position.
#include "model/CTabletControlsGrouping.h"

#include "link/DriverProtocol.h"
#include "model/TOwnedChild.h"
#include "model/UControlItems.h"
#include "values/CDriverData.h"

namespace
{
/// The controls grouping hangs one segment below the tablet: (23, set).
constexpr int kSegmentsBelowTablet = 1;
} // namespace

OSErr16 CTabletControlsGrouping::Init(const CDataKey& key)
{
    // The base Init takes the path; if it fails, the driver is never asked.
    if (const OSErr16 err = CDataGrouping::Init(key); err != kNoErr)
        return err;
    CDataKey probe(Key());
    probe.AddKey(kParamAppId, 0);
    std::uint32_t applicationId = 0;
    // The application identifier is read but not kept; only the result of the read is returned.
    return probe.Execute(kCmdGet, sizeof applicationId, &applicationId);
}

OSErr16 CTabletControlsGrouping::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    out = GetDriverDataItemFromMap(item);
    if (out != nullptr)
        return kNoErr;
    OSErr16 err = kNoErr;
    // The tablet model and the control count are built here; any other item goes to the controls
    // setting builder, which may answer kNoErr with no item, and that becomes kErrBadRequest
    // below.
    if (item == kItemTabletModel)
        err = UControlItems::BuildTabletModel(Key(), kSegmentsBelowTablet, out);
    else if (item == kItemControlsCount)
        err = BuildDDObject(out, Key(), 28, kTypeByte, kBehaviourLive);
    else
        err = UControlItems::BuildControlsSetting(item, Key(), out);
    if (err != kNoErr)
        return err;
    if (out == nullptr)
        return kErrBadRequest;
    // Entered so that later requests come from the map.
    EnterDriverDataItem(item, std::unique_ptr<CDriverData>(out));
    return kNoErr;
}

CDataGrouping* CTabletControlsGrouping::GetSubordinate(std::uint32_t index,
                                                       ESubordinateContainer container)
{
    // Example: index 7 passes this check and gives position 2, an area made at the grouping's path
    // plus (area, 2) and kept in mpAreas[2].
    if (container != kSubPrimary || index < kFirstArea || index >= kFirstArea + kAreaCount)
        return nullptr;
    const std::uint32_t position = index - kFirstArea;
    std::unique_ptr<CTabletControlsArea>& area = mpAreas[position];
    if (!area)
        area = MakeChildGrouping<CTabletControlsArea>(Key(), kParamArea, position, kAddrByKind);
    return area.get();
}

OSErr16 CTabletControlsGrouping::Apply()
{
    // Areas never requested are skipped.
    for (auto& area : mpAreas)
        if (area)
            area->Apply();
    return kNoErr;
}

OSErr16 CTabletControlsGrouping::Reset()
{
    for (auto& area : mpAreas)
        if (area)
            area->Reset();
    return kNoErr;
}
