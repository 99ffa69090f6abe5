// The table of values the driver answers by name, keyed by object kind and parameter.
#include "driver/CRequestRoutes.h"

#include "driver/CApplicationRequests.h"
#include "driver/CDriverRequests.h"
#include "driver/CFunctionSetRequests.h"
#include "driver/CMappingRequests.h"
#include "driver/CReadingRequests.h"
#include "driver/CSettingsStore.h"
#include "driver/CTabletRequests.h"
#include "driver/CToolRecordRequests.h"
#include "driver/EDriverParameter.h"

#include <array>
#include <cstring>
#include <vector>

namespace
{
using K = ENodeKind;

// What describe answers for each kind of value served by name.
constexpr std::uint8_t kDriverSets = kParamReadOnly | kParamNoDefault;
// kDriverSets values are read-only with no default; the specs ending in W drop the read-only flag,
// so clients may write them, still with no default. Each spec gives format, byte size and flags.
const SParamSpec kSpecU1{0, EValueFormat::kUnsigned, 1, kDriverSets};
const SParamSpec kSpecU2{0, EValueFormat::kUnsigned, 2, kDriverSets};
const SParamSpec kSpecS4{0, EValueFormat::kSigned, 4, kDriverSets};
const SParamSpec kSpecU1W{0, EValueFormat::kUnsigned, 1, kParamNoDefault};
const SParamSpec kSpecU2W{0, EValueFormat::kUnsigned, 2, kParamNoDefault};
const SParamSpec kSpecU4W{0, EValueFormat::kUnsigned, 4, kParamNoDefault};
const SParamSpec kSpecVersion{0, EValueFormat::kVersion, 5, kDriverSets};
const SParamSpec kSpecName{0, EValueFormat::kFlatString, 256, kDriverSets};
const SParamSpec kSpecRect{0, EValueFormat::kInt32List, 16, kDriverSets};
// Room for kMaxDesktopScreens screens of kDesktopScreenSize bytes each.
const SParamSpec kSpecScreens{0, EValueFormat::kInt32List, kDesktopScreenSize * kMaxDesktopScreens,
                              kParamNoDefault};
// The whole reading, described at selector 0 of the reading parameters in place of one 4-byte
// field.
const SParamSpec kSpecReading{0, EValueFormat::kInt32List, kWholeReadingSize, kDriverSets};
const SParamSpec kSpecCreation{0, EValueFormat::kBytes, 12, kParamNoDefault};
// No bytes: described for objects themselves and for actions such as restoring a menu or
// performing an entry.
const SParamSpec kSpecNone{0, EValueFormat::kBytes, 0, kParamNoDefault};

// clang-format off
const SRequestRoute kRoutes[] = {
    // The driver and its system object.
    {K::kRoot, kParamVersion, CDriverRequests::Version, &kSpecVersion},
    {K::kRoot, kParamSave, CDriverRequests::Save, &kSpecU1},
    {K::kRoot, kParamRunning, CDriverRequests::Running, &kSpecU1W},
    {K::kRoot, kParamTransaction, CDriverRequests::Transaction, &kSpecU1W},
    {K::kRoot, kParamCount, CDriverRequests::TabletCount, &kSpecU2},
    {K::kRoot, kParamAttachedCount, CDriverRequests::TabletCount, &kSpecU2},
    {K::kRoot, kParamCurrentTablet, CDriverRequests::CurrentTablet, &kSpecU2W},
    {K::kRoot, kParamTabletModel, CDriverRequests::TabletModel, &kSpecU2},
    {K::kSystem, kParamDisplayCount, CDriverRequests::DisplayCount, &kSpecU2},
    {K::kSystem, kParamDisplayName, CDriverRequests::DisplayName, &kSpecName},
    {K::kSystem, kParamDesktopScreens, CDriverRequests::DesktopScreens, &kSpecScreens},
    {K::kSystem, kParamFrontApplication, CDriverRequests::FrontApplication, &kSpecName},
    {K::kSystem, kParamFollowsFront, CDriverRequests::FollowsFront, &kSpecU1},
    // Applications.
    {K::kAppContainer, kParamCount, CApplicationRequests::Count, &kSpecU2},
    {K::kAppContainer, kParamAttachedCount, CApplicationRequests::Count, &kSpecU2},
    {K::kAppContainer, kParamAddApplication, CApplicationRequests::Add, &kSpecU2},
    {K::kApplication, kParamAppId, CApplicationRequests::AppId, &kSpecU4W},
    // Tablets.
    {K::kTablet, kParamPresence, CTabletRequests::Presence, &kSpecU1W},
    {K::kTablet, kParamCount, CTabletRequests::RecordCount, &kSpecU2},
    {K::kTablet, kParamAttachedCount, CTabletRequests::RecordCount, &kSpecU2},
    {K::kTablet, kParamCurrentRecord, CTabletRequests::CurrentRecord, &kSpecU2},
    {K::kTablet, kParamAddPopupMenu, CTabletRequests::AddFunctionSet, &kSpecU2},
    {K::kTablet, kParamAddControls, CTabletRequests::AddFunctionSet, &kSpecU2},
    {K::kTablet, kParamCalibrationProgress, CTabletRequests::CalibrationProgress, &kSpecU2W},
    {K::kTablet, kParamAddRecord, CToolRecordRequests::Create, &kSpecCreation},
    {K::kTablet, kParamReadingRaw, CReadingRequests::Execute, &kSpecS4, &kSpecReading},
    {K::kTablet, kParamReadingProcessed, CReadingRequests::Execute, &kSpecS4, &kSpecReading},
    {K::kTablet, kParamReadingExtra, CReadingRequests::Execute, &kSpecS4, &kSpecReading},
    {K::kTablet, kParamReadingProcessedExtra, CReadingRequests::Execute, &kSpecS4, &kSpecReading},
    {K::kTablet, kParamReadingSwitches, CReadingRequests::Execute, &kSpecU1},
    // Tool records: their identity is described by the value table.
    {K::kPenRecord, kParamToolType, CToolRecordRequests::Identity, nullptr},
    {K::kPenRecord, kParamToolSerial, CToolRecordRequests::Identity, nullptr},
    {K::kPenRecord, kParamToolNumber, CToolRecordRequests::Identity, nullptr},
    {K::kPenRecord, kParamAppId, CToolRecordRequests::Identity, nullptr},
    {K::kPenRecord, kParamPresence, CToolRecordRequests::Presence, &kSpecU1W},
    {K::kPuckRecord, kParamToolType, CToolRecordRequests::Identity, nullptr},
    {K::kPuckRecord, kParamToolSerial, CToolRecordRequests::Identity, nullptr},
    {K::kPuckRecord, kParamToolNumber, CToolRecordRequests::Identity, nullptr},
    {K::kPuckRecord, kParamAppId, CToolRecordRequests::Identity, nullptr},
    {K::kPuckRecord, kParamPresence, CToolRecordRequests::Presence, &kSpecU1W},
    // Pop-up menus, their entries, and controls sets.
    {K::kPopupMenu, kParamAppId, CFunctionSetRequests::AppId, &kSpecU4W},
    {K::kPopupMenu, kParamPopupCount, CFunctionSetRequests::EntryCount, &kSpecU2},
    {K::kPopupMenu, kParamAddPopupEntry, CFunctionSetRequests::AddEntry, &kSpecU2},
    {K::kPopupMenu, kParamMovePopupEntry, CFunctionSetRequests::MoveEntry, &kSpecU2},
    {K::kPopupMenu, kParamRestorePopup, CFunctionSetRequests::Restore, &kSpecNone},
    {K::kPopupEntry, kParamPopupCount, CFunctionSetRequests::EntryCount, &kSpecU2},
    {K::kPopupEntry, kParamAddPopupEntry, CFunctionSetRequests::AddEntry, &kSpecU2},
    {K::kPopupEntry, kParamMovePopupEntry, CFunctionSetRequests::MoveEntry, &kSpecU2},
    {K::kPopupEntry, kParamRestorePopup, CFunctionSetRequests::Restore, &kSpecNone},
    {K::kPopupEntry, kParamPerformEntry, CFunctionSetRequests::PerformEntry, &kSpecNone},
    {K::kControlsSet, kParamAppId, CFunctionSetRequests::AppId, &kSpecU4W},
    {K::kControlsSet, kParamCount, CFunctionSetRequests::AreaCount, &kSpecU1},
    {K::kControlsSet, kParamPopupCount, CFunctionSetRequests::EntryCount, &kSpecU2},
    // Mappings.
    {K::kMappingScreen, kParamScreenRect, CMappingRequests::Rectangle, &kSpecRect},
    {K::kMappingSide, kParamTabletRect, CMappingRequests::Rectangle, &kSpecRect},
};
// clang-format on
} // namespace

