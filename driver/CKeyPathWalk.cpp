// The walk from a request's key path to the object of the settings tree it names.
#include "driver/CKeyPathWalk.h"

#include "driver/CSettingsStore.h"
#include "driver/CTreeBuilder.h"
#include "driver/EDriverParameter.h"
#include "driver/UValueBytes.h"
#include "link/ECommand.h"

#include <algorithm>

namespace
{
using NodeList = std::vector<std::unique_ptr<SSettingsNode>>;

// An index past the end gives null, which step turns into not found.
SSettingsNode* AtIndex(NodeList& list, std::uint32_t index)
{
    return index < list.size() ? list[index].get() : nullptr;
}

// The selector of a by-kind segment is matched against each node's application identifier; the
// first match wins.
SSettingsNode* FindByApp(const NodeList& list, std::uint32_t appId)
{
    for (const auto& node : list)
        if (node->appId == appId)
            return node.get();
    return nullptr;
}

/// (4, device, by kind), (4, serial, by kind): the tool's record for every application, found
/// by serial identifier; else its record for any application.
SSettingsNode* RecordBySerial(NodeList& records, std::uint32_t serial)
{
    // Gone records are skipped. The first live match is kept until a match with application 0
    // turns up, and a later match with application 0 never replaces an earlier one: for [serial 7
    // app 3, serial 7 app 0] the second is chosen.
    SSettingsNode* found = nullptr;
    for (auto& record : records)
        if (!record->gone && record->serial == serial &&
            (found == nullptr || (record->appId == 0 && found->appId != 0)))
            found = record.get();
    return found;
}

/// A pen's eraser part is there only while the record's eraser code (205) is 0; 2 means the pen
/// has none (or its user said so).
constexpr std::uint16_t kParamEraserCode = 205;
constexpr std::uint32_t kEraserPart = 4;

bool EraserIsOff(const SSettingsNode& record)
{
    // A record with no current eraser code counts as having no eraser, as does any code other than
    // 0.
    const std::string* code = record.FindCurrent(kParamEraserCode, 0);
    return code == nullptr || UValueBytes::ToInteger(*code) != 0;
}

/// (5, app, by id), (2 or 3, 0), (5, 0), (19 or 136, serial, by id), (19 or 136, n).
bool IsMappingSetPath(const OBJECT_KEY* keys, std::uint16_t count)
{
    // The first segment has already been matched by the caller. The fourth and fifth segments must
    // share a parameter, and the fourth must address by identifier, because its selector is read
    // as the serial and the fifth's as the tool number.
    return count >= 5 &&
           (keys[1].parameter == kMappingSetOfRecord || keys[1].parameter == kMappingSetExact) &&
           keys[2].parameter == kParamMappingApp &&
           (keys[3].parameter == kParamMappingTool || keys[3].parameter == kParamMappingDelete) &&
           keys[4].parameter == keys[3].parameter && keys[3].mode == kAddrByID;
}
} // namespace

OSErr16 CKeyPathWalk::Resolve(std::uint32_t command, const OBJECT_KEY* keys, std::uint16_t count,
                              SRequestTarget& target)
{
    // Each walk starts at the root. Tablet, owner and index are left in target by earlier steps
    // for the later ones to use.
    target.node = &mStore.Root();
    std::uint16_t at = 0;
    while (at < count)
    {
        std::uint16_t consumed = 0;
        const OSErr16 result = Descend(command, target, keys + at, count - at, consumed);
        if (result != kNoErr)
            return result;
        // Descend consumed nothing, so the remaining segments name a value of the node reached.
        if (consumed == 0)
            break;
        at += consumed;
    }
    target.rest = keys + at;
    target.restCount = static_cast<std::uint16_t>(count - at);
    // The depth is the whole path, however far the walk got: for a tablet, a record and a value
    // name, 2 segments are consumed, 1 is left in the rest, and the depth is 3.
    target.pathDepth = static_cast<std::uint16_t>(count);
    return kNoErr;
}

