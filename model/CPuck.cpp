// A puck's record: its buttons, roller and wheel.
#include "model/CPuck.h"

#include "model/SItemSpec.h"
#include "values/CDriverData.h"

namespace
{
// The puck's own items. GetDriverDataItem hands every number not listed here to CTransducer.
const SItemSpec kPuckItems[] = {
    {kItemPuckParam194, 194, kTypeShort, kBehaviourLive},
    {kItemPuckParam120, 120, kTypeByte, kBehaviourLive},
    {kItemPuckParam206, 206, kTypeShort, kBehaviourLive},
    {kItemPuckParam122, 122, kTypeShort, kBehaviourLive},
    {kItemPuckParam141, 141, kTypeShort, kBehaviourLive},
    {kItemPuckParam201, 201, kTypeShort, kBehaviourLive},
};
} // namespace

// The table is checked first, so a puck number is never passed to CTransducer.
OSErr16 CPuck::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    if (SItemSpec::Find(kPuckItems, item) == nullptr)
        return CTransducer::GetDriverDataItem(item, out);
    return GetDriverDataItemFromTable(kPuckItems, item, out);
}

// Other containers are CTransducer's. A primary part is made once, stored with EnterPart and found
// again by FindPart. kRollerIndex and kWheelIndex pick the roller and the wheel, and every other
// index is a button. When a create leaves part null, nothing is stored, so a later request tries
// again.
CDataGrouping* CPuck::GetSubordinate(std::uint32_t index, ESubordinateContainer container)
{
    if (container != kSubPrimary)
        return CTransducer::GetSubordinate(index, container);
    if (CDataGrouping* part = FindPart(index))
        return part;
    std::unique_ptr<CDataGrouping> part;
    if (index == kRollerIndex)
        CreateRollerGrouping(part);
    else if (index == kWheelIndex)
        CreateWheelGrouping(part);
    else
        CreateButtonGrouping(index, part);
    return part ? EnterPart(index, std::move(part)) : nullptr;
}

std::uint32_t CPuck::GetNumberSubordinate(ESubordinateContainer container)
{
    // The primary count is ButtonCount alone, so the roller and wheel indices are reached by
    // GetSubordinate but not counted.
    return container == kSubPrimary ? ButtonCount() : CTransducer::GetNumberSubordinate(container);
}
