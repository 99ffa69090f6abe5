// Touch strips: function, direction keystrokes and modifier flags.
#include "model/CTouchStrip.h"

#include "model/SItemSpec.h"
#include "values/CDriverData.h"

#include <memory>

namespace
{
// The five parameter-104 rows differ only in their last field (4, 2, 1, 16, 8), one row per
// modifier flag. For the 153 and 211 rows, that field is direction 0 or 1, which gives each
// direction a keystroke and a name.
const SItemSpec kStripItems[] = {
    {kItemStripFunction, 41, kTypeLong, kBehaviourLive},
    {kItemStripParam108, 108, kTypeShort, kBehaviourLive},
    {kItemStripKeystroke0, 153, kTypeMetaString, kBehaviourLive, 0},
    {kItemStripKeystroke1, 153, kTypeMetaString, kBehaviourLive, 1},
    {kItemStripKeystrokeName0, 211, kTypeMetaString, kBehaviourLive, 0},
    {kItemStripKeystrokeName1, 211, kTypeMetaString, kBehaviourLive, 1},
    {kItemStripModifier4, 104, kTypeShort, kBehaviourLive, 4},
    {kItemStripModifier2, 104, kTypeShort, kBehaviourLive, 2},
    {kItemStripModifier1, 104, kTypeShort, kBehaviourLive, 1},
    {kItemStripModifier16, 104, kTypeShort, kBehaviourLive, 16},
    {kItemStripModifier8, 104, kTypeShort, kBehaviourLive, 8},
};

// Apply and Reset use this list, not kStripItems, and in their own order: function, keystrokes,
// names, parameter 108, then modifiers. The tablet model is in neither list.
const EDriverDataItem kStripApplyItems[] = {
    kItemStripFunction,       kItemStripKeystroke0, kItemStripKeystroke1, kItemStripKeystrokeName0,
    kItemStripKeystrokeName1, kItemStripParam108,   kItemStripModifier4,  kItemStripModifier2,
    kItemStripModifier1,      kItemStripModifier16, kItemStripModifier8,
};

/// Segments between the tablet and a strip: controls, area, strip area, strip.
constexpr int kSegmentsBelowTablet = 4;
} // namespace

OSErr16 CTouchStrip::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    out = GetDriverDataItemFromMap(item);
    if (out != nullptr)
        return kNoErr;
    OSErr16 err = kNoErr;
    if (item == kItemTabletModel)
    {
        // Four segments are removed from the strip's key. For example, tablet + controls + area +
        // strip area + strip leaves the tablet's own path, where parameter 124 lives.
        CDataKey tablet(Key());
        for (int i = 0; i < kSegmentsBelowTablet; ++i)
            tablet.RemoveKey();
        err = BuildDDObject(out, tablet, 124, kTypeShort, kBehaviourLive);
    }
    else if (const SItemSpec* itemSpec = SItemSpec::Find(kStripItems, item))
        err = itemSpec->Build(Key(), out);
    else
        return kErrBadRequest;
    // A failed build enters nothing, so the next request tries again. A success is cached and
    // returned from the map after that.
    if (err != kNoErr)
        return err;
    EnterDriverDataItem(item, std::unique_ptr<CDriverData>(out));
    return kNoErr;
}

OSErr16 CTouchStrip::Apply()
{
    ApplyDriverDataItems(kStripApplyItems);
    return kNoErr;
}

OSErr16 CTouchStrip::Reset()
{
    ResetDriverDataItems(kStripApplyItems);
    return kNoErr;
}
