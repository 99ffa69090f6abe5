// Reads the settings a real tablet's tool applies from the driver's settings tree.
#include "driver/devices/CToolSettingsReader.h"

#include "driver/CSettingsStore.h"
#include "driver/EDriverParameter.h"
#include "driver/UValueBytes.h"
#include "link/DriverProtocol.h"

#include <algorithm>

namespace
{
constexpr std::uint32_t kPressurePartTip = 1;
constexpr std::uint32_t kPressurePartEraser = 4;
constexpr std::uint32_t kPartRoller = 16;
constexpr std::uint32_t kPartWheel = 32;
constexpr std::uint32_t kScreenSide = 2;
constexpr std::uint32_t kTabletSideInUse = 2;
/// Where a real tablet's pad buttons are among its controls: the top area, its buttons group.
constexpr std::uint32_t kPadArea = 2;
constexpr std::uint32_t kButtonsGroup = 0;
constexpr std::uint32_t kWheelsGroup = 2;
constexpr std::uint32_t kStripsGroup = 4;
/// A strip's keystroke of one direction (by selector), and the number of the ring's modes.
constexpr std::uint16_t kParamDialKeys = 153;
constexpr std::uint16_t kParamRingModes = 273;


// Gives the current value at selector 0 as an integer, or the given default when the node does not
// hold it; this is how unchanged values read as defaults.
std::int64_t Integer(const SSettingsNode& node, std::uint16_t parameter, std::int64_t otherwise)
{
    const std::string* bytes = node.FindCurrent(parameter, 0);
    return bytes != nullptr ? UValueBytes::ToInteger(*bytes) : otherwise;
}

/// The three numbers of a point or extent value.
void Triple(const SSettingsNode& node, std::uint16_t parameter, std::int32_t& first,
            std::int32_t& second)
{
    // Only the first two numbers are taken, and only from a value at least 8 bytes long. Otherwise
    // first and second keep what the caller had in them.
    const std::string* bytes = node.FindCurrent(parameter, 0);
    if (bytes != nullptr && bytes->size() >= 8)
    {
        first = UValueBytes::Int32At(*bytes, 0);
        second = UValueBytes::Int32At(*bytes, 1);
    }
}

// std::clamp needs low no greater than high. Every call here passes constant bounds or a maximum
// that Read keeps at least 1.
template <typename T> T Clamped(std::int64_t value, std::int64_t low, std::int64_t high)
{
    return static_cast<T>(std::clamp(value, low, high));
}

void ReadPressure(const SSettingsNode& part, std::int32_t maxPressure, SPressureSettings& settings)
{
    // The default is 6% of the maximum, rounded down: with maxPressure 1023, 1023*6/100 = 61. A
    // stored value is clamped into 0..maxPressure.
    settings.clickThreshold = Clamped<std::int32_t>(Integer(part, 43, maxPressure * 6 / 100), 0,
                                                    maxPressure);
    // Each curve point is two bytes of the value, in order. Points past the value's end are 0, so
    // a 6-byte value fills points 0 to 2 and zeroes the rest. Without a stored curve, the array
    // keeps its earlier contents.
    if (const std::string* curve = part.FindCurrent(109, 0))
        for (std::size_t i = 0; i < settings.curve.size(); ++i)
            settings.curve[i] =
                i * 2 + 2 <= curve->size()
                    ? static_cast<std::int32_t>(UValueBytes::ToInteger(curve->substr(i * 2, 2)))
                    : 0;
}
} // namespace

void CToolSettingsReader::ReadButton(const SSettingsNode& button, SButtonSettings& settings)
{
    settings.function = static_cast<std::uint32_t>(Integer(button, 41, 0));
    settings.modifiers = static_cast<std::uint16_t>(Integer(button, 104, 0));
    // Reset first, so a button without a stored keystroke keeps no count left over from earlier
    // contents of settings.
    settings.keyCount = 0;
    if (const std::string* keys = button.FindCurrent(238, 0))
        settings.keyCount =
            static_cast<std::uint8_t>(UVirtualKeys::ParseKeystroke(*keys, settings.keys));
    const std::string* program = button.FindCurrent(240, 0);
    settings.program = program != nullptr ? *program : std::string();
}

