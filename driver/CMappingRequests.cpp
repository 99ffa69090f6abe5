// The values mapping sets and their sides answer by name.
#include "driver/CMappingRequests.h"

#include "driver/CParameterSchema.h"
#include "driver/CSettingsStore.h"
#include "driver/EDriverParameter.h"
#include "driver/UValueBytes.h"

#include <algorithm>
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
        const std::string* bytes = side.FindUser(paramSpec->parameter, 0);
        if (bytes == nullptr)
            bytes = side.FindProfile(paramSpec->parameter, 0);
        return bytes != nullptr ? *bytes : UValueBytes::Zero(*paramSpec);
    };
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
