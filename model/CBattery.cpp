// A tablet's battery.
#include "model/CBattery.h"

#include "model/SItemSpec.h"
#include "values/CDriverData.h"

namespace
{
// The level reads parameter 52 as a long; parameter 233 is read as a short.
const SItemSpec kBatteryItems[] = {
    {kItemBatteryLevel, 52, kTypeLong, kBehaviourLive},
    {kItemBatteryParam233, 233, kTypeShort, kBehaviourLive},
};
} // namespace

OSErr16 CBattery::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    return GetDriverDataItemFromTable(kBatteryItems, item, out);
}

OSErr16 CBattery::Apply()
{
    // Only parameter 233 is applied; the level is never written back.
    return ApplyDriverDataItem(kItemBatteryParam233);
}

OSErr16 CBattery::Reset()
{
    // This builds the item if it is missing; a build failure is dropped and 0 is returned.
    ResetDriverDataItem(kItemBatteryParam233);
    return kNoErr;
}
