// Mappings: the paths of a tool's mapping set, its items and the derived mapping values.
#include "model/CMapping.h"

#include "link/DriverProtocol.h"
#include "model/SItemSpec.h"
#include "values/CDriverData.h"
#include "values/CMappingDisplayAreaData.h"
#include "values/CMappingProportionOnOff.h"
#include "values/CMappingRectData.h"
#include "values/CMappingTabletAreaData.h"
#include "values/CMappingThumbData.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>

namespace
{
/// Where a mapping item hangs.
enum class EPath
{
    // Each value picks one of BuildItem's key builders. kSharedSide and kSharedScreen hang below
    // the mode-5 set rather than below this tool's own set.
    kTablet,       ///< the tablet's path (the mapping's own)
    kContainer,    ///< the tablet's mapping container
    kSet,          ///< the tool's mapping set
    kScreen,       ///< the set's screen side
    kTablet2,      ///< the set's tablet side 2, the one in everyday use
    kTablet0,      ///< tablet side 0
    kTablet1,      ///< tablet side 1
    kSharedSide,   ///< tablet side 2 of the mode-5 set
    kSharedScreen, ///< screen side of the mode-5 set
};

// Pairs an item's build spec with the path its key is made from; BuildItem turns the path into a
// key and lets the spec build the value there.
struct SMappingSpec
{
    SItemSpec itemSpec;
    EPath path;
};

// BuildItem searches this table linearly, and the first row whose item matches wins. Some
// parameter numbers appear in several rows (27, 60, 61, 149, 168, 243). Those rows differ in path,
// type or the spec's fifth field, so each item still gets its own value. Items with no row here
// fall through to BuildDerivedItem.
const SMappingSpec kMappingItems[] = {
    {{kItemTabletModel, 124, kTypeShort, kBehaviourLive}, EPath::kTablet},
    {{kItemTabletParam84, 84, kTypeEightBytesC, kBehaviourLive}, EPath::kTablet},
    {{kItemTabletParam161, 161, kTypeLong, kBehaviourLive}, EPath::kTablet},
    {{kItemTabletParam254, 254, kTypeByte, kBehaviourLive}, EPath::kTablet},
    {{kItemTabletParam244, 244, kTypeLong, kBehaviourLive, 6}, EPath::kTablet},
    {{kItemMappingMode, 135, kTypeByte, kBehaviourLive}, EPath::kScreen},
    {{kItemMappingsParam140, 140, kTypeShort, kBehaviourLive}, EPath::kContainer},
    {{kItemTabletSizeRecord, 92, kType48Bytes, kBehaviourLive}, EPath::kContainer},
    {{kItemMouseModeParam191, 191, kTypeShort, kBehaviourLive}, EPath::kScreen},
    {{kItemMouseModeParam221, 221, kTypeShort, kBehaviourLive}, EPath::kScreen},
    {{kItemScreenPortionPoint, 78, kTypeTwelveBytes, kBehaviourLive}, EPath::kScreen},
    {{kItemScreenPortionExtent, 79, kTypeTwelveBytes, kBehaviourLive}, EPath::kScreen},
    {{kItemScreenPictureRect, 242, kTypeRectB, kBehaviourLive}, EPath::kScreen},
    {{kItemScreenAreaKind, 150, kTypeShort, kBehaviourLive}, EPath::kScreen},
    {{kItemScreenMonitor, 151, kTypeShort, kBehaviourLive}, EPath::kScreen},
    {{kItemMappingMessage, 27, kTypeFlatString, kBehaviourNoDriver}, EPath::kTablet},
    {{kItemScreenLimits, 27, kTypeRectB, kBehaviourNoDriver}, EPath::kTablet},
    {{kItemTabletPortionPoint, 60, kTypeTwelveBytes, kBehaviourLive}, EPath::kTablet2},
    {{kItemTabletPortionExtent, 61, kTypeTwelveBytes, kBehaviourLive}, EPath::kTablet2},
    {{kItemTabletPictureRect, 243, kTypeRectB, kBehaviourLive}, EPath::kTablet2},
    {{kItemTabletAreaKind, 149, kTypeShort, kBehaviourLive}, EPath::kTablet2},
    {{kItemTabletAreaLayout, 126, kTypeShort, kBehaviourLive}, EPath::kSet},
    {{kItemProportionsCode, 152, kTypeShort, kBehaviourLive}, EPath::kTablet2},
    {{kItemTabletPictureRect0, 243, kTypeRectB, kBehaviourLive}, EPath::kTablet0},
    {{kItemTabletPictureRect1, 243, kTypeRectB, kBehaviourLive}, EPath::kTablet1},
    {{kItemSharedTabletPoint, 60, kTypeTwelveBytes, kBehaviourLive}, EPath::kSharedSide},
    {{kItemSharedTabletExtent, 61, kTypeTwelveBytes, kBehaviourLive}, EPath::kSharedSide},
    {{kItemSharedTabletAreaKind, 149, kTypeShort, kBehaviourLive}, EPath::kSharedSide},
    {{kItemMappingSectionShown, 274, kTypeShort, kBehaviourLive}, EPath::kSharedScreen},
    {{kItemRawReading6, 168, kTypeLong, kBehaviourLive, 6}, EPath::kTablet},
    {{kItemRawReading7, 168, kTypeLong, kBehaviourLive, 7}, EPath::kTablet},
    {{kItemMappingsParam267, 267, kTypeShort, kBehaviourLive}, EPath::kContainer},
};

/// The values a mapping writes, in the order ForceDataToDriver writes them.
const EDriverDataItem kStoredItems[] = {
    kItemMappingMode,        kItemMouseModeParam191,   kItemMouseModeParam221,
    kItemScreenPortionPoint, kItemScreenPortionExtent, kItemScreenAreaKind,
    kItemScreenMonitor,      kItemTabletPortionPoint,  kItemTabletPortionExtent,
    kItemTabletAreaKind,     kItemTabletAreaLayout,    kItemProportionsCode,
};

/// The values Apply and Reset cover, in order; the proportions code comes twice.
const EDriverDataItem kApplyItems[] = {
    kItemMappingMode,          kItemMouseModeParam191,   kItemMouseModeParam221,
    kItemScreenPortionPoint,   kItemScreenPortionExtent, kItemScreenAreaKind,
    kItemScreenMonitor,        kItemTabletPortionPoint,  kItemTabletPortionExtent,
    kItemTabletAreaKind,       kItemTabletAreaLayout,    kItemProportionsCode,
    kItemSharedTabletPoint,    kItemSharedTabletExtent,  kItemProportionsCode,
    kItemSharedTabletAreaKind,
};

// Tool types that count as a puck; SetTransducerIndex treats any other type as a pen.
constexpr std::uint16_t kPuckTypes[] = {3,  5,  6,  8,  12, 13, 14, 16, 18, 21, 29, 30, 31,
                                        33, 35, 36, 39, 41, 43, 44, 47, 56, 60, 64, 72};

// DoesMappingSetExist probes this parameter on the exact record set. The same number is the tablet
// area layout's parameter in the table.
constexpr EParameterIdentifier kLayoutParameter = 126;
/// Segments the deepest mapping path adds below the tablet's path.
constexpr std::uint16_t kDeepestBelowTablet = 8;

template <typename T> std::unique_ptr<T> Make()
{
    // Allocation failure yields an empty pointer instead of an exception; callers turn it into
    // kErrNoMemory.
    return std::unique_ptr<T>(new (std::nothrow) T);
}

/// Makes a derived value T over its components; out receives it only when it is made and
/// initialised.
template <typename T, typename... TComponents>
OSErr16 MakeDerived(CDriverData*& out, TComponents*... components)
{
    auto made = Make<T>();
    if (!made)
        return kErrNoMemory;
    // When Init fails, the unique_ptr frees the half-made value and out is left as it was.
    if (const OSErr16 err = made->Init(components...); err != kNoErr)
        return err;
    out = made.release();
    return kNoErr;
}
} // namespace

