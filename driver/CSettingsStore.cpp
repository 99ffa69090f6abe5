// The driver's settings tree and the requests along key paths that read and change it.
#include "driver/CSettingsStore.h"

#include "driver/CTreeBuilder.h"
#include "driver/UValueBytes.h"
#include "link/ECommand.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace
{
using UV = UValueBytes;

// Parameters the store answers by name.
enum : std::uint16_t
{
    kParamTablet = 2,
    kParamBattery = 3,
    kParamRecord = 4,
    kParamMappingApp = 5,
    kParamJoystick = 6,
    kParamPopup = 7,
    kParamEntry = 8,
    kParamApplication = 9,
    kParamPart = 11,
    kParamMapping = 12,
    kParamOptions = 14,
    kParamSystem = 16,
    kParamApplications = 18,
    kParamMappingTool = 19,
    kParamTabletSide = 20,
    kParamScreenSide = 21,
    kParamControls = 23,
    kParamArea = 24,
    kParamCount = 28,
    kParamToolType = 115,
    kParamAppId = 116,
    kParamSave = 102,
    kParamMovePopupEntry = 112,
    kParamPopupCount = 146,
    kParamMappingDelete = 136,
    kParamAddApplication = 142,
    kParamAddPopupMenu = 157,
    kParamAddControls = 158,
    kParamAddPopupEntry = 159,
    kParamReadingRaw = 168,
    kParamPresence = 172,
    kParamAddRecord = 173,
    kParamReadingProcessed = 190,
    kParamRunning = 193,
    kParamRestorePopup = 198,
    kParamCurrentTablet = 202,
    kParamCurrentRecord = 203,
    kParamVersion = 219,
    kParamDisplayName = 222,
    kParamTabletModel = 124,
    kParamCalibrationProgress = 227,
    kParamScreenRect = 242,
    kParamTabletRect = 243,
    kParamReadingExtra = 246,
    kParamReadingSwitches = 247,
    kParamReadingProcessedExtra = 248,
    kParamAttachedCount = 251,
    kParamDisplayCount = 270,
};

// Selectors of the reading parameters: one field each; 0 is the whole reading.
enum : std::uint32_t
{
    kFieldWhole = 0,
    kFieldProximity = 1,
    kFieldRecord = 2,
    kFieldInProximity = 3,
    kFieldDevice = 4,
    kFieldSerial = 5,
    kFieldX = 6,
    kFieldY = 7,
    kFieldPressure = 8,
    kFieldTiltX = 9,
    kFieldTiltY = 10,
    kFieldZ = 11,
    kFieldRotation = 12,
    kFieldToolType = 13,
    kFieldSwitches = 18,
    kFieldSequence = 19,
    kFieldTool = 20,   ///< written by tabletctl: brings the profile's tool of that number in
    kFieldScript = 31, ///< written by tabletctl: 1 plays the script again, 0 holds the tool
};
constexpr std::size_t kWholeReadingFields = 13;
constexpr std::size_t kWholeReadingSize = 4 * kWholeReadingFields;
constexpr std::uint16_t kNone16 = 0xFFFF;
// Calibration progress: past 100 after the first stage, past 200 when done.
constexpr double kCalibrationUnitsPerSecond = 60;
constexpr std::int64_t kCalibrationDone = 202;

bool IsIntegerSize(std::size_t size)
{
    return size == 1 || size == 2 || size == 4 || size == 8;
}

OSErr16 WriteInteger(std::span<std::uint8_t> out, std::int64_t value)
{
    if (!IsIntegerSize(out.size()))
        return kErrMalformed;
    const std::string bytes = UV::Integer(value, out.size());
    std::memcpy(out.data(), bytes.data(), out.size());
    return kNoErr;
}

std::int64_t ReadInteger(std::span<const std::uint8_t> in)
{
    return UV::ToInteger(std::string_view(reinterpret_cast<const char*>(in.data()), in.size()));
}

std::size_t LiveCount(const std::vector<std::unique_ptr<SSettingsNode>>& list)
{
    return static_cast<std::size_t>(
        std::count_if(list.begin(), list.end(), [](const auto& node) { return !node->gone; }));
}

SSettingsNode* FindByApp(const std::vector<std::unique_ptr<SSettingsNode>>& list,
                         std::uint32_t appId)
{
    for (const auto& node : list)
        if (node->appId == appId)
            return node.get();
    return nullptr;
}

const SParamSpec kSpecU1{0, EValueFormat::kUnsigned, 1, kParamReadOnly | kParamNoDefault};
const SParamSpec kSpecU2{0, EValueFormat::kUnsigned, 2, kParamReadOnly | kParamNoDefault};
const SParamSpec kSpecU4{0, EValueFormat::kUnsigned, 4, kParamReadOnly | kParamNoDefault};
const SParamSpec kSpecS4{0, EValueFormat::kSigned, 4, kParamReadOnly | kParamNoDefault};
const SParamSpec kSpecU1W{0, EValueFormat::kUnsigned, 1, kParamNoDefault};
const SParamSpec kSpecU2W{0, EValueFormat::kUnsigned, 2, kParamNoDefault};
const SParamSpec kSpecU4W{0, EValueFormat::kUnsigned, 4, kParamNoDefault};
const SParamSpec kSpecVersion{0, EValueFormat::kVersion, 5, kParamReadOnly | kParamNoDefault};
const SParamSpec kSpecName{0, EValueFormat::kFlatString, 256, kParamReadOnly | kParamNoDefault};
const SParamSpec kSpecRect{0, EValueFormat::kInt32List, 16, kParamReadOnly | kParamNoDefault};
const SParamSpec kSpecReading{0, EValueFormat::kInt32List, kWholeReadingSize,
                              kParamReadOnly | kParamNoDefault};
const SParamSpec kSpecCreation{0, EValueFormat::kBytes, 12, kParamNoDefault};
const SParamSpec kSpecNone{0, EValueFormat::kBytes, 0, kParamNoDefault};
} // namespace

