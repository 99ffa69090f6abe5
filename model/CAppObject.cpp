// An application with settings of its own.
#include "model/CAppObject.h"

#include "model/SItemSpec.h"
#include "values/CDriverData.h"

namespace
{
// Each row ties an item to a parameter from 116 to 119. The same table serves lookup, Apply and
// Reset.
const SItemSpec kApplicationItems[] = {
    {kItemAppIdentifier, 116, kTypeLong, kBehaviourLive},
    {kItemAppName, 117, kTypeFlatString, kBehaviourLive},
    {kItemAppLongName, 118, kTypeFlatString, kBehaviourLive},
    {kItemAppParam119, 119, kTypeLong, kBehaviourLive},
};
} // namespace

OSErr16 CAppObject::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    return GetDriverDataItemFromTable(kApplicationItems, item, out);
}

OSErr16 CAppObject::Apply()
{
    // Only items already made are applied; one never asked for is skipped.
    ApplyDriverDataItems(kApplicationItems);
    return kNoErr;
}

OSErr16 CAppObject::Reset()
{
    // Reset goes through GetDriverDataItem, so it builds any of the four not yet made before
    // resetting it.
    ResetDriverDataItems(kApplicationItems);
    return kNoErr;
}