CMapping::CMapping(std::uint32_t applicationId, std::uint32_t serialId, std::uint16_t toolNumber)
    : mToolNumber(toolNumber), mSerialId(serialId), mApplicationId(applicationId)
{
}

bool CMapping::IsPuckToolType(std::uint16_t toolType)
{
    // A linear search over the 25 puck types. For example, 12 is found, so it is a puck; 4 is not,
    // so it is a pen.
    return std::find(std::begin(kPuckTypes), std::end(kPuckTypes), toolType) !=
           std::end(kPuckTypes);
}

OSErr16 CMapping::SetTransducerIndex(const CDataKey& recordKey)
{
    // A copy, so the caller's record key is not extended; the tool type is read one segment below
    // the record.
    CDataKey key(recordKey);
    key.AddKey(kParamToolType, 0);
    std::uint16_t toolType = 0;
    if (const OSErr16 err = key.Execute(kCmdGet, sizeof toolType, &toolType); err != kNoErr)
        return err;
    // When the read fails, mPointerKind keeps its earlier value.
    mPointerKind = IsPuckToolType(toolType) ? kPointerPuck : kPointerPen;
    return kNoErr;
}

OSErr16 CMapping::Init(const CDataKey& key)
{
    // The record's path less its last segment is the tablet's; the deepest mapping path adds
    // 8 segments to it, and a key holds 9.
    if (key.Depth() == 0 || key.Depth() - 1 + kDeepestBelowTablet > kMaxKeySegments)
        return kErrMalformed;
    // The tool type is read from the full record key, before the last segment is removed below.
    if (const OSErr16 err = SetTransducerIndex(key); err != kNoErr)
        return err;
    CDataKey tablet(key);
    // From here Key() is the tablet's path, and every mapping path is derived from it.
    tablet.RemoveKey();
    return CDataGrouping::Init(tablet);
}