CSettingsStore::CSettingsStore(SDeviceProfile profile) : mProfile(std::move(profile))
{
    mpRoot = CTreeBuilder(mProfile).BuildRoot();
    mRuntime.resize(mProfile.tablets.size());
    for (std::size_t i = 0; i < mProfile.tablets.size(); ++i)
    {
        mRuntime[i].tool = CSimulatedTool(mProfile.tablets[i].script);
        mRuntime[i].tool.ResumeScript(0);
    }
    const auto start = std::chrono::steady_clock::now();
    mClock = [start]
    { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
}

CSettingsStore::~CSettingsStore() = default;

SSettingsNode* CSettingsStore::Tablet(std::size_t index) const
{
    return index < mpRoot->entries.size() ? mpRoot->entries[index].get() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// From a request to a target: the object the leading segments name, and the rest.

OSErr16 CSettingsStore::Execute(std::uint32_t command, const OBJECT_KEY* keys,
                                std::span<std::uint8_t> value)
{
    switch (command)
    {
    case kCmdGet:
    case kCmdSet:
    case kCmdCreate:
    case kCmdDelete:
    case kCmdGetDefault:
    case kCmdReserved7:
        break;
    default:
        return kErrNotSupported;
    }
    if (IsObjectKeyValid(keys) != kNoErr)
        return kErrMalformed;
    STarget target;
    const OSErr16 result = Resolve(command, keys, CountObjectKeys(keys), target);
    if (result != kNoErr)
        return result;
    return ExecuteOnNode(command, target, value);
}

OSErr16 CSettingsStore::Resolve(std::uint32_t command, const OBJECT_KEY* keys, std::uint16_t count,
                                STarget& target)
{
    target.node = mpRoot.get();
    std::uint16_t at = 0;
    while (at < count)
    {
        std::uint16_t consumed = 0;
        const OSErr16 result = Descend(command, target, keys + at, count - at, consumed);
        if (result != kNoErr)
            return result;
        if (consumed == 0)
            break;
        at += consumed;
    }
    target.rest = keys + at;
    target.restCount = static_cast<std::uint16_t>(count - at);
    return kNoErr;
}

OSErr16 CSettingsStore::Descend(std::uint32_t command, STarget& target, const OBJECT_KEY* keys,
                                std::uint16_t count, std::uint16_t& consumed)
{
    SSettingsNode& node = *target.node;
    const OBJECT_KEY& key = keys[0];
    consumed = 0;
    if (count == 1 && node.kind != ENodeKind::kMappingContainer)
        return kNoErr; // the last segment names a value, not an object
    if (node.gone)
        return kErrNotFound;

    auto step = [&](SSettingsNode* next, std::uint16_t segments, SSettingsNode* owner = nullptr)
    {
        if (next == nullptr)
            return kErrNotFound;
        target.owner = owner;
        target.node = next;
        consumed = segments;
        return kNoErr;
    };
    auto atIndex = [&](std::vector<std::unique_ptr<SSettingsNode>>& list, std::uint32_t index)
    { return index < list.size() ? list[index].get() : nullptr; };

    switch (node.kind)
    {
    case ENodeKind::kRoot:
        if (key.parameter == kParamTablet && key.mode == kAddrByIndex)
        {
            SSettingsNode* tablet = atIndex(node.entries, key.selector);
            target.tablet = tablet;
            target.tabletIndex = key.selector;
            return step(tablet, 1, &node);
        }
        if (key.parameter == 1 && key.selector == 0 && keys[1].parameter == kParamSystem)
            return step(node.FindChild(kParamSystem, keys[1].selector, keys[1].mode), 2);
        break;
    case ENodeKind::kAppContainer:
        if (key.parameter == kParamApplication && key.mode == kAddrByIndex)
            return step(atIndex(node.entries, key.selector), 1, &node);
        break;
    case ENodeKind::kTablet:
        if (key.parameter == kParamRecord)
        {
            if (key.mode == kAddrByIndex)
                return step(atIndex(node.entries, key.selector), 1, &node);
            if (key.mode == kAddrByKind && keys[1].parameter == kParamRecord)
            {
                // (4, device, by kind), (4, serial, by kind): the tool's record for every
                // application, found by serial identifier.
                SSettingsNode* found = nullptr;
                for (auto& record : node.entries)
                    if (!record->gone && record->serial == keys[1].selector &&
                        (found == nullptr || record->appId == 0) &&
                        (found == nullptr || found->appId != 0))
                        found = record.get();
                return step(found, 2, &node);
            }
            return kErrNotFound;
        }
        if (key.parameter == kParamPopup || key.parameter == kParamControls)
        {
            auto& list = key.parameter == kParamPopup ? node.popupMenus : node.controlsSets;
            if (key.mode == kAddrByIndex)
                return step(atIndex(list, key.selector), 1, &node);
            if (key.mode == kAddrByKind)
                return step(FindByApp(list, key.selector), 1, &node);
        }
        break;
    case ENodeKind::kPopupMenu:
    case ENodeKind::kPopupEntry:
        if (key.parameter == kParamEntry && key.mode == kAddrByIndex)
            return step(atIndex(node.entries, key.selector), 1, &node);
        break;
    case ENodeKind::kControlsSet:
        if (key.parameter == kParamArea && key.mode == kAddrByIndex)
            return step(atIndex(node.entries, key.selector), 1, &node);
        break;
    case ENodeKind::kControlGroup:
        if (key.parameter == kParamPart && node.position == 5 && !node.children.empty())
            return step(node.children.front().get(), 1); // a ring area holds one ring
        break;
    case ENodeKind::kMappingContainer:
        if (key.parameter == kParamMappingApp && key.mode == kAddrMode5 && count >= 2 &&
            keys[1].parameter == kParamMappingTool && keys[1].mode == kAddrMode5)
            return step(MappingSetOfCurrentTool(*target.tablet, target.tabletIndex), 2, &node);
        if (key.parameter == kParamMappingApp && key.mode == kAddrByID)
        {
            // (5, app, by id), (2 or 3, 0), (5, 0), (19 or 136, serial, by id), (19 or 136, n)
            if (count < 5 || (keys[1].parameter != 2 && keys[1].parameter != 3) ||
                keys[2].parameter != kParamMappingApp ||
                (keys[3].parameter != kParamMappingTool &&
                 keys[3].parameter != kParamMappingDelete) ||
                keys[4].parameter != keys[3].parameter || keys[3].mode != kAddrByID)
                return kErrNotFound;
            const OSErr16 result = FindMappingSet(command, target, key.selector, keys[3].selector,
                                                  static_cast<std::uint16_t>(keys[4].selector),
                                                  keys[1].parameter == 3);
            consumed = 5;
            return result;
        }
        if (count == 1)
            return kNoErr;
        break;
    default:
        break;
    }
    // Every other segment selects a fixed child, if there is one.
    if (SSettingsNode* child = node.FindChild(key.parameter, key.selector, key.mode))
        return step(child, 1);
    return kNoErr;
}

OSErr16 CSettingsStore::FindMappingSet(std::uint32_t command, STarget& target, std::uint32_t appId,
                                       std::uint32_t serial, std::uint16_t toolNumber, bool exact)
{
    SSettingsNode& container = *target.node;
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
    const bool hasRecord = std::any_of(target.tablet->entries.begin(), target.tablet->entries.end(),
                                       [&](const auto& r) {
                                           return !r->gone && r->appId == appId &&
                                                  r->serial == serial &&
                                                  r->toolNumber == toolNumber;
                                       });
    if (!hasRecord || target.tabletIndex >= mProfile.tablets.size())
        return kErrNotFound;
    container.entries.push_back(CTreeBuilder(mProfile).BuildMappingSet(
        mProfile.tablets[target.tabletIndex], appId, serial, toolNumber));
    target.node = container.entries.back().get();
    MarkChanged();
    return kNoErr;
}

// ---------------------------------------------------------------------------------------------
// Commands on a target.

OSErr16 CSettingsStore::ExecuteOnNode(std::uint32_t command, STarget& target,
                                      std::span<std::uint8_t> value)
{
    SSettingsNode& node = *target.node;
    if (target.restCount == 0)
    {
        // The path names an object itself: only a mapping set can be deleted that way.
        if (command == kCmdDelete && node.kind == ENodeKind::kMappingSet && target.owner != nullptr)
        {
            auto& sets = target.owner->entries;
            sets.erase(std::find_if(sets.begin(), sets.end(),
                                    [&](const auto& set) { return set.get() == &node; }));
            MarkChanged();
            return kNoErr;
        }
        if (command == kCmdReserved7)
            return Describe(target, OBJECT_KEY{}, value);
        return kErrNotSupported;
    }
    if (target.restCount == 2 && node.kind == ENodeKind::kTablet && !node.gone &&
        target.rest[0].parameter == kParamCount && target.rest[1].parameter == kParamPopup)
    {
        // (28, 9, by id), (7, 0): the number of pop-up menus, one per function set.
        if (command == kCmdReserved7)
            return Describe(target, target.rest[0], value);
        if (command != kCmdGet)
            return kErrNotSupported;
        return WriteInteger(value, static_cast<std::int64_t>(node.popupMenus.size()));
    }
    if (target.restCount != 1)
        return kErrNotFound;

    const OBJECT_KEY& key = target.rest[0];
    if (node.gone)
    {
        // A deleted tablet or record keeps its index; only its presence flag answers.
        if (key.parameter != kParamPresence)
            return kErrNotFound;
        if (command == kCmdGet)
            return WriteInteger(value, 0);
        if (command == kCmdSet && !value.empty() && ReadInteger(value) == 0)
            return kNoErr;
        return command == kCmdGetDefault ? kErrNotFound : kErrNotSupported;
    }
    if (command == kCmdReserved7)
        return Describe(target, key, value);

    bool handled = false;
    const OSErr16 result = ExecuteSpecial(command, target, key, value, handled);
    if (handled)
        return result;

    const SParamSpec* paramSpec = CParameterSchema::Find(node.kind, key.parameter);
    if (paramSpec == nullptr)
        return kErrNotFound;
    return ExecutePlain(command, node, *paramSpec, key.selector, value);
}

OSErr16 CSettingsStore::ExecutePlain(std::uint32_t command, SSettingsNode& node,
                                     const SParamSpec& paramSpec, std::uint32_t selector,
                                     std::span<std::uint8_t> value)
{
    const std::uint32_t stored = CParameterSchema::StoredSelector(paramSpec, selector);
    const std::string* profile = node.FindProfile(paramSpec.parameter, stored);
    const std::string* user = node.FindUser(paramSpec.parameter, stored);
    if (paramSpec.Has(kParamOptional) && profile == nullptr && user == nullptr)
        return kErrNotFound;
    const std::string zero = profile == nullptr ? UV::Zero(paramSpec) : std::string();
    const std::string& base = profile != nullptr ? *profile : zero;
    const std::string& current = user != nullptr ? *user : base;
    // A bit selector reads and writes one flag of the bit set at selector 0.
    const bool oneBit = paramSpec.Has(kParamBitSelector) && selector != 0;

    auto reply = [&](const std::string& bytes) -> OSErr16
    {
        if (!UV::WireSizeFits(paramSpec, value.size()))
            return kErrMalformed;
        if (oneBit)
            return WriteInteger(value, (UV::ToInteger(bytes) & selector) != 0 ? 1 : 0);
        UV::ToWire(paramSpec, bytes, value);
        return kNoErr;
    };

    switch (command)
    {
    case kCmdGet:
        return reply(current);
    case kCmdGetDefault:
        if (paramSpec.Has(kParamNoDefault))
            return kErrNotFound;
        return reply(base);
    case kCmdSet:
    {
        if (paramSpec.Has(kParamReadOnly))
            return kErrNotSupported;
        std::string incoming;
        if (!UV::FromWire(paramSpec, value, incoming))
            return kErrMalformed;
        if (oneBit)
        {
            std::int64_t bits = UV::ToInteger(current);
            bits =
                UV::ToInteger(incoming) != 0 ? (bits | selector) : (bits & ~std::int64_t{selector});
            incoming = UV::Integer(bits, paramSpec.size);
        }
        if (incoming != current)
        {
            if (incoming == base && !paramSpec.Has(kParamNoDefault))
                node.EraseUser(paramSpec.parameter, stored);
            else
                node.SetUser(paramSpec.parameter, stored, incoming);
            MarkChanged();
        }
        return reply(incoming);
    }
    default:
        return kErrNotSupported;
    }
}

OSErr16 CSettingsStore::ExecuteSpecial(std::uint32_t command, STarget& target,
                                       const OBJECT_KEY& key, std::span<std::uint8_t> value,
                                       bool& handled)
{
    SSettingsNode& node = *target.node;
    handled = true;
    const bool get = command == kCmdGet;
    auto readOnly = [&](std::int64_t number) -> OSErr16
    {
        if (get)
            return WriteInteger(value, number);
        return command == kCmdGetDefault ? kErrNotFound : kErrNotSupported;
    };
    // The identity of an object: a field of the object rather than a stored value.
    auto identity = [&](std::uint32_t& field, bool writable) -> OSErr16
    {
        if (command == kCmdSet && writable)
        {
            if (value.size() != 4)
                return kErrMalformed;
            const auto id = static_cast<std::uint32_t>(ReadInteger(value));
            if (id != field)
            {
                field = id;
                MarkChanged();
            }
            return kNoErr;
        }
        if (get && value.size() != 4)
            return kErrMalformed;
        return readOnly(field);
    };

    switch (node.kind)
    {
    case ENodeKind::kRoot:
        switch (key.parameter)
        {
        case kParamVersion:
            if (get)
            {
                if (value.size() != sizeof(FileVersion))
                    return kErrMalformed;
                std::memcpy(value.data(), &mProfile.driverVersion, sizeof(FileVersion));
                return kNoErr;
            }
            return readOnly(0);
        case kParamSave:
            if (!get)
                return readOnly(0);
            mSaveErrorNumber = mSaveHandler ? mSaveHandler() : 0;
            if (mSaveErrorNumber != 0)
                return kErrNotSaved;
            std::fill(value.begin(), value.end(), 0);
            return kNoErr;
        case kParamRunning:
            if (command == kCmdSet)
            {
                if (value.size() != 1)
                    return kErrMalformed;
                mPaneRunning = value[0] != 0;
                return kNoErr;
            }
            return readOnly(mPaneRunning ? 1 : 0);
        case kParamCount:
        case kParamAttachedCount:
            if (key.selector != kParamTablet)
                return kErrNotFound;
            return readOnly(static_cast<std::int64_t>(
                key.parameter == kParamCount ? node.entries.size() : LiveCount(node.entries)));
        case kParamCurrentTablet:
            if (get)
                return WriteInteger(value, CurrentTablet());
            if (command == kCmdSet)
            {
                if (!IsIntegerSize(value.size()))
                    return kErrMalformed;
                const std::int64_t index = ReadInteger(value);
                SSettingsNode* tablet = Tablet(static_cast<std::size_t>(index));
                if (tablet == nullptr || tablet->gone)
                    return kErrNotFound;
                node.SetUser(kParamCurrentTablet, 0, UV::Integer(index, 2));
                return kNoErr;
            }
            return readOnly(0);
        case kParamTabletModel:
        {
            SSettingsNode* tablet = Tablet(CurrentTablet());
            const std::string* model = tablet ? tablet->FindProfile(kParamTabletModel, 0) : nullptr;
            if (model == nullptr)
                return kErrNotFound;
            return readOnly(UV::ToInteger(*model));
        }
        default:
            break;
        }
        break;
    case ENodeKind::kSystem:
        if (key.parameter == kParamDisplayCount)
            return readOnly(static_cast<std::int64_t>(mProfile.displays.size()));
        if (key.parameter == kParamDisplayName)
        {
            if (key.selector == 0 || key.selector > mProfile.displays.size())
                return kErrNotFound;
            if (!get)
                return readOnly(0);
            if (value.size() != 256)
                return kErrMalformed;
            UV::ToWire(kSpecName, mProfile.displays[key.selector - 1].name, value);
            return kNoErr;
        }
        break;
    case ENodeKind::kAppContainer:
        if (key.parameter == kParamCount || key.parameter == kParamAttachedCount)
            return readOnly(static_cast<std::int64_t>(node.entries.size()));
        if (key.parameter == kParamAddApplication)
        {
            if (command == kCmdCreate)
                return CreateApplication(value);
            if (command == kCmdDelete)
                return DeleteApplication(key.selector);
            return kErrNotSupported;
        }
        break;
    case ENodeKind::kApplication:
        if (key.parameter == kParamAppId)
            return identity(node.appId, true);
        break;
    case ENodeKind::kPopupMenu:
    case ENodeKind::kPopupEntry:
        switch (key.parameter)
        {
        case kParamAppId:
            if (node.kind == ENodeKind::kPopupEntry)
                break;
            return identity(node.appId, true);
        case kParamPopupCount:
            return readOnly(static_cast<std::int64_t>(node.entries.size()));
        case kParamAddPopupEntry:
            if (command == kCmdCreate)
            {
                if (node.entries.size() >= 256)
                    return kErrNotSupported;
                auto entry = std::make_unique<SSettingsNode>(ENodeKind::kPopupEntry);
                entry->SetUser(41, 0, UV::Integer(6, 4)); // an empty entry
                node.entries.push_back(std::move(entry));
                MarkChanged();
                if (value.empty())
                    return kNoErr;
                std::fill(value.begin(), value.end(), 0);
                return WriteInteger(value.first(std::min<std::size_t>(value.size(), 2)),
                                    static_cast<std::int64_t>(node.entries.size() - 1));
            }
            if (command == kCmdDelete)
            {
                if (key.selector >= node.entries.size())
                    return kErrNotFound;
                node.entries.erase(node.entries.begin() + key.selector);
                MarkChanged();
                return kNoErr;
            }
            return kErrNotSupported;
        case kParamMovePopupEntry:
        {
            if (command != kCmdSet)
                return kErrNotSupported;
            if (value.size() != 2)
                return kErrMalformed;
            if (key.selector >= node.entries.size())
                return kErrNotFound;
            const std::size_t to = std::min<std::size_t>(
                static_cast<std::size_t>(ReadInteger(value)), node.entries.size() - 1);
            auto moved = std::move(node.entries[key.selector]);
            node.entries.erase(node.entries.begin() + key.selector);
            node.entries.insert(node.entries.begin() + static_cast<std::ptrdiff_t>(to),
                                std::move(moved));
            MarkChanged();
            return kNoErr;
        }
        case kParamRestorePopup:
        {
            if (command != kCmdSet || node.kind != ENodeKind::kPopupMenu)
                return kErrNotSupported;
            if (target.tabletIndex >= mProfile.tablets.size())
                return kErrNotFound;
            CTreeBuilder(mProfile).BuildPopupEntries(mProfile.tablets[target.tabletIndex].popupMenu,
                                                     node);
            node.userValues.clear();
            MarkChanged();
            return kNoErr;
        }
        default:
            break;
        }
        break;
    case ENodeKind::kControlsSet:
        if (key.parameter == kParamAppId)
            return identity(node.appId, true);
        if (key.parameter == kParamCount)
            return readOnly(static_cast<std::int64_t>(node.children.size()));
        if (key.parameter == kParamPopupCount)
            return readOnly(static_cast<std::int64_t>(node.entries.size()));
        break;
    case ENodeKind::kPenRecord:
    case ENodeKind::kPuckRecord:
    {
        std::uint32_t field = 0;
        switch (key.parameter)
        {
        case kParamToolType:
            field = node.toolType;
            break;
        case 38:
            field = node.serial;
            break;
        case 37:
            field = node.toolNumber;
            break;
        case kParamAppId:
            field = node.appId;
            break;
        case kParamPresence:
            if (command == kCmdSet)
            {
                if (value.size() != 1)
                    return kErrMalformed;
                if (value[0] == 0)
                    DeleteRecord(*target.owner, node);
                return kNoErr;
            }
            return readOnly(1);
        default:
            handled = false;
            return kNoErr;
        }
        const SParamSpec* paramSpec = CParameterSchema::Find(node.kind, key.parameter);
        if (get && !UV::WireSizeFits(*paramSpec, value.size()))
            return kErrMalformed;
        return readOnly(field);
    }
    case ENodeKind::kTablet:
        switch (key.parameter)
        {
        case kParamPresence:
            if (command == kCmdSet)
            {
                if (value.size() != 1)
                    return kErrMalformed;
                if (value[0] == 0)
                    DeleteTablet(node);
                return kNoErr;
            }
            return readOnly(1);
        case kParamCount:
        case kParamAttachedCount:
            if (key.selector != kParamRecord)
                return kErrNotFound;
            return readOnly(static_cast<std::int64_t>(
                key.parameter == kParamCount ? node.entries.size() : LiveCount(node.entries)));
        case kParamCurrentRecord:
            return readOnly(CurrentRecord(node, target.tabletIndex));
        case kParamAddRecord:
            if (command == kCmdCreate)
                return CreateRecord(target, value);
            return kErrNotSupported;
        case kParamAddPopupMenu:
        case kParamAddControls:
        {
            auto& list = key.parameter == kParamAddPopupMenu ? node.popupMenus : node.controlsSets;
            if (command == kCmdCreate)
                return CreateFunctionList(list, value);
            if (command == kCmdDelete)
                return DeleteFunctionList(list, key);
            return kErrNotSupported;
        }
        case kParamCalibrationProgress:
        {
            STabletRuntime& runtime = mRuntime[target.tabletIndex];
            if (command == kCmdSet)
            {
                if (!IsIntegerSize(value.size()))
                    return kErrMalformed;
                // Writing 0 starts a calibration run that reports its progress over time.
                runtime.calibrationStart = ReadInteger(value) == 0 ? Now() : -1;
                node.SetUser(kParamCalibrationProgress, 0, UV::Integer(ReadInteger(value), 2));
                return kNoErr;
            }
            std::int64_t progress = 0;
            if (runtime.calibrationStart >= 0)
                progress = std::min<std::int64_t>(
                    kCalibrationDone, static_cast<std::int64_t>((Now() - runtime.calibrationStart) *
                                                                kCalibrationUnitsPerSecond));
            else if (const std::string* held = node.FindUser(kParamCalibrationProgress, 0))
                progress = UV::ToInteger(*held, true);
            return readOnly(progress);
        }
        case kParamReadingRaw:
        case kParamReadingProcessed:
        case kParamReadingExtra:
        case kParamReadingSwitches:
        case kParamReadingProcessedExtra:
            return ExecuteReading(command, target, key, value);
        default:
            break;
        }
        break;
    case ENodeKind::kMappingScreen:
    case ENodeKind::kMappingSide:
        if (key.parameter == kParamScreenRect || key.parameter == kParamTabletRect)
        {
            const bool screen = node.kind == ENodeKind::kMappingScreen;
            if ((key.parameter == kParamScreenRect) != screen)
                break;
            if (!get)
                return readOnly(0);
            if (value.size() != 16)
                return kErrMalformed;
            // The rectangle of the portion: from the first point over the extent, inclusive.
            const SParamSpec* pointSpec = CParameterSchema::Find(node.kind, screen ? 78 : 60);
            const SParamSpec* extentSpec = CParameterSchema::Find(node.kind, screen ? 79 : 61);
            auto valueOf = [&](const SParamSpec* paramSpec)
            {
                const std::string* bytes = node.FindUser(paramSpec->parameter, 0);
                if (bytes == nullptr)
                    bytes = node.FindProfile(paramSpec->parameter, 0);
                return bytes != nullptr ? *bytes : UV::Zero(*paramSpec);
            };
            const std::string point = valueOf(pointSpec);
            const std::string extent = valueOf(extentSpec);
            const std::int32_t left = UV::Int32At(point, 0), top = UV::Int32At(point, 1);
            const std::string rect =
                UV::Int32s({top, left, top + std::abs(UV::Int32At(extent, 1)) - 1,
                            left + std::abs(UV::Int32At(extent, 0)) - 1});
            std::memcpy(value.data(), rect.data(), 16);
            return kNoErr;
        }
        break;
    default:
        break;
    }
    handled = false;
    return kNoErr;
}

// ---------------------------------------------------------------------------------------------
// Creation and deletion.

OSErr16 CSettingsStore::CreateApplication(std::span<std::uint8_t> value)
{
    if (value.size() < 2)
        return kErrMalformed;
    SSettingsNode& apps = *mpRoot->FindChild(kParamApplications, 0, kAddrByIndex);
    if (apps.entries.size() >= 0xFFFF)
        return kErrNotSupported;
    apps.entries.push_back(std::make_unique<SSettingsNode>(ENodeKind::kApplication));
    MarkChanged();
    std::fill(value.begin(), value.end(), 0);
    return WriteInteger(value.first(2), static_cast<std::int64_t>(apps.entries.size() - 1));
}

OSErr16 CSettingsStore::DeleteApplication(std::uint32_t index)
{
    SSettingsNode& apps = *mpRoot->FindChild(kParamApplications, 0, kAddrByIndex);
    if (index >= apps.entries.size())
        return kErrNotFound;
    const std::uint32_t appId = apps.entries[index]->appId;
    apps.entries.erase(apps.entries.begin() + index);
    MarkChanged();
    if (appId == 0 || FindByApp(apps.entries, appId) != nullptr)
        return kNoErr;
    // Nothing may keep settings for an application the driver no longer knows.
    for (auto& tablet : mpRoot->entries)
    {
        for (auto& record : tablet->entries)
            if (!record->gone && record->appId == appId)
                DeleteRecord(*tablet, *record);
        auto dropApp = [&](std::vector<std::unique_ptr<SSettingsNode>>& list)
        { std::erase_if(list, [&](const auto& node) { return node->appId == appId; }); };
        dropApp(tablet->popupMenus);
        dropApp(tablet->controlsSets);
        if (SSettingsNode* mappings = tablet->FindChild(kParamMapping, 0, kAddrByIndex))
            dropApp(mappings->entries);
    }
    return kNoErr;
}

OSErr16 CSettingsStore::CreateRecord(STarget& target, std::span<std::uint8_t> value)
{
    if (value.size() != 12)
        return kErrMalformed;
    SSettingsNode& tablet = *target.node;
    const auto toolType = static_cast<std::uint16_t>(ReadInteger(value.subspan(0, 2)));
    const auto toolNumber = static_cast<std::uint16_t>(ReadInteger(value.subspan(2, 2)));
    const auto serial = static_cast<std::uint32_t>(ReadInteger(value.subspan(4, 4)));
    const auto appId = static_cast<std::uint32_t>(ReadInteger(value.subspan(8, 4)));

    SSettingsNode* templateRecord = nullptr;
    for (std::size_t i = 0; i < tablet.entries.size(); ++i)
    {
        SSettingsNode& record = *tablet.entries[i];
        if (record.gone || record.toolType != toolType || record.serial != serial)
            continue;
        if (record.appId == appId && record.toolNumber == toolNumber)
            return WriteInteger(value.first(2), static_cast<std::int64_t>(i)); // already there
        if (templateRecord == nullptr || record.appId == 0)
            templateRecord = &record;
    }
    if (templateRecord == nullptr)
        return kErrNotFound; // no such tool on this tablet
    SSettingsNode& apps = *mpRoot->FindChild(kParamApplications, 0, kAddrByIndex);
    if (appId != 0 && FindByApp(apps.entries, appId) == nullptr)
        return kErrNotFound; // no such application
    if (tablet.entries.size() >= 0xFFFF)
        return kErrNotSupported;

    // A new application's record starts out as the tool's record for all applications.
    auto record = templateRecord->Clone();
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
            if (set->appId == appId && set->toolNumber == toolNumber)
                existing = set.get();
            if (set->appId == templateRecord->appId && set->toolNumber == templateNumber)
                source = set.get();
        }
        if (existing == nullptr && target.tabletIndex < mProfile.tablets.size())
        {
            auto set = source != nullptr
                           ? source->Clone()
                           : CTreeBuilder(mProfile).BuildMappingSet(
                                 mProfile.tablets[target.tabletIndex], appId, serial, toolNumber);
            set->appId = appId;
            set->toolNumber = toolNumber;
            mappings->entries.push_back(std::move(set));
        }
    }
    MarkChanged();
    return WriteInteger(value.first(2), static_cast<std::int64_t>(tablet.entries.size() - 1));
}