// Rows are grouped by kind once, on the first call, into a function-local static whose
// initialization C++ makes thread-safe; each group keeps table order, so if a kind listed a
// parameter twice the first row would win.
const SRequestRoute* CRequestRoutes::Find(ENodeKind kind, std::uint16_t parameter)
{
    // Every request asks, most of them for a plain value: look only at the rows of the kind.
    static const auto kByKind = []
    {
        std::array<std::vector<const SRequestRoute*>, kNodeKindCount> byKind;
        for (const SRequestRoute& route : kRoutes)
            byKind[static_cast<std::size_t>(route.kind)].push_back(&route);
        return byKind;
    }();
    const auto index = static_cast<std::size_t>(kind);
    // A kind outside the enumeration's count finds no route instead of indexing past the array.
    if (index >= kNodeKindCount)
        return nullptr;
    // A linear scan over the few rows of one kind; nullptr leaves the parameter to the value
    // table.
    for (const SRequestRoute* route : kByKind[index])
        if (route->parameter == parameter)
            return route;
    return nullptr;
}

// Describes from the first source that knows the path: fixed answers for objects and pop-up menu
// counts, then the route's shape, then the kind's value table.
OSErr16 CRequestRoutes::Describe(const SRequestTarget& target, const OBJECT_KEY& key,
                                 std::span<std::uint8_t> value)
{
    // The buffer must hold exactly one SValueInfo, which is copied in as raw bytes.
    if (value.size() != sizeof(SValueInfo))
        return kErrMalformed;
    const SParamSpec* paramSpec = nullptr;
    // restCount picks the answer before any lookup: 0 is the object itself, 2 the count of its
    // menus; any other count looks the parameter up through target.node, which must then be set.
    if (target.restCount == 0)
        paramSpec = &kSpecNone; // an object, not a value
    else if (target.restCount == 2)
        paramSpec = &kSpecU2; // the count of pop-up menus
    else if (const SRequestRoute* route = Find(target.node->kind, key.parameter))
        paramSpec =
            key.selector == kFieldWhole && route->wholeShape ? route->wholeShape : route->shape;
    // Routes with no shape, such as tool identities, and parameters with no route both fall
    // through to the value table.
    if (paramSpec == nullptr)
        paramSpec = CParameterSchema::Find(target.node->kind, key.parameter);
    // Known neither by route nor by value table: not found, and nothing is written.
    if (paramSpec == nullptr)
        return kErrNotFound;
    SValueInfo info;
    info.size = paramSpec->size;
    info.format = static_cast<std::uint8_t>(paramSpec->format);
    info.flags = paramSpec->flags;
    // For a value addressed bit by bit, a nonzero selector names one bit and is described as 1
    // byte; selector 0 keeps the full size.
    if (paramSpec->Has(kParamBitSelector) && key.selector != 0)
        info.size = 1;
    std::memcpy(value.data(), &info, sizeof info);
    return kNoErr;
}