CDataKey CMapping::ContainerKey() const
{
    // The tablet's mapping container: the tablet's path plus (kParamMapping, 0).
    CDataKey key(Key());
    key.AddKey(kParamMapping, 0);
    return key;
}

CDataKey CMapping::SetKey() const
{
    return ApplicationToolKey(kMappingSetOfRecord, kParamMappingTool);
}

CDataKey CMapping::ScreenKey() const
{
    CDataKey key = SetKey();
    // The screen side is always side 2 of the set.
    key.AddKey(kParamScreenSide, 2);
    return key;
}

CDataKey CMapping::TabletSideKey(std::uint32_t side) const
{
    CDataKey key = SetKey();
    key.AddKey(kParamTabletSide, side);
    return key;
}

CDataKey CMapping::SharedSetKey() const
{
    CDataKey key = ContainerKey();
    // The mode-5 set is addressed with application 0 and tool 0 in mode 5, independent of this
    // mapping's application, serial and tool number.
    key.AddKey(kParamMappingApp, 0, kAddrMode5).AddKey(kParamMappingTool, 0, kAddrMode5);
    return key;
}

CDataKey CMapping::RecordSetKey(std::uint16_t toolParameter) const
{
    return ApplicationToolKey(kMappingSetExact, toolParameter);
}

CDataKey CMapping::ApplicationToolKey(std::uint16_t setParameter, std::uint16_t toolParameter) const
{
    // Adds five segments below the container: the application by ID, the set parameter at 0, the
    // application at 0, the tool parameter by serial ID, then the tool parameter with the tool
    // number. ScreenKey and TabletSideKey add one more segment to this path.
    CDataKey key = ContainerKey();
    key.AddKey(kParamMappingApp, mApplicationId, kAddrByID)
        .AddKey(setParameter, 0)
        .AddKey(kParamMappingApp, 0)
        .AddKey(toolParameter, mSerialId, kAddrByID)
        .AddKey(toolParameter, mToolNumber);
    return key;
}

OSErr16 CMapping::BuildItem(EDriverDataItem item, CDriverData*& out)
{
    // Cleared so that an item with no row and no derivation comes back as null; GetDriverDataItem
    // turns that null into kErrBadRequest.
    out = nullptr;
    for (const SMappingSpec& row : kMappingItems)
    {
        if (row.itemSpec.item != item)
            continue;
        CDataKey key;
        switch (row.path)
        {
        case EPath::kTablet:
            key = Key();
            break;
        case EPath::kContainer:
            key = ContainerKey();
            break;
        case EPath::kSet:
            key = SetKey();
            break;
        case EPath::kScreen:
            key = ScreenKey();
            break;
        case EPath::kTablet2:
            key = TabletSideKey(2);
            break;
        case EPath::kTablet0:
            key = TabletSideKey(0);
            break;
        case EPath::kTablet1:
            key = TabletSideKey(1);
            break;
        case EPath::kSharedSide:
            // The shared items use side 2 of the mode-5 set, not side 2 of this tool's set.
            key = SharedSetKey();
            key.AddKey(kParamTabletSide, 2);
            break;
        case EPath::kSharedScreen:
            key = SharedSetKey();
            key.AddKey(kParamScreenSide, 2);
            break;
        }
        // Only the first matching row is used, and its build result is returned as it is.
        return row.itemSpec.Build(key, out);
    }
    // No table row matched, so the item may be a value made from other items.
    return BuildDerivedItem(item, out);
}