OSErr16 CSettingsStore::CreateFunctionList(std::vector<std::unique_ptr<SSettingsNode>>& list,
                                           std::span<std::uint8_t> value)
{
    if (value.size() < 2)
        return kErrMalformed;
    if (list.empty() || list.size() >= 0xFFFF)
        return kErrNotSupported;
    // A new application's pop-up menu or controls start out as those for all applications;
    // the caller then writes the application identifier.
    SSettingsNode* source = FindByApp(list, 0);
    auto copy = (source != nullptr ? source : list.front().get())->Clone();
    copy->appId = 0;
    list.push_back(std::move(copy));
    MarkChanged();
    std::fill(value.begin(), value.end(), 0);
    return WriteInteger(value.first(2), static_cast<std::int64_t>(list.size() - 1));
}

OSErr16 CSettingsStore::DeleteFunctionList(std::vector<std::unique_ptr<SSettingsNode>>& list,
                                           const OBJECT_KEY& key)
{
    // The set for all applications is the tablet's own and cannot go.
    if (key.mode == kAddrByIndex)
    {
        if (key.selector >= list.size())
            return kErrNotFound;
        if (list[key.selector]->appId == 0)
            return kErrNotSupported;
        list.erase(list.begin() + key.selector);
        MarkChanged();
        return kNoErr;
    }
    if (key.selector == 0)
        return kErrNotSupported;
    const std::size_t before = list.size();
    std::erase_if(list, [&](const auto& node) { return node->appId == key.selector; });
    if (list.size() == before)
        return kErrNotFound;
    MarkChanged();
    return kNoErr;
}