OSErr16 CKeyPathWalk::Descend(std::uint32_t command, SRequestTarget& target, const OBJECT_KEY* keys,
                              std::uint16_t count, std::uint16_t& consumed)
{
    SSettingsNode& node = *target.node;
    const OBJECT_KEY& key = keys[0];
    consumed = 0;
    if (count == 1 && node.kind != ENodeKind::kMappingContainer)
        return kNoErr; // the last segment names a value, not an object
    // A node marked gone stays in its list but ends any walk through it with not found.
    if (node.gone)
        return kErrNotFound;

    // Owner defaults to null, so only steps into a list record the list's holder; deleting a
    // mapping set relies on that owner.
    auto step = [&](SSettingsNode* next, std::uint16_t segments, SSettingsNode* owner = nullptr)
    {
        if (next == nullptr)
            return kErrNotFound;
        target.owner = owner;
        target.node = next;
        consumed = segments;
        return kNoErr;
    };

    switch (node.kind)
    {
    case ENodeKind::kRoot:
        if (key.parameter == kParamTablet && key.mode == kAddrByIndex)
        {
            // The tablet and its index are recorded before the null check, and later steps
            // (mapping sets, menu restore) read them.
            SSettingsNode* tablet = AtIndex(node.entries, key.selector);
            target.tablet = tablet;
            target.tabletIndex = key.selector;
            return step(tablet, 1, &node);
        }
        // Only a mapping container can see its last segment here, so count is at least 2 and
        // keys[1] exists; the pair is taken as one step of 2 segments.
        if (key.parameter == kParamDriver && key.selector == 0 && keys[1].parameter == kParamSystem)
            return step(node.FindChild(kParamSystem, keys[1].selector, keys[1].mode), 2);
        break;
    case ENodeKind::kAppContainer:
        if (key.parameter == kParamApplication && key.mode == kAddrByIndex)
            return step(AtIndex(node.entries, key.selector), 1, &node);
        break;
    case ENodeKind::kTablet:
        if (key.parameter == kParamRecord)
        {
            if (key.mode == kAddrByIndex)
                return step(AtIndex(node.entries, key.selector), 1, &node);
            // A by-kind record segment is paired with a second record segment whose selector is
            // the serial identifier.
            if (key.mode == kAddrByKind && keys[1].parameter == kParamRecord)
                return step(RecordBySerial(node.entries, keys[1].selector), 2, &node);
            return kErrNotFound;
        }
        if (key.parameter == kParamPopup || key.parameter == kParamControls)
        {
            auto& list = key.parameter == kParamPopup ? node.popupMenus : node.controlsSets;
            if (key.mode == kAddrByIndex)
                return step(AtIndex(list, key.selector), 1, &node);
            // A by-kind menu or controls segment carries an application identifier; other modes
            // fall through to the fixed-child lookup.
            if (key.mode == kAddrByKind)
                return step(FindByApp(list, key.selector), 1, &node);
        }
        break;
    case ENodeKind::kPopupMenu:
    case ENodeKind::kPopupEntry:
        if (key.parameter == kParamEntry && key.mode == kAddrByIndex)
            return step(AtIndex(node.entries, key.selector), 1, &node);
        break;
    case ENodeKind::kControlsSet:
        if (key.parameter == kParamArea && key.mode == kAddrByIndex)
            return step(AtIndex(node.entries, key.selector), 1, &node);
        break;
    case ENodeKind::kControlGroup:
        // A part segment of a ring area goes to its single ring with no owner, so that ring is not
        // deleted as a list entry.
        if (key.parameter == kParamPart && node.position == kGroupRing && !node.children.empty())
            return step(node.children.front().get(), 1); // a ring area holds one ring
        break;
    case ENodeKind::kMappingContainer:
        // A pair of mode-5 segments names the mapping set of the tablet's current tool, as the
        // store finds it.
        if (key.parameter == kParamMappingApp && key.mode == kAddrMode5 && count >= 2 &&
            keys[1].parameter == kParamMappingTool && keys[1].mode == kAddrMode5)
            return step(mStore.MappingSetOfCurrentTool(*target.tablet, target.tabletIndex), 2,
                        &node);
        if (key.parameter == kParamMappingApp && key.mode == kAddrByID)
        {
            if (!IsMappingSetPath(keys, count))
                return kErrNotFound;
            const OSErr16 result = FindMappingSet(command, target, key.selector, keys[3].selector,
                                                  static_cast<std::uint16_t>(keys[4].selector),
                                                  keys[1].parameter == kMappingSetExact);
            // All 5 segments of the mapping-set path are taken at once; on an error the count is
            // not used.
            consumed = 5;
            return result;
        }
        // In a mapping container the last segment names a value, unless it addressed a set above.
        if (count == 1)
            return kNoErr;
        break;
    default:
        break;
    }
    // With the eraser off, the walk stops at the record and the part segment stays in the rest.
    if (node.kind == ENodeKind::kPenRecord && key.parameter == kParamPart &&
        key.selector == kEraserPart && EraserIsOff(node))
        return kNoErr; // no eraser: the segment names no object
    // Every other segment selects a fixed child, if there is one.
    if (SSettingsNode* child = node.FindChild(key.parameter, key.selector, key.mode))
        return step(child, 1);
    // No matching child: the walk stops here and the remaining segments are left in the rest.
    return kNoErr;
}

OSErr16 CKeyPathWalk::FindMappingSet(std::uint32_t command, SRequestTarget& target,
                                     std::uint32_t appId, std::uint32_t serial,
                                     std::uint16_t toolNumber, bool exact)
{
    SSettingsNode& container = *target.node;
    // The owner is set before the search, so a set found here can be deleted from the container.
    target.owner = &container;
    for (auto& set : container.entries)
        if (set->appId == appId && set->serial == serial && set->toolNumber == toolNumber)
        {
            target.node = set.get();
            return kNoErr;
        }
    // A write to the mapping of a record whose set was deleted makes the set again.
    if (exact || command != kCmdSet || target.tablet == nullptr)
        return kErrNotFound;
    // A set is made again only when a live record with the same application, serial and tool still
    // exists.
    const bool hasRecord = std::any_of(target.tablet->entries.begin(), target.tablet->entries.end(),
                                       [&](const auto& r) {
                                           return !r->gone && r->appId == appId &&
                                                  r->serial == serial &&
                                                  r->toolNumber == toolNumber;
                                       });
    const SDeviceProfile& profile = mStore.Profile();
    if (!hasRecord || target.tabletIndex >= profile.tablets.size())
        return kErrNotFound;
    // The new set is built from the profile's tablet, appended at the end of the container, and
    // marks the store changed.
    container.entries.push_back(CTreeBuilder(profile).BuildMappingSet(
        profile.tablets[target.tabletIndex], appId, serial, toolNumber));
    target.node = container.entries.back().get();
    mStore.MarkChanged();
    return kNoErr;
}