OSErr16 CMapping::BuildDerivedItem(EDriverDataItem item, CDriverData*& out)
{
    // Components first, each a failure of its own; the derived value only when all exist.
    auto get = [this](EDriverDataItem number, CDriverData*& component)
    { return GetDriverDataItem(number, component); };
    CDriverData* c[5] = {};
    OSErr16 err = kNoErr;
    switch (item)
    {
    case kItemScreenPortion:
    case kItemTabletPortion:
    {
        const bool screen = item == kItemScreenPortion;
        // The assignments chain: the first nonzero result stops the chain and is returned.
        // Components fetched before the failure stay in the map.
        if ((err = get(screen ? kItemScreenPortionPoint : kItemTabletPortionPoint, c[0])) ||
            (err = get(screen ? kItemScreenPortionExtent : kItemTabletPortionExtent, c[1])))
            return err;
        return MakeDerived<CMappingRectData>(out, c[0], c[1]);
    }
    case kItemScreenArea:
    {
        if ((err = get(kItemScreenAreaKind, c[0])) || (err = get(kItemScreenMonitor, c[1])))
            return err;
        return MakeDerived<CMappingDisplayAreaData>(out, c[0], c[1]);
    }
    case kItemTabletArea:
    {
        if ((err = get(kItemTabletAreaKind, c[0])) || (err = get(kItemTabletAreaLayout, c[1])))
            return err;
        return MakeDerived<CMappingTabletAreaData>(out, c[0], c[1]);
    }
    case kItemProportions:
    {
        if ((err = get(kItemProportionsCode, c[0])))
            return err;
        return MakeDerived<CMappingProportionOnOff>(out, c[0]);
    }
    case kItemMappingPicture:
    {
        if ((err = get(kItemScreenPictureRect, c[0])) ||
            (err = get(kItemTabletPictureRect, c[1])) ||
            (err = get(kItemTabletPictureRect0, c[2])) ||
            (err = get(kItemTabletPictureRect1, c[3])) || (err = get(kItemTabletArea, c[4])))
            return err;
        // The picture needs five components. Its fifth, the tablet area, in turn pulls in the area
        // kind and the layout.
        return MakeDerived<CMappingThumbData>(out, c[0], c[1], c[2], c[3], c[4]);
    }
    default:
        // An item this class cannot make returns success with out still null; the caller reports
        // it as kErrBadRequest.
        return kNoErr;
    }
}

OSErr16 CMapping::GetDriverDataItem(EDriverDataItem item, CDriverData*& out)
{
    out = GetDriverDataItemFromMap(item);
    if (out != nullptr)
        return kNoErr;
    if (const OSErr16 err = BuildItem(item, out); err != kNoErr)
        return err;
    if (out == nullptr)
        return kErrBadRequest;
    // The map takes ownership of the new value, and out keeps pointing at the stored object.
    EnterDriverDataItem(item, std::unique_ptr<CDriverData>(out));
    return kNoErr;
}

OSErr16 CMapping::Apply()
{
    // Applies the items in kApplyItems order. Items never built are passed along with the rest,
    // and each item's result is ignored, so the return is always 0.
    ApplyDriverDataItems(kApplyItems);
    return kNoErr;
}

OSErr16 CMapping::Reset()
{
    // Resets the same list in the same order, proportions code twice included.
    ResetDriverDataItems(kApplyItems);
    return kNoErr;
}

OSErr16 CMapping::DeleteFromDriver()
{
    // The delete addresses the exact record set with kParamMappingDelete in place of the tool
    // parameter, and carries no payload.
    return RecordSetKey(kParamMappingDelete).Execute(kCmdDelete, 0, nullptr);
}

bool CMapping::DoesMappingSetExist()
{
    // The set counts as present only if reading its layout succeeds; any failure, including a
    // driver that does not answer, counts as absent.
    CDataKey key = RecordSetKey(kParamMappingTool);
    key.AddKey(kLayoutParameter, 0);
    std::uint16_t layout = 0;
    return key.Execute(kCmdGet, sizeof layout, &layout) == kNoErr;
}

OSErr16 CMapping::ForceDataToDriver()
{
    // Writes only the twelve stored items, in order. The shared mode-5 items and the derived
    // values are not written, and each write's result is ignored.
    for (const EDriverDataItem item : kStoredItems)
        ForceApplyDriverDataItem(item);
    return kNoErr;
}
