// A puck's roller.
#include "model/CRoller.h"

#include "model/SItemSpec.h"
#include "values/CDriverData.h"

namespace
{
// Each direction's keystroke and its name share a driver number (153 or 211) and differ only in
// the last field, 0 or 1.
const SItemSpec kRollerItems[] = {
    {kItemRollerFunction, 41, kTypeLong, kBehaviourLive},
    {kItemRollerParam108, 108, kTypeShort, kBehaviourLive},
    {kItemRollerMenuHidden, 210, kTypeByte, kBehaviourLive},
    {kItemRollerKeystroke0, 153, kTypeMetaString, kBehaviourLive, 0},
    {kItemRollerKeystroke1, 153, kTypeMetaString, kBehaviourLive, 1},
    {kItemRollerKeystrokeName0, 211, kTypeMetaString, kBehaviourLive, 0},
    {kItemRollerKeystrokeName1, 211, kTypeMetaString, kBehaviourLive, 1},
};
} // namespace

OSErr16 CRoller::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    return GetDriverDataItemFromTable(kRollerItems, item, out);
}

// Only the function and item 108 are applied here and reset below. The menu-hidden flag and the
// keystroke rows are never applied or reset by these methods.
OSErr16 CRoller::Apply()
{
    ApplyDriverDataItem(kItemRollerFunction);
    ApplyDriverDataItem(kItemRollerParam108);
    return kNoErr;
}

OSErr16 CRoller::Reset()
{
    ResetDriverDataItem(kItemRollerFunction);
    ResetDriverDataItem(kItemRollerParam108);
    return kNoErr;
}