void CSettingsStore::DeleteRecord(SSettingsNode& tablet, SSettingsNode& record)
{
    // The index stays taken, so the pane's accounting of records holds; the record's own
    // mapping goes with it.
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
    MarkChanged();
}

void CSettingsStore::DeleteTablet(SSettingsNode& tablet)
{
    tablet.gone = true;
    MarkChanged();
}

// ---------------------------------------------------------------------------------------------
// The current tablet, the current record and the readings of the simulated tool.

SSettingsNode* CSettingsStore::RecordOfTool(SSettingsNode& tablet, int toolIndex,
                                            std::uint16_t* index)
{
    if (tablet.position >= mProfile.tablets.size())
        return nullptr;
    const STabletProfile& profile = mProfile.tablets[tablet.position];
    if (toolIndex < 0 || static_cast<std::size_t>(toolIndex) >= profile.tools.size())
        return nullptr;
    const SToolProfile& tool = profile.tools[static_cast<std::size_t>(toolIndex)];
    for (std::size_t i = 0; i < tablet.entries.size(); ++i)
    {
        SSettingsNode& record = *tablet.entries[i];
        if (!record.gone && record.appId == 0 && record.serial == tool.serial &&
            record.toolType == tool.type)
        {
            if (index != nullptr)
                *index = static_cast<std::uint16_t>(i);
            return &record;
        }
    }
    // A tool met for the first time, or whose record was deleted, is known as soon as it is
    // used, with a mapping of its own.
    if (tablet.entries.size() >= 0xFFFF)
        return nullptr;
    const CTreeBuilder builder(mProfile);
    tablet.entries.push_back(builder.BuildRecord(profile, tool, 0));
    if (SSettingsNode* mappings = tablet.FindChild(kParamMapping, 0, kAddrByIndex))
        if (std::none_of(mappings->entries.begin(), mappings->entries.end(),
                         [&](const auto& set) {
                             return set->appId == 0 && set->serial == tool.serial &&
                                    set->toolNumber == tool.toolNumber;
                         }))
            mappings->entries.push_back(
                builder.BuildMappingSet(profile, 0, tool.serial, tool.toolNumber));
    MarkChanged();
    if (index != nullptr)
        *index = static_cast<std::uint16_t>(tablet.entries.size() - 1);
    return tablet.entries.back().get();
}