void CToolSettingsReader::ReadWheel(const SSettingsNode& wheel, SWheelSettings& settings)
{
    settings.function = static_cast<std::uint32_t>(Integer(wheel, 41, 0));
    // Default speed 3, kept within 1..5: a stored 9 reads as 5.
    settings.speed = Clamped<std::uint16_t>(Integer(wheel, 108, 3), 1, 5);
}

void CToolSettingsReader::ReadMapping(const SSettingsNode& set, SMappingSettings& settings)
{
    // Only the screen side at index kScreenSide and the tablet side at kTabletSideInUse are read;
    // a missing side leaves its fields as they were.
    if (const SSettingsNode* screen = set.FindChild(kParamScreenSide, kScreenSide, kAddrByIndex))
    {
        // Only a stored 1 turns mouse mode on; any other value, or none, leaves it off.
        settings.mouseMode = Integer(*screen, 135, 0) == 1;
        settings.mouseAcceleration = Clamped<std::uint16_t>(Integer(*screen, 191, 2), 0, 4);
        settings.mouseSpeed = Clamped<std::uint16_t>(Integer(*screen, 221, 5), 1, 10);
        settings.screenArea = static_cast<std::uint16_t>(Integer(*screen, 150, 0));
        settings.monitor = static_cast<std::uint16_t>(Integer(*screen, 151, 0));
        Triple(*screen, 78, settings.screenX, settings.screenY);
        Triple(*screen, 79, settings.screenWidth, settings.screenHeight);
    }
    if (const SSettingsNode* side = set.FindChild(kParamTabletSide, kTabletSideInUse, kAddrByIndex))
    {
        settings.tabletArea = static_cast<std::uint16_t>(Integer(*side, 149, 0));
        Triple(*side, 60, settings.tabletX, settings.tabletY);
        Triple(*side, 61, settings.tabletWidth, settings.tabletHeight);
        // The default 2 reads as false: only a stored 1 keeps proportions.
        settings.keepProportions = Integer(*side, 152, 2) == 1;
    }
    // Layouts other than the plain one are not offered by the pane; they map the portion.
    if (Integer(set, 126, 3) != 3)
        settings.tabletArea = 1;
}

