// Wheels: function, direction keystrokes and modifiers.
#include "model/CWheelDataGrouping.h"

#include "model/SItemSpec.h"
#include "values/CDriverData.h"

#include <memory>

namespace
{
const SItemSpec kWheelItems[] = {
    {kItemControlFunction, 41, kTypeLong, kBehaviourLive},
    {kItemWheelParam108, 108, kTypeShort, kBehaviourLive},
    {kItemFunctionMenuHidden, 210, kTypeByte, kBehaviourLive},
    {kItemWheelKeystroke0, 153, kTypeMetaString, kBehaviourLive, 0},
    {kItemWheelKeystroke1, 153, kTypeMetaString, kBehaviourLive, 1},
    {kItemWheelKeystrokeName0, 211, kTypeMetaString, kBehaviourLive, 0},
    {kItemWheelKeystrokeName1, 211, kTypeMetaString, kBehaviourLive, 1},
    {kItemWheelModifiers, 104, kTypeShort, kBehaviourLive, 0},
    {kItemWheelModifier4, 104, kTypeShort, kBehaviourLive, 4},
    {kItemWheelModifier2, 104, kTypeShort, kBehaviourLive, 2},
    {kItemWheelModifier1, 104, kTypeShort, kBehaviourLive, 1},
    {kItemWheelModifier16, 104, kTypeShort, kBehaviourLive, 16},
    {kItemWheelModifier8, 104, kTypeShort, kBehaviourLive, 8},
};

/// Items 117 to 123.
const EDriverDataItem kWheelApplyItems[] = {
    kItemControlFunction, kItemWheelParam108,       kItemFunctionMenuHidden,  kItemWheelKeystroke0,
    kItemWheelKeystroke1, kItemWheelKeystrokeName0, kItemWheelKeystrokeName1,
};
} // namespace

OSErr16 CWheelDataGrouping::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    // Lookup goes through kWheelItems, so serving a new wheel setting means adding a row there.
    return GetDriverDataItemFromTable(kWheelItems, item, out);
}

OSErr16 CWheelDataGrouping::Apply()
{
    // Only the seven items 117 to 123 listed in kWheelApplyItems are applied; the modifier items
    // 124 to 129 are served by GetDriverDataItem but are not in this list, so Apply leaves them as
    // they are.
    ApplyDriverDataItems(kWheelApplyItems);
    return kNoErr;
}

OSErr16 CWheelDataGrouping::Reset()
{
    // Reset works from the same seven-item list as Apply, so the modifier items 124 to 129 are not
    // reset either.
    ResetDriverDataItems(kWheelApplyItems);
    return kNoErr;
}