std::uint16_t CSettingsStore::CurrentRecord(SSettingsNode& tablet, std::size_t tabletIndex)
{
    STabletRuntime& runtime = mRuntime[tabletIndex];
    const SToolReading reading = runtime.tool.ReadingAt(Now());
    std::uint16_t index = 0;
    if (reading.proximity && RecordOfTool(tablet, reading.tool, &index) != nullptr)
        runtime.lastRecord = index;
    if (runtime.lastRecord >= tablet.entries.size())
        return kNone16;
    return runtime.lastRecord;
}

std::uint16_t CSettingsStore::CurrentTablet()
{
    const double now = Now();
    for (std::size_t i = 0; i < mpRoot->entries.size(); ++i)
        if (!mpRoot->entries[i]->gone && mRuntime[i].tool.ReadingAt(now).proximity)
            return static_cast<std::uint16_t>(i);
    if (const std::string* chosen = mpRoot->FindUser(kParamCurrentTablet, 0))
    {
        const auto index = static_cast<std::size_t>(UV::ToInteger(*chosen));
        if (index < mpRoot->entries.size() && !mpRoot->entries[index]->gone)
            return static_cast<std::uint16_t>(index);
    }
    for (std::size_t i = 0; i < mpRoot->entries.size(); ++i)
        if (!mpRoot->entries[i]->gone)
            return static_cast<std::uint16_t>(i);
    return kNone16;
}