bool CToolSettingsReader::Read(CSettingsStore& store, std::size_t tablet, int tool,
                               std::uint32_t appId, SToolSettings& settings)
{
    SSettingsNode* tabletNode = store.Tablet(tablet);
    // Both the tree's node and the profile's entry for the index must exist, since the profile
    // supplies the sizes below.
    if (tabletNode == nullptr || tablet >= store.Profile().tablets.size())
        return false;
    const SSettingsNode* record = store.RecordOfTool(*tabletNode, tool, nullptr);
    if (record == nullptr)
        return false;
    // With an application in front, the first live entry of the tablet for that application with
    // the same serial and tool type replaces the record. Without such an entry, the record from
    // RecordOfTool stands.
    if (appId != 0)
        for (const auto& own : tabletNode->entries)
            if (!own->gone && own->appId == appId && own->serial == record->serial &&
                own->toolType == record->toolType)
            {
                record = own.get();
                break;
            }
    const STabletProfile& profile = store.Profile().tablets[tablet];
    // The reset comes only after every check has passed, so a false return leaves settings
    // untouched.
    settings = SToolSettings{};
    // A device's counts run from 0 to its size, both ends included.
    settings.tabletWidth = std::max(profile.sizeX, 0) + 1;
    settings.tabletHeight = std::max(profile.sizeY, 0) + 1;
    // Resolution times 10 over 254, rounded down and never below 1: resolution 5080 gives 200, and
    // 100 gives 3.
    settings.countsPerMillimetre =
        std::max<std::int32_t>(static_cast<std::int32_t>(profile.resolution * 10 / 254), 1);
    // Kept at least 1 so the pressure clamps in ReadPressure always have a range.
    settings.maxPressure = std::max(profile.maxPressure, 1);

    // Parts are taken by index from 1 up, each into the button slot of the same index; slot 0 is
    // not filled here.
    for (std::uint32_t index = 1; index < SToolSettings::kParts; ++index)
        if (const SSettingsNode* part = record->FindChild(kParamPart, index, kAddrByIndex))
            ReadButton(*part, settings.buttons[index]);
    if (record->kind == ENodeKind::kPenRecord)
    {
        if (const SSettingsNode* tip = record->FindChild(kParamPart, kPressurePartTip, kAddrByIndex))
            ReadPressure(*tip, settings.maxPressure, settings.tip);
        if (const SSettingsNode* eraser =
                record->FindChild(kParamPart, kPressurePartEraser, kAddrByIndex))
            ReadPressure(*eraser, settings.maxPressure, settings.eraser);
        // The default is 2, so the eraser counts as served only where a 0 is stored.
        settings.eraserServed = Integer(*record, 205, 2) == 0;
    }
    settings.doubleClickOn = Integer(*record, 170, 1) != 0;
    // Defaults are 4 and 625 when unset; stored values are clamped to 0..1000 and 0..10000.
    settings.doubleClickDistance = Clamped<std::uint32_t>(Integer(*record, 255, 4), 0, 1000);
    settings.doubleClickTime = Clamped<std::uint32_t>(Integer(*record, 113, 625), 0, 10000);
    // The wheel and the roller are two parts of one record, read the same way into their own
    // fields.
    for (auto [index, wheel] : {std::pair{kPartWheel, &settings.wheel},
                                std::pair{kPartRoller, &settings.roller}})
        if (const SSettingsNode* part = record->FindChild(kParamPart, index, kAddrByIndex))
            ReadWheel(*part, *wheel);

    if (const SSettingsNode* mappings = tabletNode->FindChild(kParamMapping, 0, kAddrByIndex))
    {
        // These are tablet-wide values. Pan speed defaults to 65536 within 1 to 4194304 (64 times
        // 65536), and orientation defaults to 1 within 0..3.
        settings.panScrollSpeed =
            Clamped<std::int32_t>(Integer(*mappings, 276, 65536), 1, 64 * 65536);
        settings.mapping.orientation = Clamped<std::uint16_t>(Integer(*mappings, 140, 1), 0, 3);
        // The mapping set is the first entry matching the chosen record's application, serial and
        // tool number. An application's own record therefore brings that application's mapping.
        for (const auto& set : mappings->entries)
            if (set->appId == record->appId && set->serial == record->serial &&
                set->toolNumber == record->toolNumber)
            {
                ReadMapping(*set, settings.mapping);
                break;
            }
    }
    return true;
}

bool CToolSettingsReader::ReadPad(CSettingsStore& store, std::size_t tablet,
                                  std::uint32_t appId, SPadSettings& settings)
{
    const SSettingsNode* tabletNode = store.Tablet(tablet);
    if (tabletNode == nullptr)
        return false;
    settings = SPadSettings{};
    // When the application has no controls set of its own, appId becomes 0 and the set for all
    // applications is read. If that is missing too, the loop finds nothing and the defaults stay.
    const auto ownSet = [&](const auto& set) { return set->appId == appId; };
    if (std::none_of(tabletNode->controlsSets.begin(), tabletNode->controlsSets.end(), ownSet))
        appId = 0;
    // The buttons of the tablet's controls for that application, in the top area.
    for (const auto& set : tabletNode->controlsSets)
        if (set->appId == appId)
        {
            // Strips are read before the top area is looked up, since ReadStrips searches every
            // area; a set with no top area still gets its strips.
            ReadStrips(*set, settings);
            const SSettingsNode* area = set->FindChild(kParamArea, kPadArea, kAddrByKind);
            const SSettingsNode* group =
                area != nullptr ? area->FindChild(kParamPart, kButtonsGroup, kAddrByKind) : nullptr;
            // Buttons are taken by index up to kButtons; absent ones keep their defaults.
            for (std::uint32_t i = 0; group != nullptr && i < SPadSettings::kButtons; ++i)
                if (const SSettingsNode* button = group->FindChild(kParamPart, i, kAddrByIndex))
                    ReadButton(*button, settings.buttons[i]);
            if (area == nullptr)
                break;
            if (const SSettingsNode* wheels = area->FindChild(kParamPart, kWheelsGroup, kAddrByKind))
                if (const SSettingsNode* wheel = wheels->FindChild(kParamPart, 0, kAddrByIndex))
                    ReadWheel(*wheel, settings.wheel);
            if (const SSettingsNode* rings = area->FindChild(kParamPart, kGroupRing, kAddrByKind))
                if (const SSettingsNode* ring = rings->FindChild(kParamPart, 0, kAddrByIndex))
                {
                    // The ring's functions (scroll, zoom, rotate, brush size) in the wheels'
                    // numbering.
                    ReadWheel(*ring, settings.ring);
                    constexpr std::uint32_t kRingFunctions[] = {
                        SWheelSettings::kScroll, SWheelSettings::kZoom, SWheelSettings::kRotate,
                        SWheelSettings::kBrushSize};
                    // ReadWheel stored the raw value, a position in the list above. It is replaced
                    // by the wheel function at that position: 1 becomes kZoom, and 4 or more
                    // becomes kOff.
                    settings.ring.function = settings.ring.function < std::size(kRingFunctions)
                                                 ? kRingFunctions[settings.ring.function]
                                                 : SWheelSettings::kOff;
                    ReadRingModes(*ring, settings);
                }
            break;
        }
    return true;
}

