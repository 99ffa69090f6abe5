// Touch rings: function and settings under selector 13.
#include "model/CTouchRing.h"

#include "model/SItemSpec.h"
#include "values/CDriverData.h"

#include <memory>

namespace
{
constexpr std::uint32_t kRingSelector = 13;

// Every row carries kRingSelector as its last field, so all three ring settings are read and
// written under selector 13.
const SItemSpec kRingItems[] = {
    {kItemRingFunction, 41, kTypeLong, kBehaviourLive, kRingSelector},
    {kItemRingParam108, 108, kTypeShort, kBehaviourLive, kRingSelector},
    {kItemRingParam273, 273, kTypeShort, kBehaviourLive, kRingSelector},
};
} // namespace

OSErr16 CTouchRing::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    return GetDriverDataItemFromTable(kRingItems, item, out);
}

// Apply and Reset walk the same table, so a row added to kRingItems is both applied and reset.
OSErr16 CTouchRing::Apply()
{
    ApplyDriverDataItems(kRingItems);
    return kNoErr;
}

OSErr16 CTouchRing::Reset()
{
    ResetDriverDataItems(kRingItems);
    return kNoErr;
}