SSettingsNode* CSettingsStore::MappingSetOfCurrentTool(SSettingsNode& tablet,
                                                       std::size_t tabletIndex)
{
    SSettingsNode* mappings = tablet.FindChild(kParamMapping, 0, kAddrByIndex);
    if (mappings == nullptr)
        return nullptr;
    // The mapping of the tool in use, else of the first pen: what calibration works on.
    const std::uint16_t current = CurrentRecord(tablet, tabletIndex);
    SSettingsNode* record =
        current < tablet.entries.size() ? tablet.entries[current].get() : nullptr;
    if (record == nullptr || record->gone || record->kind != ENodeKind::kPenRecord)
    {
        record = nullptr;
        for (auto& candidate : tablet.entries)
            if (!candidate->gone && candidate->kind == ENodeKind::kPenRecord &&
                candidate->appId == 0)
            {
                record = candidate.get();
                break;
            }
    }
    if (record == nullptr)
        return nullptr;
    for (auto& set : mappings->entries)
        if (set->appId == record->appId && set->serial == record->serial &&
            set->toolNumber == record->toolNumber)
            return set.get();
    return nullptr;
}

std::uint32_t CSettingsStore::DisplayScaled(std::int32_t value, std::int32_t tabletSize,
                                            bool vertical) const
{
    const SDisplayProfile& display = mProfile.displays.front();
    const std::int64_t span = vertical ? display.height : display.width;
    const std::int64_t origin = vertical ? display.y : display.x;
    return static_cast<std::uint32_t>(origin + static_cast<std::int64_t>(value) * span /
                                                   std::max<std::int32_t>(tabletSize, 1));
}

