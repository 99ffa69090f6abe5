// The values pop-up menus, their entries and controls sets answer by name.
#include "driver/CFunctionSetRequests.h"

#include "driver/CSettingsStore.h"
#include "driver/CTreeBuilder.h"
#include "driver/EDriverParameter.h"
#include "driver/UValueBytes.h"
#include "link/ECommand.h"

#include <algorithm>

namespace
{
constexpr std::int64_t kEntryEmpty = 6; ///< the function of an entry that does nothing

// Counts an entry list together with every entry nested below each of its entries, so an entry
// that holds a submenu adds its whole subtree; an empty list counts 0.
std::size_t EntriesBelow(const SSettingsNode& node)
{
    std::size_t count = node.entries.size();
    for (const auto& entry : node.entries)
        count += EntriesBelow(*entry);
    return count;
}

/// The entries of every pop-up menu of a tablet, at every level.
std::size_t EntriesOf(const SSettingsNode& tablet)
{
    std::size_t count = 0;
    for (const auto& menu : tablet.popupMenus)
        count += EntriesBelow(*menu);
    return count;
}
} // namespace

OSErr16 CFunctionSetRequests::AppId(const SStoreRequest& request)
{
    return request.Identity(request.Node().appId);
}

OSErr16 CFunctionSetRequests::EntryCount(const SStoreRequest& request)
{
    return request.ReadOnly(static_cast<std::int64_t>(request.Node().entries.size()));
}

OSErr16 CFunctionSetRequests::AddEntry(const SStoreRequest& request)
{
    auto& entries = request.Node().entries;
    if (request.command == kCmdCreate)
    {
        if (entries.size() >= kMaxEntries)
            return kErrNotSupported;
        // The new entry's values are reached by the path of its list, a segment for the entry
        // and one for the value: an entry no path can reach is not made.
        if (request.target.pathDepth - 1 + 2 > kMaxKeySegments)
            return kErrNotSupported;
        // The per-list limit is checked first; this one counts every entry of every menu of the
        // tablet, at every level, against the store's limit, and is skipped when the path passed
        // through no tablet.
        if (request.target.tablet != nullptr &&
            EntriesOf(*request.target.tablet) >= CSettingsStore::kMaxPopupEntries)
            return kErrNoMemory;
        auto entry = std::make_unique<SSettingsNode>(ENodeKind::kPopupEntry);
        entry->SetUser(kParamEntryFunction, 0, UValueBytes::Integer(kEntryEmpty, 4));
        entries.push_back(std::move(entry));
        request.store.MarkChanged();
        // The entry is appended, so its index is the old count: a list that held 3 entries answers
        // 3.
        return request.AnswerIndex(entries.size() - 1);
    }
    if (request.command == kCmdDelete)
    {
        // The selector is the entry's index; erasing shifts every later entry down by one, so an
        // index answered earlier by create may afterwards name another entry.
        if (request.key.selector >= entries.size())
            return kErrNotFound;
        entries.erase(entries.begin() + request.key.selector);
        request.store.MarkChanged();
        return kNoErr;
    }
    return kErrNotSupported;
}

OSErr16 CFunctionSetRequests::MoveEntry(const SStoreRequest& request)
{
    auto& entries = request.Node().entries;
    if (!request.IsSet())
        return kErrNotSupported;
    // Only a 2-byte value is taken as the destination index.
    if (request.value.size() != 2)
        return kErrMalformed;
    const std::uint32_t from = request.key.selector;
    if (from >= entries.size())
        return kErrNotFound;
    // The destination is clamped to the last index: with 5 entries, a write of 9 moves the entry
    // to index 4.
    const std::size_t to = std::min<std::size_t>(static_cast<std::size_t>(request.ValueAsInteger()),
                                                 entries.size() - 1);
    // The entry comes out before it goes back in, so the destination counts positions in the
    // shortened list: moving 0 to 2 in [A, B, C] gives [B, C] and then [B, C, A].
    auto moved = std::move(entries[from]);
    entries.erase(entries.begin() + from);
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
    request.store.MarkChanged();
    return kNoErr;
}

OSErr16 CFunctionSetRequests::Restore(const SStoreRequest& request)
{
    SSettingsNode& menu = request.Node();
    if (!request.IsSet() || menu.kind != ENodeKind::kPopupMenu)
        return kErrNotSupported;
    const SDeviceProfile& profile = request.store.Profile();
    if (request.target.tabletIndex >= profile.tablets.size())
        return kErrNotFound;
    // The entries are rebuilt from the profile's menu for the tablet the path went through, and
    // the menu's own user values are dropped so that they fall back to the profile's.
    CTreeBuilder(profile).BuildPopupEntries(profile.tablets[request.target.tabletIndex].popupMenu,
                                            menu);
    menu.userValues.clear();
    request.store.MarkChanged();
    return kNoErr;
}

OSErr16 CFunctionSetRequests::AreaCount(const SStoreRequest& request)
{
    return request.ReadOnly(static_cast<std::int64_t>(request.Node().children.size()));
}

OSErr16 CFunctionSetRequests::PerformEntry(const SStoreRequest& request)
{
    if (!request.IsSet())
        return kErrNotSupported;
    // Only a set with no data performs the entry; the store does the work and its result is the
    // answer.
    if (!request.value.empty())
        return kErrMalformed;
    return request.store.PerformMenuEntry(request.target.tabletIndex, request.Node());
}
