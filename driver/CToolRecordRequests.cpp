// The values a tool record answers by name, and the making and removal of records.
#include "driver/CToolRecordRequests.h"

#include "driver/CParameterSchema.h"
#include "driver/CSettingsStore.h"
#include "driver/CTreeBuilder.h"
#include "driver/EDriverParameter.h"
#include "driver/UValueBytes.h"

#include <algorithm>

namespace
{
/// The creation value: tool type (2 bytes), tool number (2), serial (4), application (4).
constexpr std::size_t kCreationSize = 12;
} // namespace

OSErr16 CToolRecordRequests::Identity(const SStoreRequest& request)
{
    const SSettingsNode& record = request.Node();
    std::uint32_t field = 0;
    switch (request.key.parameter)
    {
    case kParamToolType:
        field = record.toolType;
        break;
    case kParamToolSerial:
        field = record.serial;
        break;
    case kParamToolNumber:
        field = record.toolNumber;
        break;
    // Any parameter not matched above answers the record's application identifier.
    default:
        field = record.appId;
        break;
    }
    const SParamSpec* paramSpec = CParameterSchema::Find(record.kind, request.key.parameter);
    // Only gets are size-checked, against the size the schema gives this parameter for the
    // record's kind.
    if (request.IsGet() && !UValueBytes::WireSizeFits(*paramSpec, request.value.size()))
        return kErrMalformed;
    // The answer is a field of the node itself, not a stored value.
    return request.ReadOnly(field);
}

OSErr16 CToolRecordRequests::Presence(const SStoreRequest& request)
{
    // Deletion goes through Delete with the owning tablet, so the record's mapping set is removed
    // too.
    return request.Presence([&] { Delete(request.store, *request.target.owner, request.Node()); });
}

OSErr16 CToolRecordRequests::Create(const SStoreRequest& request)
{
    // Fields are read at byte offsets 0, 2, 4 and 8. The record's index is later written back over
    // the first two bytes.
    const std::span<std::uint8_t> value = request.value;
    if (value.size() != kCreationSize)
        return kErrMalformed;
    SSettingsNode& tablet = request.Node();
    const auto toolType =
        static_cast<std::uint16_t>(SStoreRequest::ReadInteger(value.subspan(0, 2)));
    const auto toolNumber =
        static_cast<std::uint16_t>(SStoreRequest::ReadInteger(value.subspan(2, 2)));
    const auto serial = static_cast<std::uint32_t>(SStoreRequest::ReadInteger(value.subspan(4, 4)));
    const auto appId = static_cast<std::uint32_t>(SStoreRequest::ReadInteger(value.subspan(8, 4)));

    SSettingsNode* templateRecord = nullptr;
    for (std::size_t i = 0; i < tablet.entries.size(); ++i)
    {
        SSettingsNode& record = *tablet.entries[i];
        // Gone records are skipped, so a deleted record is never answered again or copied.
        if (record.gone || record.toolType != toolType || record.serial != serial)
            continue;
        if (record.appId == appId && record.toolNumber == toolNumber)
            return SStoreRequest::WriteInteger(value.first(2),
                                               static_cast<std::int64_t>(i)); // already there
        // The first live record of this tool is the fallback template. Any record for all
        // applications replaces it, and the last such record wins.
        if (templateRecord == nullptr || record.appId == 0)
            templateRecord = &record;
    }
    if (templateRecord == nullptr)
        return kErrNotFound; // no such tool on this tablet
    CSettingsStore& store = request.store;
    const auto& apps = store.Applications().entries;
    // Application 0 needs no entry in the application list.
    if (appId != 0 && std::none_of(apps.begin(), apps.end(),
                                   [&](const auto& app) { return app->appId == appId; }))
        return kErrNotFound; // no such application
    // This bound counts gone records too, because their indexes stay taken; repeated creates and
    // deletes reach it even when few records are live.
    if (tablet.entries.size() >= CSettingsStore::kMaxRecordIndexes)
        return kErrNotSupported;
    // Only live records count toward the record limit.
    if (std::count_if(tablet.entries.begin(), tablet.entries.end(),
                      [](const auto& held) { return !held->gone; }) >=
        static_cast<std::ptrdiff_t>(CSettingsStore::kMaxRecords))
        return kErrNoMemory;

    // A new application's record starts out as the tool's record for all applications.
    auto record = templateRecord->Clone();
    // The template's tool number is saved before it is overwritten, because it is needed below to
    // find the template's mapping set.
    const std::uint16_t templateNumber = record->toolNumber;
    record->appId = appId;
    record->toolNumber = toolNumber;
    tablet.entries.push_back(std::move(record));
    if (SSettingsNode* mappings = tablet.FindChild(kParamMapping, 0, kAddrByIndex))
    {
        SSettingsNode* source = nullptr;
        SSettingsNode* existing = nullptr;
        for (auto& set : mappings->entries)
        {
            if (set->serial != serial)
                continue;
            // If a mapping set for this application, serial and tool number already exists, no new
            // one is added.
            if (set->appId == appId && set->toolNumber == toolNumber)
                existing = set.get();
            if (set->appId == templateRecord->appId && set->toolNumber == templateNumber)
                source = set.get();
        }
        const SDeviceProfile& profile = store.Profile();
        const std::size_t tabletIndex = request.target.tabletIndex;
        // When the tablet index lies outside the device profile, the new record gets no mapping
        // set of its own.
        if (existing == nullptr && tabletIndex < profile.tablets.size())
        {
            // Cloning keeps the template's mapping; otherwise a fresh set comes from the profile.
            // The identity fields are overwritten in both cases.
            auto set = source != nullptr
                           ? source->Clone()
                           : CTreeBuilder(profile).BuildMappingSet(profile.tablets[tabletIndex],
                                                                   appId, serial, toolNumber);
            set->appId = appId;
            set->toolNumber = toolNumber;
            mappings->entries.push_back(std::move(set));
        }
    }
    store.MarkChanged();
    // The new record is last, so its index is the entry count minus one.
    return SStoreRequest::WriteInteger(value.first(2),
                                       static_cast<std::int64_t>(tablet.entries.size() - 1));
}

void CToolRecordRequests::Delete(CSettingsStore& store, SSettingsNode& tablet,
                                 SSettingsNode& record)
{
    // The node stays in the tablet's list with its type, serial, tool number and application
    // intact; only its values and children are dropped.
    record.gone = true;
    record.userValues.clear();
    record.profileValues.clear();
    record.children.clear();
    if (SSettingsNode* mappings = tablet.FindChild(kParamMapping, 0, kAddrByIndex))
        if (record.appId != 0)
            std::erase_if(mappings->entries,
                          [&](const auto& set)
                          {
                              return set->appId == record.appId && set->serial == record.serial &&
                                     set->toolNumber == record.toolNumber;
                          });
    store.MarkChanged();
}