std::int64_t CSettingsStore::ReadingField(SSettingsNode& tablet, std::size_t tabletIndex,
                                          std::uint16_t parameter, std::uint32_t selector)
{
    const STabletProfile& profile = mProfile.tablets[tabletIndex];
    const SToolReading reading = mRuntime[tabletIndex].tool.ReadingAt(Now());
    const SToolProfile* tool = reading.proximity && reading.tool >= 0 &&
                                       static_cast<std::size_t>(reading.tool) < profile.tools.size()
                                   ? &profile.tools[static_cast<std::size_t>(reading.tool)]
                                   : nullptr;
    if (parameter == kParamReadingSwitches)
        return selector < 32 ? (reading.switches >> selector) & 1 : 0;
    const bool processed =
        parameter == kParamReadingProcessed || parameter == kParamReadingProcessedExtra;
    switch (selector)
    {
    case kFieldProximity:
    case kFieldInProximity:
        return tool != nullptr ? 1 : 0;
    case kFieldRecord:
        return CurrentRecord(tablet, tabletIndex);
    case kFieldDevice:
        if (tool == nullptr)
            return 0;
        if (CDeviceProfile::IsPuckType(tool->type))
            return tool->type;
        return tool->type | (reading.eraser ? 0xC000 : 0x4000);
    case kFieldSerial:
        return tool != nullptr ? tool->serial : 0;
    case kFieldX:
        return processed ? DisplayScaled(reading.x, profile.sizeX, false) : reading.x;
    case kFieldY:
        return processed ? DisplayScaled(reading.y, profile.sizeY, true) : reading.y;
    case kFieldPressure:
        return std::clamp(reading.pressure, 0, profile.maxPressure);
    case kFieldTiltX:
        return reading.tiltX;
    case kFieldTiltY:
        return reading.tiltY;
    case kFieldZ:
        return reading.z;
    case kFieldRotation:
        return reading.rotation;
    case kFieldToolType:
        return tool != nullptr ? tool->type : 0;
    case kFieldSwitches:
        return reading.switches;
    case kFieldSequence:
        return static_cast<std::int64_t>(Now() * 1000) & 0x7FFFFFFF;
    default:
        return 0;
    }
}

