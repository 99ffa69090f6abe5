// A pen's record: its pressure buttons, switches and wheel.
#include "model/CStylus.h"

#include "values/CDriverData.h"

namespace
{
// Subordinate indices of the two parts built with pressure feel; indices 2 and 3 get plain button
// groupings instead.
constexpr std::uint32_t kTipIndex = 1;
constexpr std::uint32_t kEraserIndex = 4;
} // namespace

OSErr16 CStylus::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    // Only this item is handled here; every other item goes to the transducer record.
    if (item != kItemPenParam121)
        return CTransducer::GetDriverDataItem(item, out);
    // A made item stays in the map, so only the first request builds it.
    out = GetDriverDataItemFromMap(item);
    if (out != nullptr)
        return kNoErr;
    CDriverData* made = nullptr;
    // Built as a live short from parameter 121 at the pen's own path.
    if (const OSErr16 err = BuildDDObject(made, Key(), 121, kTypeShort, kBehaviourLive);
        err != kNoErr)
        return err;
    out = EnterDriverDataItem(item, std::unique_ptr<CDriverData>(made));
    return kNoErr;
}

CDataGrouping* CStylus::GetSubordinate(std::uint32_t index, ESubordinateContainer container)
{
    if (container != kSubPrimary)
        return CTransducer::GetSubordinate(index, container);
    if (CDataGrouping* part = FindPart(index))
        return part;
    // Parts already made were returned above; an index with no case leaves part empty, and null
    // comes back with nothing entered.
    std::unique_ptr<CDataGrouping> part;
    switch (index)
    {
    case kTipIndex:
    case kEraserIndex:
        CreatePressureButtonGrouping(index, part);
        break;
    case 2:
    case 3:
        CreateButtonGrouping(index, part);
        break;
    case kWheelIndex:
        CreateWheelGrouping(part);
        break;
    default:
        break;
    }
    return part ? EnterPart(index, std::move(part)) : nullptr;
}

std::uint32_t CStylus::GetNumberSubordinate(ESubordinateContainer container)
{
    // Any other container is counted by the transducer record.
    return container == kSubPrimary ? ButtonCount() : CTransducer::GetNumberSubordinate(container);
}
