// Buttons: the function item and the items of keystroke, modifier and application functions.
#include "model/CButton.h"

#include "model/SItemSpec.h"
#include "values/CDriverData.h"

#include <memory>

namespace
{
// Seven rows share parameter 104. The six live modifier rows differ only in their trailing value,
// from 1 to 32, while kItemButtonModifiers uses kBehaviourApply and has no trailing value.
const SItemSpec kButtonItems[] = {
    {kItemButtonText, 29, kTypeFlatString, kBehaviourLive},
    {kItemButtonFunction, 41, kTypeLong, kBehaviourApply},
    {kItemButtonModifiers, 104, kTypeShort, kBehaviourApply},
    {kItemButtonModifier4, 104, kTypeShort, kBehaviourLive, 4},
    {kItemButtonModifier2, 104, kTypeShort, kBehaviourLive, 2},
    {kItemButtonModifier1, 104, kTypeShort, kBehaviourLive, 1},
    {kItemButtonModifier16, 104, kTypeShort, kBehaviourLive, 16},
    {kItemButtonModifier8, 104, kTypeShort, kBehaviourLive, 8},
    {kItemButtonModifier32, 104, kTypeShort, kBehaviourLive, 32},
    {kItemButtonKeystroke, 238, kTypeMetaString, kBehaviourLive},
    {kItemButtonApplication, 240, kTypeFlatString, kBehaviourLive},
    {kItemButtonFunctionName, 241, kTypeMetaString, kBehaviourLive},
    {kItemButtonAllowedFunctions, 268, kTypeFlatString, kBehaviourLive},
    {kItemFunctionMenuHidden, 210, kTypeByte, kBehaviourLive},
};

/// The function and what it needs: the items Apply and Reset cover, in their order.
const EDriverDataItem kApplyItems[] = {
    kItemButtonFunction,  kItemButtonKeystroke,  kItemButtonFunctionName, kItemButtonApplication,
    kItemButtonModifier4, kItemButtonModifier2,  kItemButtonModifier1,    kItemButtonModifier16,
    kItemButtonModifier8, kItemButtonModifier32,
};
} // namespace

OSErr16 CButton::BuildButtonItem(EDriverDataItem item, CDriverData*& out)
{
    // out is cleared first, so an item with no row comes back as none with result 0.
    out = nullptr;
    const SItemSpec* itemSpec = SItemSpec::Find(kButtonItems, item);
    // An unknown number is not an error here; the protected caller tells it apart by out being
    // none.
    return itemSpec != nullptr ? itemSpec->Build(Key(), out) : OSErr16{kNoErr};
}

OSErr16 CButton::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    // An item is built once; later requests find it in the map.
    out = GetDriverDataItemFromMap(item);
    if (out != nullptr)
        return kNoErr;
    if (const OSErr16 err = BuildButtonItem(item, out); err != kNoErr)
        return err;
    // Success with nothing built means the table has no row for this number.
    if (out == nullptr)
        return kErrBadRequest;
    // From here the grouping owns the item and destroys it with the map.
    EnterDriverDataItem(item, std::unique_ptr<CDriverData>(out));
    return kNoErr;
}

OSErr16 CButton::Apply()
{
    // Text, the whole modifier item, allowed functions and the menu flag are never applied here,
    // only the ten listed items that have been made.
    ApplyDriverDataItems(kApplyItems);
    return kNoErr;
}

OSErr16 CButton::Reset()
{
    // Unlike Apply, this builds any of the ten items still missing; each item's failure is
    // ignored.
    ResetDriverDataItems(kApplyItems);
    return kNoErr;
}
