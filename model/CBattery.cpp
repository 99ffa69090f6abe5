// A tablet's battery.
#include "model/CBattery.h"

#include "model/SItemSpec.h"
#include "values/CDriverData.h"

namespace
{
const SItemSpec kBatteryItems[] = {
    {kItemBatteryLevel, 52, kTypeLong, kBehaviourLive},
    {kItemBatteryParam233, 233, kTypeShort, kBehaviourLive},
};
} // namespace

OSErr16 CBattery::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    out = GetDriverDataItemFromMap(item);
    if (out != nullptr)
        return kNoErr;
    const SItemSpec* spec = SItemSpec::Find(kBatteryItems, item);
    if (spec == nullptr)
        return kErrBadRequest;
    CDriverData* made = nullptr;
    if (const OSErr16 err = spec->Build(Key(), made); err != kNoErr)
        return err;
    out = EnterDriverDataItem(item, std::unique_ptr<CDriverData>(made));
    return kNoErr;
}

OSErr16 CBattery::Apply()
{
    return ApplyDriverDataItem(kItemBatteryParam233);
}

OSErr16 CBattery::Reset()
{
    ResetDriverDataItem(kItemBatteryParam233);
    return kNoErr;
}
