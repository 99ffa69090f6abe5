// The values the application list and each application answer by name.
#include "driver/CApplicationRequests.h"

#include "driver/CSettingsStore.h"
#include "driver/CToolRecordRequests.h"
#include "driver/EDriverParameter.h"
#include "link/ECommand.h"

#include <algorithm>

// Answers requests on the application list and on single applications from the settings store,
// each taking an SStoreRequest. Add routes a create or delete command, and any other command gets
// kErrNotSupported. Create appends an empty application node and answers its index. Delete removes
// the node at the selector. When no other application keeps the removed identifier, Delete also
// clears that identifier's tool records, popup menus, control sets and mapping entries from every
// tablet.
OSErr16 CApplicationRequests::Count(const SStoreRequest& request)
{
    return request.ReadOnly(static_cast<std::int64_t>(request.Node().entries.size()));
}

OSErr16 CApplicationRequests::Add(const SStoreRequest& request)
{
    if (request.command == kCmdCreate)
        return Create(request);
    if (request.command == kCmdDelete)
        return Delete(request.store, request.key.selector);
    return kErrNotSupported;
}

OSErr16 CApplicationRequests::AppId(const SStoreRequest& request)
{
    return request.Identity(request.Node().appId);
}

OSErr16 CApplicationRequests::Create(const SStoreRequest& request)
{
    // A create must carry at least two value bytes before anything changes.
    if (request.value.size() < 2)
        return kErrMalformed;
    SSettingsNode& apps = request.store.Applications();
    if (apps.entries.size() >= CSettingsStore::kMaxApplications)
        return kErrNoMemory;
    apps.entries.push_back(std::make_unique<SSettingsNode>(ENodeKind::kApplication));
    request.store.MarkChanged();
    // The new node is last, so with three applications the answer is index 3.
    return request.AnswerIndex(apps.entries.size() - 1);
}

OSErr16 CApplicationRequests::Delete(CSettingsStore& store, std::uint32_t index)
{
    SSettingsNode& apps = store.Applications();
    if (index >= apps.entries.size())
        return kErrNotFound;
    // The identifier is read before erase, while the node still exists.
    const std::uint32_t appId = apps.entries[index]->appId;
    apps.entries.erase(apps.entries.begin() + index);
    store.MarkChanged();
    auto sameApp = [&](const auto& node) { return node->appId == appId; };
    // A zero identifier, or one that another application still has, leaves the tablets' settings
    // in place. Only the last holder of an identifier triggers the sweep below.
    if (appId == 0 || std::any_of(apps.entries.begin(), apps.entries.end(), sameApp))
        return kNoErr;
    // Nothing may keep settings for an application the driver no longer knows.
    for (auto& tablet : store.Root().entries)
    {
        // Records already marked gone are skipped, so each live record is deleted through
        // CToolRecordRequests once.
        for (auto& record : tablet->entries)
            if (!record->gone && record->appId == appId)
                CToolRecordRequests::Delete(store, *tablet, *record);
        std::erase_if(tablet->popupMenus, sameApp);
        std::erase_if(tablet->controlsSets, sameApp);
        if (SSettingsNode* mappings = tablet->FindChild(kParamMapping, 0, kAddrByIndex))
            std::erase_if(mappings->entries, sameApp);
    }
    return kNoErr;
}
