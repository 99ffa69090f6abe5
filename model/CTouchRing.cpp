// Touch rings: function and settings under selector 13.
#include "model/CTouchRing.h"

#include "model/SItemSpec.h"
#include "values/CDriverData.h"

#include <memory>

namespace
{
constexpr std::uint32_t kRingSelector = 13;

const SItemSpec kRingItems[] = {
    {kItemRingFunction, 41, kTypeLong, kBehaviourLive, kRingSelector},
    {kItemRingParam108, 108, kTypeShort, kBehaviourLive, kRingSelector},
    {kItemRingParam273, 273, kTypeShort, kBehaviourLive, kRingSelector},
};
} // namespace

OSErr16 CTouchRing::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    out = GetDriverDataItemFromMap(item);
    if (out != nullptr)
        return kNoErr;
    const SItemSpec* spec = SItemSpec::Find(kRingItems, item);
    if (spec == nullptr)
        return kErrBadRequest;
    if (const OSErr16 err = spec->Build(Key(), out); err != kNoErr)
        return err;
    EnterDriverDataItem(item, std::unique_ptr<CDriverData>(out));
    return kNoErr;
}

OSErr16 CTouchRing::Apply()
{
    for (const SItemSpec& row : kRingItems)
        ApplyDriverDataItem(row.item);
    return kNoErr;
}

OSErr16 CTouchRing::Reset()
{
    for (const SItemSpec& row : kRingItems)
        ResetDriverDataItem(row.item);
    return kNoErr;
}
