// The display toggle: its settings and the tablet values shown with them.
#include "model/CDisplayToggle.h"

#include "model/SItemSpec.h"
#include "values/CDriverData.h"

#include <memory>

namespace
{
const SItemSpec kToggleItems[] = {
    {kItemMappingsParam140, 140, kTypeShort, kBehaviourLive},
    {kItemTabletSizeRecord, 92, kType48Bytes, kBehaviourLive},
    {kItemToggleParam266, 266, kTypeShort, kBehaviourLive},
    {kItemToggleProportions, 152, kTypeShort, kBehaviourLive},
    {kItemToggleTabletAreaKind, 149, kTypeShort, kBehaviourLive},
    {kItemToggleRect, 271, kTypeRectB, kBehaviourLive},
};

/// The toggle's own settings; 131 and 132 are the tablet's and are not the toggle's to reset.
const EDriverDataItem kToggleOwnItems[] = {
    kItemToggleParam266,
    kItemToggleProportions,
    kItemToggleTabletAreaKind,
    kItemToggleRect,
};
} // namespace

OSErr16 CDisplayToggle::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    return GetDriverDataItemFromTable(kToggleItems, item, out);
}

OSErr16 CDisplayToggle::Apply()
{
    ApplyDriverDataItems(kToggleOwnItems);
    return kNoErr;
}

OSErr16 CDisplayToggle::Reset()
{
    ResetDriverDataItems(kToggleOwnItems);
    return kNoErr;
}