OSErr16 CSettingsStore::ExecuteReading(std::uint32_t command, STarget& target,
                                       const OBJECT_KEY& key, std::span<std::uint8_t> value)
{
    SSettingsNode& tablet = *target.node;
    const std::size_t index = target.tabletIndex;
    if (command == kCmdGet)
    {
        if (key.selector == kFieldWhole && key.parameter != kParamReadingSwitches)
        {
            if (value.size() != kWholeReadingSize)
                return kErrMalformed;
            for (std::size_t field = 0; field < kWholeReadingFields; ++field)
                WriteInteger(value.subspan(4 * field, 4),
                             ReadingField(tablet, index, key.parameter,
                                          static_cast<std::uint32_t>(field + 1)));
            return kNoErr;
        }
        if (value.size() > 4)
            return kErrMalformed;
        return WriteInteger(value, ReadingField(tablet, index, key.parameter, key.selector));
    }
    if (command != kCmdSet || key.parameter != kParamReadingRaw)
        return command == kCmdGetDefault ? kErrNotFound : kErrNotSupported;

    // tabletctl moves the tool: every write holds the tool where it is told to be.
    if (!IsIntegerSize(value.size()) || value.size() > 4)
        return kErrMalformed;
    const auto number = static_cast<std::int32_t>(UV::ToInteger(
        std::string_view(reinterpret_cast<const char*>(value.data()), value.size()), true));
    CSimulatedTool& tool = mRuntime[index].tool;
    const STabletProfile& profile = mProfile.tablets[index];
    if (key.selector == kFieldScript)
    {
        if (number != 0)
            tool.ResumeScript(Now());
        else
            tool.TakeOver(Now());
        return kNoErr;
    }
    SToolReading& held = tool.TakeOver(Now());
    switch (key.selector)
    {
    case kFieldProximity:
        held.proximity = number != 0;
        if (held.proximity && held.tool < 0 && !profile.tools.empty())
            held.tool = 0;
        break;
    case kFieldTool:
        // Brings a tool of the profile into proximity, whether or not the driver has met it.
        if (number < 0 || static_cast<std::size_t>(number) >= profile.tools.size())
            return kErrNotFound;
        held.tool = number;
        held.proximity = true;
        break;
    case kFieldRecord:
    {
        // Brings the tool of that record into proximity.
        if (static_cast<std::size_t>(number) >= tablet.entries.size() || number < 0)
            return kErrNotFound;
        const SSettingsNode& record = *tablet.entries[static_cast<std::size_t>(number)];
        auto it = std::find_if(profile.tools.begin(), profile.tools.end(),
                               [&](const SToolProfile& t)
                               { return t.serial == record.serial && t.type == record.toolType; });
        if (record.gone || it == profile.tools.end())
            return kErrNotFound;
        held.tool = static_cast<int>(it - profile.tools.begin());
        held.proximity = true;
        break;
    }
    case kFieldDevice:
        held.eraser = (number & 0xC000) == 0xC000;
        break;
    case kFieldX:
        held.x = std::clamp(number, 0, profile.sizeX - 1);
        break;
    case kFieldY:
        held.y = std::clamp(number, 0, profile.sizeY - 1);
        break;
    case kFieldPressure:
        held.pressure = std::clamp(number, 0, profile.maxPressure);
        held.switches = (held.switches & ~1u) | (held.pressure > 0 ? 1u : 0u);
        break;
    case kFieldTiltX:
        held.tiltX = std::clamp(number, -64, 63);
        break;
    case kFieldTiltY:
        held.tiltY = std::clamp(number, -64, 63);
        break;
    case kFieldZ:
        held.z = number;
        break;
    case kFieldRotation:
        held.rotation = number;
        break;
    case kFieldSwitches:
        held.switches = static_cast<std::uint32_t>(number);
        break;
    default:
        return kErrNotSupported;
    }
    if (held.proximity)
        CurrentRecord(tablet, index); // the tool in use becomes the current record
    return kNoErr;
}

// ---------------------------------------------------------------------------------------------
// Describe: the size and format of what a path holds.

const SParamSpec* CSettingsStore::SpecialSpec(const STarget& target, const OBJECT_KEY& key) const
{
    const SSettingsNode& node = *target.node;
    const std::uint16_t p = key.parameter;
    if (target.restCount == 0)
        return &kSpecNone;
    switch (node.kind)
    {
    case ENodeKind::kRoot:
        if (p == kParamVersion)
            return &kSpecVersion;
        if (p == kParamSave)
            return &kSpecU1;
        if (p == kParamRunning)
            return &kSpecU1W;
        if (p == kParamCount || p == kParamAttachedCount || p == kParamTabletModel)
            return &kSpecU2;
        if (p == kParamCurrentTablet)
            return &kSpecU2W;
        break;
    case ENodeKind::kSystem:
        if (p == kParamDisplayCount)
            return &kSpecU2;
        if (p == kParamDisplayName)
            return &kSpecName;
        break;
    case ENodeKind::kAppContainer:
        if (p == kParamCount || p == kParamAttachedCount || p == kParamAddApplication)
            return &kSpecU2;
        break;
    case ENodeKind::kApplication:
        if (p == kParamAppId)
            return &kSpecU4W;
        break;
    case ENodeKind::kTablet:
        if (p == kParamPresence)
            return &kSpecU1W;
        if (p == kParamCount || p == kParamAttachedCount || p == kParamCurrentRecord ||
            p == kParamAddPopupMenu || p == kParamAddControls)
            return &kSpecU2;
        if (p == kParamCalibrationProgress)
            return &kSpecU2W;
        if (p == kParamAddRecord)
            return &kSpecCreation;
        if (p == kParamReadingRaw || p == kParamReadingProcessed || p == kParamReadingExtra ||
            p == kParamReadingProcessedExtra)
            return key.selector == kFieldWhole ? &kSpecReading : &kSpecS4;
        if (p == kParamReadingSwitches)
            return &kSpecU1;
        break;
    case ENodeKind::kPenRecord:
    case ENodeKind::kPuckRecord:
        if (p == kParamPresence)
            return &kSpecU1W;
        break;
    case ENodeKind::kPopupMenu:
    case ENodeKind::kPopupEntry:
        if (p == kParamAppId && node.kind == ENodeKind::kPopupMenu)
            return &kSpecU4W;
        if (p == kParamPopupCount || p == kParamAddPopupEntry || p == kParamMovePopupEntry)
            return &kSpecU2;
        if (p == kParamRestorePopup)
            return &kSpecNone;
        break;
    case ENodeKind::kControlsSet:
        if (p == kParamAppId)
            return &kSpecU4W;
        if (p == kParamCount)
            return &kSpecU1;
        if (p == kParamPopupCount)
            return &kSpecU2;
        break;
    case ENodeKind::kMappingScreen:
        if (p == kParamScreenRect)
            return &kSpecRect;
        break;
    case ENodeKind::kMappingSide:
        if (p == kParamTabletRect)
            return &kSpecRect;
        break;
    default:
        break;
    }
    return nullptr;
}

OSErr16 CSettingsStore::Describe(STarget& target, const OBJECT_KEY& key,
                                 std::span<std::uint8_t> value)
{
    if (value.size() != sizeof(SValueInfo))
        return kErrMalformed;
    const SParamSpec* paramSpec = SpecialSpec(target, key);
    if (target.restCount == 2)
        paramSpec = &kSpecU2;
    if (paramSpec == nullptr)
        paramSpec = CParameterSchema::Find(target.node->kind, key.parameter);
    if (paramSpec == nullptr)
        return kErrNotFound;
    SValueInfo info;
    info.size = paramSpec->size;
    info.format = static_cast<std::uint8_t>(paramSpec->format);
    info.flags = paramSpec->flags;
    if (paramSpec->Has(kParamBitSelector) && key.selector != 0)
        info.size = 1;
    std::memcpy(value.data(), &info, sizeof info);
    return kNoErr;
}
