// Tips and erasers: the pressure items and the family choice of the feel tables.
#include "model/CPressureButton.h"

#include "link/DriverProtocol.h"
#include "model/SItemSpec.h"
#include "values/CClickThresholdData.h"
#include "values/CDriverData.h"
#include "values/CPressureBezierData.h"
#include "values/CPressureFeelData.h"
#include "values/CPressureProfileData.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>

namespace
{
// Tells which key a pressure item's path starts from. kOwn is the button's own path, kTool is the
// tool record one segment up (ToolKey), and kTablet is the tablet two segments up (TabletKey).
enum class EPath
{
    kOwn,
    kTool,
    kTablet,
};

/// A plain pressure item and the path it hangs on.
struct SPressureSpec
{
    SItemSpec itemSpec;
    EPath path;
};

// BuildPressureItem searches these rows before its switch, and a number found here is built from
// its SItemSpec on the key its EPath names, so such a number never reaches the switch. Number 190
// appears twice, with different types and a different last field.
const SPressureSpec kPressureItems[] = {
    {{kItemToolSerialID, 38, kTypeLong, kBehaviourLive}, EPath::kTool},
    {{kItemPressureThreshold, 43, kTypeShort, kBehaviourLive}, EPath::kOwn},
    {{kItemPressureCurve, 109, kTypeTwelveBytesB, kBehaviourLive}, EPath::kOwn},
    {{kItemPenParam42, 42, kTypeShort, kBehaviourLive}, EPath::kOwn},
    {{kItemPressureRange, 93, kTypeRect, kBehaviourLive}, EPath::kTablet},
    {{kItemProximitySerialID, 190, kTypeLong, kBehaviourLive, 5}, EPath::kTablet},
    {{kItemProximityToolType, 190, kTypeShort, kBehaviourLive, 4}, EPath::kTablet},
    {{kItemPenParam245, 245, kTypeLong, kBehaviourLive}, EPath::kOwn},
    {{kItemPenReading168, 168, kTypeShort, kBehaviourLive, 8}, EPath::kTablet},
};

// The items Apply hands to ApplyDriverDataItems ahead of CButton::Apply. The click threshold level
// and the profile are not among them.
const EDriverDataItem kPressureApplyItems[] = {
    kItemPressureCurve, kItemPenParam42,        kItemPenParam111,
    kItemPressureFeel,  kItemPressureThreshold, kItemPressureCurveLevel,
};

// Tool type codes per family. FamilyForToolType tests the Orvel, Dravo and Pexa lists in that
// order, so a code's family depends only on those three lists.
constexpr std::uint16_t kOrvelTypes[] = {0,  1,  2,  4,  15, 19, 22, 23, 24, 25,
                                         26, 27, 28, 32, 34, 37, 38, 40, 52};
constexpr std::uint16_t kIlkoTypes[] = {7, 17, 20, 45, 46, 49, 50, 51, 59, 65, 66, 67, 68, 71, 75};
constexpr std::uint16_t kDravoTypes[] = {42, 61, 62, 69, 70, 73};
constexpr std::uint16_t kPexaTypes[] = {53, 54, 55, 58, 63, 74};

// A linear search. N is deduced from the array reference, so each family list is passed without a
// size.
template <std::size_t N> bool Holds(const std::uint16_t (&codes)[N], std::uint16_t code)
{
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// Makes the family's class as a TBase with nothrow new, so an allocation failure yields null;
// callers turn that into kErrNoMemory. kFamilyIlko and any value not listed both get TIlko.
template <typename TOrvel, typename TIlko, typename TDravo, typename TPexa, typename TBase>
std::unique_ptr<TBase> MakeForFamily(CPressureButton::EPressureFamily family)
{
    switch (family)
    {
    case CPressureButton::kFamilyOrvel:
        return std::unique_ptr<TBase>(new (std::nothrow) TOrvel);
    case CPressureButton::kFamilyDravo:
        return std::unique_ptr<TBase>(new (std::nothrow) TDravo);
    case CPressureButton::kFamilyPexa:
        return std::unique_ptr<TBase>(new (std::nothrow) TPexa);
    case CPressureButton::kFamilyIlko:
    default:
        return std::unique_ptr<TBase>(new (std::nothrow) TIlko);
    }
}
} // namespace

// For example, code 53 is in kPexaTypes and yields kFamilyPexa, while code 3 is in no list and
// yields kFamilyIlko.
CPressureButton::EPressureFamily CPressureButton::FamilyForToolType(std::uint16_t toolType)
{
    if (Holds(kOrvelTypes, toolType))
        return kFamilyOrvel;
    if (Holds(kDravoTypes, toolType))
        return kFamilyDravo;
    if (Holds(kPexaTypes, toolType))
        return kFamilyPexa;
    return kFamilyIlko; // the listed Ilko codes and every code not listed
}

// Works on a copy, so the button's own Key() keeps all its segments.
CDataKey CPressureButton::ToolKey() const
{
    CDataKey key(Key());
    key.RemoveKey();
    return key;
}

CDataKey CPressureButton::TabletKey() const
{
    CDataKey key(Key());
    // RemoveKey returns the key, so the two calls chain and drop the last two segments.
    key.RemoveKey().RemoveKey();
    return key;
}

// On failure family is left as the caller set it and the driver's error is returned.
OSErr16 CPressureButton::ReadFamily(EPressureFamily& family)
{
    CDataKey key = ToolKey();
    key.AddKey(kParamToolType, 0);
    std::uint16_t toolType = 0;
    if (const OSErr16 err = key.Execute(kCmdGet, sizeof toolType, &toolType); err != kNoErr)
        return err;
    family = FamilyForToolType(toolType);
    return kNoErr;
}

// Each item goes through GetDriverDataItem, so it is taken from the map or made and entered first.
// When the first fails, the second is not fetched and outSecond keeps what it held.
OSErr16 CPressureButton::GetItemPair(EDriverDataItem first, EDriverDataItem second,
                                     CDriverData*& outFirst, CDriverData*& outSecond)
{
    if (const OSErr16 err = GetDriverDataItem(first, outFirst); err != kNoErr)
        return err;
    return GetDriverDataItem(second, outSecond);
}

// Reads the tool type and serial from the two tablet-level rows of number 190. It then builds a
// path from the tablet key: a record by kind by that type, then by that serial, then the button's
// own last segment. The item is built on that path as number 111, a short.
OSErr16 CPressureButton::BuildProximityItem(CDriverData*& out)
{
    CDriverData* serial = nullptr;
    CDriverData* toolType = nullptr;
    if (const OSErr16 err =
            GetItemPair(kItemProximityToolType, kItemProximitySerialID, toolType, serial);
        err != kNoErr)
        return err;
    std::uint16_t typeValue = 0;
    std::uint32_t serialValue = 0;
    if (const OSErr16 err = toolType->GetValue(&typeValue); err != kNoErr)
        return err;
    if (const OSErr16 err = serial->GetValue(&serialValue); err != kNoErr)
        return err;
    // The button's last segment is copied whole, with its parameter, selector and addressing mode,
    // so the new path ends the same way as this button's.
    OBJECT_KEY button;
    Key().GetLastKey(button);
    CDataKey key = TabletKey();
    key.AddKey(kParamRecord, typeValue, kAddrByKind)
        .AddKey(kParamRecord, serialValue, kAddrByKind)
        .AddKey(button.parameter, button.selector, static_cast<EAddressingMode>(button.mode));
    return BuildDDObject(out, key, 111, kTypeShort, kBehaviourLive);
}

// Tries three sources in order: the table rows, then the composite items in the switch, then
// BuildButtonItem for every other number. out is cleared first, so a source that builds nothing
// leaves null.
OSErr16 CPressureButton::BuildPressureItem(EDriverDataItem item, CDriverData*& out)
{
    out = nullptr;
    for (const SPressureSpec& row : kPressureItems)
        if (row.itemSpec.item == item)
            return row.itemSpec.Build(row.path == EPath::kOwn    ? Key()
                                      : row.path == EPath::kTool ? ToolKey()
                                                                 : TabletKey(),
                                      out);

    CDriverData* first = nullptr;
    CDriverData* second = nullptr;
    OSErr16 err = kNoErr;
    switch (item)
    {
    case kItemPenParam111:
        return BuildProximityItem(out);
    case kItemPressureCurveLevel:
    {
        // The family is read each time this item is built. Because GetDriverDataItem keeps the
        // result in the map, the family at first build stays in use.
        EPressureFamily family = kFamilyIlko;
        if ((err = ReadFamily(family)) != kNoErr ||
            (err = GetItemPair(kItemPressureCurve, kItemPressureRange, first, second)) != kNoErr)
            return err;
        auto curve =
            MakeForFamily<CPressureBezierDataOrvel, CPressureBezierDataIlko,
                          CPressureBezierDataDravo, CPressureBezierDataPexa, CPressureBezierData>(
                family);
        if (!curve)
            return kErrNoMemory;
        if ((err = curve->Init(first, second)) != kNoErr)
            return err;
        // Ownership passes to the caller only after Init succeeds. On any earlier return the
        // unique_ptr deletes the object.
        out = curve.release();
        return kNoErr;
    }
    case kItemClickThresholdLevel:
    {
        EPressureFamily family = kFamilyIlko;
        if ((err = ReadFamily(family)) != kNoErr ||
            (err = GetItemPair(kItemPressureThreshold, kItemPressureRange, first, second)) !=
                kNoErr)
            return err;
        auto threshold =
            MakeForFamily<CClickThresholdDataOrvel, CClickThresholdDataIlko,
                          CClickThresholdDataDravo, CClickThresholdDataPexa, CClickThresholdData>(
                family);
        if (!threshold)
            return kErrNoMemory;
        if ((err = threshold->Init(first, second)) != kNoErr)
            return err;
        out = threshold.release();
        return kNoErr;
    }
    // Built from the two level items, which GetItemPair makes if they are missing. A first request
    // for the feel therefore also makes the curve, threshold and range, the tool type read and
    // both levels, and each one is kept.
    case kItemPressureFeel:
    {
        if ((err = GetItemPair(kItemClickThresholdLevel, kItemPressureCurveLevel, first, second)) !=
            kNoErr)
            return err;
        auto feel = std::unique_ptr<CPressureFeelData>(new (std::nothrow) CPressureFeelData);
        if (!feel)
            return kErrNoMemory;
        if ((err = feel->Init(first, second)) != kNoErr)
            return err;
        out = feel.release();
        return kNoErr;
    }
    // Built from the threshold and curve directly, with no range and no family.
    case kItemPressureProfile:
    {
        if ((err = GetItemPair(kItemPressureThreshold, kItemPressureCurve, first, second)) !=
            kNoErr)
            return err;
        auto profile =
            std::unique_ptr<CPressureProfileData>(new (std::nothrow) CPressureProfileData);
        if (!profile)
            return kErrNoMemory;
        if ((err = profile->Init(first, second)) != kNoErr)
            return err;
        out = profile.release();
        return kNoErr;
    }
    default:
        return BuildButtonItem(item, out);
    }
}

// A map hit returns at once. Otherwise the built item's ownership moves into the map, and out
// remains a pointer the map owns. A build that succeeds but makes nothing counts as
// kErrBadRequest.
OSErr16 CPressureButton::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    out = GetDriverDataItemFromMap(item);
    if (out != nullptr)
        return kNoErr;
    if (const OSErr16 err = BuildPressureItem(item, out); err != kNoErr)
        return err;
    if (out == nullptr)
        return kErrBadRequest;
    EnterDriverDataItem(item, std::unique_ptr<CDriverData>(out));
    return kNoErr;
}

// The result of ApplyDriverDataItems is not checked; the return is CButton::Apply's.
OSErr16 CPressureButton::Apply()
{
    ApplyDriverDataItems(kPressureApplyItems);
    return CButton::Apply();
}

// The feel is the only pressure item reset here, before the button's own items.
OSErr16 CPressureButton::Reset()
{
    ResetDriverDataItem(kItemPressureFeel);
    return CButton::Reset();
}