void CToolSettingsReader::ReadStrips(const SSettingsNode& set, SPadSettings& settings)
{
    // Areas are taken in the set's order; areas of other kinds, or without a strips group, are
    // passed over.
    for (const auto& area : set.children)
    {
        if (area->kind != ENodeKind::kControlArea)
            continue;
        const SSettingsNode* strips = area->FindChild(kParamPart, kStripsGroup, kAddrByKind);
        if (strips == nullptr)
            continue;
        for (std::uint32_t i = 0; i < SPadSettings::kStrips; ++i)
            if (const SSettingsNode* strip = strips->FindChild(kParamPart, i, kAddrByIndex))
            {
                SWheelSettings& dial = settings.strips[i];
                ReadWheel(*strip, dial);
                // Only functions up to kKeystroke are kept for a strip; a higher one reads as
                // kOff.
                if (dial.function > SWheelSettings::kKeystroke)
                    dial.function = SWheelSettings::kOff;
                // The keystroke of a step up (selector 0) and of a step down (selector 1).
                for (std::uint16_t direction = 0; direction < 2; ++direction)
                {
                    const std::string* keys = strip->FindCurrent(kParamDialKeys, direction);
                    // Without a stored keystroke for a direction, its count is 0, so no earlier
                    // keys stay counted.
                    dial.keyCount[direction] =
                        keys != nullptr ? static_cast<std::uint8_t>(UVirtualKeys::ParseKeystroke(
                                              *keys, dial.keys[direction]))
                                        : 0;
                }
            }
        // Returns after the first area that holds a strips group, even when that group holds no
        // strips.
        return;
    }
}

void CToolSettingsReader::ReadRingModes(const SSettingsNode& ring, SPadSettings& settings)
{
    // The tree holds one function for the ring and the number of modes: the mode button steps
    // from that function on through the ring's functions in their order, round to the first,
    // the count of modes long. A function outside the list is off in every mode.
    constexpr std::uint32_t kRingFunctions[] = {SWheelSettings::kScroll, SWheelSettings::kZoom,
                                                SWheelSettings::kRotate,
                                                SWheelSettings::kBrushSize};
    constexpr auto kCount = static_cast<std::uint32_t>(std::size(kRingFunctions));
    // The raw stored position is read again here because settings.ring.function has already been
    // mapped into the wheels' numbering.
    const std::int64_t first = Integer(ring, 41, 0);
    settings.ringModeCount = Clamped<std::uint16_t>(Integer(ring, kParamRingModes, 1), 1,
                                                    SPadSettings::kRingModes);
    // Every slot up to kRingModes is filled, whatever the count. With first 2 the modes run
    // kRotate, kBrushSize, kScroll, kZoom and then round again; a negative first, or 4 and up,
    // makes every slot kOff.
    for (std::uint32_t mode = 0; mode < SPadSettings::kRingModes; ++mode)
        settings.ringModeFunctions[mode] =
            first >= 0 && first < kCount
                ? kRingFunctions[(static_cast<std::uint32_t>(first) + mode) % kCount]
                : SWheelSettings::kOff;
}
