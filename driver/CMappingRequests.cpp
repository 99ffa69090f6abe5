// The values mapping sets and their sides answer by name.
#include "driver/CMappingRequests.h"

#include "driver/CParameterSchema.h"
#include "driver/CSettingsStore.h"
#include "driver/EDriverParameter.h"
#include "driver/UValueBytes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
/// Four signed 32-bit numbers: top, left, bottom, right, inclusive.
constexpr std::size_t kRectSize = 16;

/// The last coordinate a portion covers from its first one over an extent of either sign,
/// worked out in 64 bits: any 32-bit point and extent may be stored, and an edge past the
/// 32-bit range is answered at the range's end.
std::int32_t FarEdge(std::int32_t from, std::int32_t extent)
{
    const std::int64_t edge = std::int64_t{from} + std::abs(std::int64_t{extent}) - 1;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        edge, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

/// The screen side's area kinds and the parameters that choose among them.
constexpr std::int64_t kAreaWholeDesktop = 0;
constexpr std::uint16_t kParamAreaKind = 150;
constexpr std::uint16_t kParamMonitor = 151;
constexpr std::uint16_t kParamMode = 135;
constexpr std::uint16_t kParamTabletAreaKind = 149;
constexpr std::uint16_t kParamProportions = 152;
constexpr std::uint16_t kParamLayout = 126;

/// The value of a plain parameter of node as the driver holds it now: the user's, else the
/// profile's, else zeros.
std::string Current(const SSettingsNode& node, ENodeKind kind, std::uint16_t parameter)
{
    if (const std::string* current = node.FindCurrent(parameter, 0))
        return *current;
    const SParamSpec* paramSpec = CParameterSchema::Find(kind, parameter);
    return paramSpec != nullptr ? UValueBytes::Zero(*paramSpec) : std::string();
}

bool InRange(std::int64_t value, std::int64_t low, std::int64_t high)
{
    return value >= low && value <= high;
}
} // namespace

OSErr16 CMappingRequests::Rectangle(const SStoreRequest& request)
{
    if (!request.IsGet())
        return request.ReadOnly(0);
    if (request.value.size() != kRectSize)
        return kErrMalformed;
    // The rectangle of the portion: from the first point over the extent, inclusive.
    const SSettingsNode& side = request.Node();
    const bool screen = side.kind == ENodeKind::kMappingScreen;
    const SParamSpec* pointSpec =
        CParameterSchema::Find(side.kind, screen ? kParamScreenPoint : kParamTabletPoint);
    const SParamSpec* extentSpec =
        CParameterSchema::Find(side.kind, screen ? kParamScreenExtent : kParamTabletExtent);
    auto valueOf = [&](const SParamSpec* paramSpec)
    {
        const std::string* bytes = side.FindCurrent(paramSpec->parameter, 0);
        return bytes != nullptr ? *bytes : UValueBytes::Zero(*paramSpec);
    };
    if (screen)
    {
        // A display chosen: the tool maps to that display's screen, whatever the portion. The
        // display toggle of a real tablet's buttons maps its tools elsewhere for now: the
        // picture shows where they go.
        const SDisplayProfile* shown = nullptr;
        const std::size_t tablet = request.target.tabletIndex;
        const auto& displays = request.store.Profile().displays;
        const std::int64_t kind = UValueBytes::ToInteger(Current(side, side.kind, kParamAreaKind));
        const std::int64_t monitor =
            UValueBytes::ToInteger(Current(side, side.kind, kParamMonitor));
        if (tablet < request.store.Profile().tablets.size() &&
            request.store.Runtime(tablet).toggledScreen)
            shown = &*request.store.Runtime(tablet).toggledScreen;
        else if (kind != kAreaWholeDesktop &&
                 InRange(monitor, 1, static_cast<std::int64_t>(displays.size())))
            shown = &displays[static_cast<std::size_t>(monitor - 1)];
        if (shown != nullptr)
        {
            const SDisplayProfile& d = *shown;
            const std::string rect =
                UValueBytes::Int32s({d.y, d.x, FarEdge(d.y, d.height), FarEdge(d.x, d.width)});
            std::memcpy(request.value.data(), rect.data(), kRectSize);
            return kNoErr;
        }
    }
    const std::string point = valueOf(pointSpec);
    const std::string extent = valueOf(extentSpec);
    const std::int32_t left = UValueBytes::Int32At(point, 0);
    const std::int32_t top = UValueBytes::Int32At(point, 1);
    const std::string rect =
        UValueBytes::Int32s({top, left, FarEdge(top, UValueBytes::Int32At(extent, 1)),
                             FarEdge(left, UValueBytes::Int32At(extent, 0))});
    std::memcpy(request.value.data(), rect.data(), kRectSize);
    return kNoErr;
}

OSErr16 CMappingRequests::DeleteSet(CSettingsStore& store, const SRequestTarget& target)
{
    SSettingsNode* set = target.node;
    if (set->kind != ENodeKind::kMappingSet || target.owner == nullptr)
        return kErrNotSupported;
    auto& sets = target.owner->entries;
    sets.erase(std::find_if(sets.begin(), sets.end(),
                            [&](const auto& held) { return held.get() == set; }));
    store.MarkChanged();
    return kNoErr;
}

OSErr16 CMappingRequests::CheckSet(const SStoreRequest& request, const SParamSpec& paramSpec)
{
    const SSettingsNode& node = request.Node();
    const ENodeKind kind = node.kind;
    if (kind != ENodeKind::kMappingScreen && kind != ENodeKind::kMappingSide &&
        kind != ENodeKind::kMappingSet)
        return kNoErr;
    std::string incoming;
    if (!UValueBytes::FromWire(paramSpec, request.value, incoming))
        return kNoErr; // the plain value's own handling refuses it
    const std::int64_t number =
        paramSpec.format == EValueFormat::kUnsigned ? UValueBytes::ToInteger(incoming) : 0;
    bool good = true;
    if (kind == ENodeKind::kMappingScreen)
    {
        switch (paramSpec.parameter)
        {
        case kParamMode:
        case kParamAreaKind:
            good = InRange(number, 0, 1);
            break;
        case kParamMonitor:
            good = InRange(number, 0,
                           static_cast<std::int64_t>(request.store.Profile().displays.size()));
            break;
        default:
            break;
        }
    }
    else if (kind == ENodeKind::kMappingSet)
        good = paramSpec.parameter != kParamLayout || InRange(number, 1, 3);
    else
    {
        switch (paramSpec.parameter)
        {
        case kParamTabletAreaKind:
            good = InRange(number, 0, 1);
            break;
        case kParamProportions:
            good = InRange(number, 1, 2);
            break;
        default:
            break;
        }
    }
    return good ? kNoErr : kErrBadRequest;
}
