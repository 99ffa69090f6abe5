// Builds the settings tree that a device profile describes.
#include "driver/CTreeBuilder.h"

#include "driver/UValueBytes.h"
#include "link/OBJECT_KEY.h"

#include <algorithm>
#include <map>
#include <span>

namespace
{
using UV = UValueBytes;

// The functions the driver allows per kind of button: byte n is 1 when code n is allowed.
std::string Allowed(std::initializer_list<int> codes)
{
    // There is one byte per function code from 0 to 255, so the table always has 256 bytes.
    std::string bytes(256, '\0');
    for (int code : codes)
        bytes[static_cast<std::size_t>(code)] = 1;
    return bytes;
}
// None offers Ink Toggle (24), Show Desktop (27), Show All Windows (30), Show Keyboard (40)
// or Radial Menu (41): they have no effect on a Linux desktop, so the pane must not show them.
const std::string kPenFunctions =
    Allowed({0, 1, 2, 3, 4, 7, 8, 9, 10, 11, 13, 15, 19, 20, 23, 29, 31, 33, 37});
// Codes 10, 15, 31, 33 and 37, which pens allow, are absent for pucks.
const std::string kPuckFunctions = Allowed({0, 1, 2, 3, 4, 7, 8, 9, 11, 13, 19, 20, 23, 29});
// The functions of a tool's buttons when the profile gives none, by button index: a pen's tip
// and eraser click and its side switches double-click and right-click; a mouse's buttons click,
// right-click, double-click, go back and go forward.
constexpr std::uint32_t kUsualPenFunctions[] = {0, 1, 2, 3, 1};
// Entry 0 is never read, because BuildRecord fills buttons from index 1; a pen's tip is index 1
// and its eraser index 4, both with function 1.
constexpr std::uint32_t kUsualPuckFunctions[] = {0, 1, 3, 2, 19, 20};
const std::string kTabletFunctions =
    Allowed({0, 8, 9, 13, 19, 20, 23, 29, 35, 36, 37, 38, 39});

// The bounding box of every display, the screen area that "whole desktop" maps to.
void DesktopBounds(const std::vector<SDisplayProfile>& displays, std::int32_t& left,
                   std::int32_t& top, std::int32_t& right, std::int32_t& bottom)
{
    // Right and bottom are inclusive. With no displays, the bounds are 0 to -1, which gives a
    // width and height of 0.
    left = top = 0;
    right = bottom = -1;
    for (std::size_t i = 0; i < displays.size(); ++i)
    {
        const SDisplayProfile& d = displays[i];
        // The first display seeds left and top, so negative coordinates are kept.
        if (i == 0 || d.x < left)
            left = d.x;
        if (i == 0 || d.y < top)
            top = d.y;
        right = std::max(right, d.x + d.width - 1);
        // For example, a 1920×1080 display at (0,0) and a 1280×1024 display at (1920,0) give left
        // 0, top 0, right 3199 and bottom 1079.
        bottom = std::max(bottom, d.y + d.height - 1);
    }
}

std::string SizeRecord(const STabletProfile& tablet)
{
    // There are three groups of four values, for x, y and pressure. Each group holds 0, the
    // largest value, 0 and the resolution, except pressure, which ends with 0; a tablet 15200 wide
    // gives 15199.
    return UV::Int32s({0, tablet.sizeX - 1, 0, static_cast<std::int32_t>(tablet.resolution), 0,
                       tablet.sizeY - 1, 0, static_cast<std::int32_t>(tablet.resolution), 0,
                       tablet.maxPressure, 0, 0});
}

std::string VersionBytes(const FileVersion& v)
{
    // Each part becomes one byte, in the order major, minor, bug fix, stage and build.
    return std::string{static_cast<char>(v.major), static_cast<char>(v.minor),
                       static_cast<char>(v.bugFix), static_cast<char>(v.stage),
                       static_cast<char>(v.build)};
}

std::unique_ptr<SSettingsNode> Node(ENodeKind kind)
{
    return std::make_unique<SSettingsNode>(kind);
}
} // namespace

// The profile's function, modifiers, keystroke and application always overwrite the button's
// values. The lock is only ever set, never cleared, and the allowed table is replaced only when
// the profile lists codes.
void CTreeBuilder::ApplyButtonProfile(SSettingsNode& button, const SButtonProfile& profile)
{
    button.SetProfile(41, 0, UV::Integer(profile.function, 4));
    button.SetProfile(104, 0, UV::Integer(profile.modifiers, 2));
    button.SetProfile(238, 0, profile.keystroke);
    button.SetProfile(240, 0, profile.application);
    if (profile.locked)
        button.SetProfile(210, 0, UV::Integer(1, 1));
    if (!profile.allowed.empty())
    {
        std::string bytes(256, '\0');
        for (const std::uint32_t code : profile.allowed)
            bytes[code] = 1;
        button.SetProfile(268, 0, bytes);
    }
}

std::unique_ptr<SSettingsNode> CTreeBuilder::BuildButton(ENodeKind kind, const std::string& allowed,
                                                         const SButtonProfile* profile) const
{
    auto button = Node(kind);
    // The allowed table is set first so that a profile listing its own codes can replace it.
    button->SetProfile(268, 0, allowed);
    if (profile != nullptr)
        ApplyButtonProfile(*button, *profile);
    return button;
}

std::unique_ptr<SSettingsNode> CTreeBuilder::BuildWheel(ENodeKind kind) const
{
    auto wheel = Node(kind);
    wheel->SetProfile(108, 0, UV::Integer(3, 2)); // scroll speed
    return wheel;
}

std::unique_ptr<SSettingsNode> CTreeBuilder::BuildStrip() const
{
    // A strip scrolls at the middle speed until told otherwise; its functions are numbered as
    // a wheel's (0 scroll, 1 zoom, 2 brush size, 3 off, 4 rotate) and 5 types the keystroke of
    // the direction (153, selector 0 up, 1 down).
    auto strip = Node(ENodeKind::kStrip);
    strip->SetProfile(41, 0, UV::Integer(0, 4));
    strip->SetProfile(108, 0, UV::Integer(3, 2));
    return strip;
}

// Each name is stored as a user value, and only when it is non-empty.
std::unique_ptr<SSettingsNode> CTreeBuilder::BuildApplication(const std::string& name,
                                                              const std::string& longName,
                                                              std::uint32_t id) const
{
    auto app = Node(ENodeKind::kApplication);
    app->appId = id;
    if (!name.empty())
        app->SetUser(117, 0, name);
    if (!longName.empty())
        app->SetUser(118, 0, longName);
    return app;
}

std::unique_ptr<SSettingsNode> CTreeBuilder::BuildRecord(const STabletProfile& tablet,
                                                         const SToolProfile& tool,
                                                         std::uint32_t appId) const
{
    // A pen's buttons are its tip, its side switches and its eraser part; a puck's are its
    // buttons, with an optional roller.
    const bool pen = CDeviceProfile::IsPenType(tool.type);
    auto record = Node(pen ? ENodeKind::kPenRecord : ENodeKind::kPuckRecord);
    record->appId = appId;
    record->serial = tool.serial;
    record->toolType = tool.type;
    record->toolNumber = tool.toolNumber;
    record->SetProfile(188, 0, tool.name);
    record->SetProfile(255, 0, UV::Integer(4, 4));   // double-click distance
    record->SetProfile(113, 0, UV::Integer(625, 4)); // double-click time
    record->SetProfile(170, 0, UV::Integer(1, 1));   // double-click on
    // A pen with 2 switches counts 3, because the eraser is not counted; a puck with 5 buttons
    // counts 5.
    const auto buttonCount = static_cast<std::uint16_t>(pen ? 1 + tool.switches : tool.buttons);
    record->SetProfile(71, 0, UV::Integer(buttonCount, 1));
    // The code is 0 for a pen with an eraser, 2 for a pen without one, and 10 for a puck.
    record->SetProfile(205, 0, UV::Integer(pen ? (tool.eraser ? 0 : 2) : 10, 2));

    // A button the profile says nothing about does what a tool's button usually does.
    std::map<std::uint16_t, SButtonProfile> usual;
    const std::span<const std::uint32_t> usualFunctions =
        pen ? std::span<const std::uint32_t>(kUsualPenFunctions)
            : std::span<const std::uint32_t>(kUsualPuckFunctions);
    for (std::size_t index = 1; index < usualFunctions.size(); ++index)
        usual[static_cast<std::uint16_t>(index)].function = usualFunctions[index];
    // A function given in the profile wins over the usual one. Indexes beyond the usual table get
    // no profile, so they keep only their allowed table.
    auto profileOf = [&](std::uint16_t index) -> const SButtonProfile*
    {
        if (auto it = tool.buttonFunctions.find(index); it != tool.buttonFunctions.end())
            return &it->second;
        auto it = usual.find(index);
        return it == usual.end() ? nullptr : &it->second;
    };
    if (pen)
    {
        const std::int32_t max = tablet.maxPressure;
        auto pressure = [&](std::uint16_t index)
        {
            auto button = BuildButton(ENodeKind::kPressureButton, kPenFunctions, profileOf(index));
            // Level 3 of the feel slider: a 6 % click threshold and a straight curve.
            button->SetProfile(43, 0, UV::Integer((6 * max + 50) / 100, 2));
            std::string curve;
            for (std::int32_t point : {0, 6 * max / 100, 50 * max / 100, 50 * max / 100, max, max})
                curve += UV::Integer(point, 2);
            button->SetProfile(109, 0, curve);
            record->AddChild(std::move(button), 11, index, kAddrByIndex);
        };
        pressure(1);
        // Side switches take indexes 2 and up, after the tip at 1.
        for (std::uint16_t i = 0; i < tool.switches; ++i)
            record->AddChild(BuildButton(ENodeKind::kButton, kPenFunctions,
                                         profileOf(static_cast<std::uint16_t>(2 + i))),
                             11, 2u + i, kAddrByIndex);
        // The eraser part is always made: the record's eraser code (205) says whether it is
        // served, and a user who switches the eraser on finds its settings at their defaults.
        pressure(4);
    }
    else
    {
        // A puck's buttons take indexes 1 to the button count.
        for (std::uint16_t i = 1; i <= tool.buttons; ++i)
            record->AddChild(BuildButton(ENodeKind::kButton, kPuckFunctions, profileOf(i)), 11, i,
                             kAddrByIndex);
        if (tool.roller)
            record->AddChild(BuildWheel(ENodeKind::kRoller), 11, 16, kAddrByIndex);
    }
    if (tool.wheel)
        record->AddChild(BuildWheel(ENodeKind::kWheel), 11, 32, kAddrByIndex);
    return record;
}

std::unique_ptr<SSettingsNode> CTreeBuilder::BuildMappingSet(const STabletProfile& tablet,
                                                             std::uint32_t appId,
                                                             std::uint32_t serial,
                                                             std::uint16_t toolNumber) const
{
    auto set = Node(ENodeKind::kMappingSet);
    set->appId = appId;
    set->serial = serial;
    set->toolNumber = toolNumber;
    set->SetProfile(126, 0, UV::Integer(3, 2)); // the whole tablet

    std::int32_t left, top, right, bottom;
    // Every mapping starts with the whole desktop as its screen area.
    DesktopBounds(mProfile.displays, left, top, right, bottom);
    auto screen = Node(ENodeKind::kMappingScreen);
    screen->SetProfile(78, 0, UV::Int32s({left, top, 0}));
    // The size is inclusive, so for the bounds 0..3199 and 0..1079 it is 3200 by 1080.
    screen->SetProfile(79, 0, UV::Int32s({right - left + 1, bottom - top + 1, 1}));
    // Mouse mode: a middle acceleration and speed.
    screen->SetProfile(191, 0, UV::Integer(2, 2));
    screen->SetProfile(221, 0, UV::Integer(5, 2));
    if (tablet.screenTablet)
    {
        // One monitor: the tablet's own, and its portion that display's whole screen.
        const std::size_t own = std::min<std::size_t>(tablet.display, mProfile.displays.size());
        screen->SetProfile(150, 0, UV::Integer(1, 2));
        screen->SetProfile(151, 0, UV::Integer(static_cast<std::int64_t>(own), 2));
        screen->SetProfile(274, 0, UV::Integer(1, 2));
        if (own >= 1)
        {
            const SDisplayProfile& d = mProfile.displays[own - 1];
            screen->SetProfile(78, 0, UV::Int32s({d.x, d.y, 0}));
            screen->SetProfile(79, 0, UV::Int32s({d.width, d.height, 1}));
        }
    }
    set->AddChild(std::move(screen), 21, 2, kAddrByIndex);
    // The three side parts, at selectors 0 to 2, each start covering the whole tablet.
    for (std::uint32_t side = 0; side < 3; ++side)
    {
        auto part = Node(ENodeKind::kMappingSide);
        part->SetProfile(60, 0, UV::Int32s({0, 0, 0}));
        part->SetProfile(61, 0, UV::Int32s({tablet.sizeX, tablet.sizeY, 1}));
        part->SetProfile(152, 0, UV::Integer(2, 2)); // proportions off
        set->AddChild(std::move(part), 20, side, kAddrByIndex);
    }
    return set;
}

void CTreeBuilder::BuildPopupEntries(const std::vector<SPopupEntryProfile>& entries,
                                     SSettingsNode& menu) const
{
    // Existing entries are cleared first, so calling this on a filled node replaces its menu.
    menu.entries.clear();
    for (const SPopupEntryProfile& profile : entries)
    {
        auto entry = Node(ENodeKind::kPopupEntry);
        entry->SetUser(41, 0, UV::Integer(profile.kind, 4));
        entry->SetUser(189, 0, UV::MetaFromText(profile.title));
        if (!profile.keystroke.empty())
            entry->SetUser(238, 0, profile.keystroke);
        if (!profile.application.empty())
            entry->SetUser(240, 0, profile.application);
        // Nested entries become entries of this entry, recursing to whatever depth the profile
        // has.
        BuildPopupEntries(profile.entries, *entry);
        menu.entries.push_back(std::move(entry));
    }
}

std::unique_ptr<SSettingsNode> CTreeBuilder::BuildPopupMenu(const STabletProfile& tablet,
                                                            std::uint32_t appId) const
{
    auto menu = Node(ENodeKind::kPopupMenu);
    menu->appId = appId;
    BuildPopupEntries(tablet.popupMenu, *menu);
    return menu;
}

std::unique_ptr<SSettingsNode> CTreeBuilder::BuildControlsSet(const STabletProfile& tablet,
                                                              std::uint32_t appId) const
{
    auto set = Node(ENodeKind::kControlsSet);
    set->appId = appId;
    for (const SControlAreaProfile& areaProfile : tablet.controls)
    {
        // When two areas share a position, the first one is used and any later one is skipped.
        if (set->FindChild(24, areaProfile.position, kAddrByKind) != nullptr)
            continue;
        auto area = Node(ENodeKind::kControlArea);
        area->position = areaProfile.position;
        // The returned reference is to the node now owned by the area, so buttons can be added to
        // it after the move.
        auto group = [&](std::uint16_t kind) -> SSettingsNode&
        {
            auto node = Node(ENodeKind::kControlGroup);
            node->position = kind;
            return area->AddChild(std::move(node), 11, kind, kAddrByKind);
        };
        if (areaProfile.buttons > 0)
        {
            SSettingsNode& buttons = group(0);
            for (std::uint16_t i = 0; i < areaProfile.buttons; ++i)
            {
                // Only the main button group takes functions from the profile; extra buttons keep
                // only their allowed table.
                auto it = areaProfile.buttonFunctions.find(i);
                buttons.AddChild(
                    BuildButton(ENodeKind::kButton, kTabletFunctions,
                                it == areaProfile.buttonFunctions.end() ? nullptr : &it->second),
                    11, i, kAddrByIndex);
            }
        }
        if (areaProfile.extraButtons > 0)
        {
            SSettingsNode& buttons = group(1);
            for (std::uint16_t i = 0; i < areaProfile.extraButtons; ++i)
                buttons.AddChild(BuildButton(ENodeKind::kButton, kTabletFunctions, nullptr), 11, i,
                                 kAddrByIndex);
        }
        if (areaProfile.wheels > 0)
        {
            SSettingsNode& wheels = group(2);
            for (std::uint16_t i = 0; i < areaProfile.wheels; ++i)
                wheels.AddChild(BuildWheel(ENodeKind::kWheel), 11, i, kAddrByIndex);
        }
        if (areaProfile.strips > 0)
        {
            SSettingsNode& strips = group(4);
            for (std::uint16_t i = 0; i < areaProfile.strips; ++i)
                strips.AddChild(BuildStrip(), 11, i, kAddrByIndex);
            auto info = Node(ENodeKind::kStripInfo);
            // The strip count is also stored on the area's own strip info node.
            info->SetProfile(250, 0, UV::Integer(areaProfile.strips, 2));
            area->AddChild(std::move(info), 23, 0, kAddrMode5);
        }
        if (areaProfile.ring)
        {
            auto ring = Node(ENodeKind::kRing);
            ring->SetProfile(273, 0, UV::Integer(4, 2)); // modes the ring cycles through
            ring->SetProfile(108, 0, UV::Integer(3, 2)); // scroll speed, as a wheel's
            group(5).AddChild(std::move(ring), 11, 0, kAddrByIndex);
        }
        set->AddChild(std::move(area), 24, areaProfile.position, kAddrByKind);
    }
    for (std::uint16_t i = 0; i < tablet.menuButtons; ++i)
        set->entries.push_back(BuildButton(ENodeKind::kButton, kTabletFunctions, nullptr));
    return set;
}

std::unique_ptr<SSettingsNode> CTreeBuilder::BuildTablet(const STabletProfile& tablet,
                                                         std::uint16_t index) const
{
    auto node = Node(ENodeKind::kTablet);
    node->position = index;
    node->SetProfile(29, 0, tablet.name);
    node->SetProfile(124, 0, UV::Integer(tablet.model, 2));
    node->SetProfile(84, 0, UV::Int32s({tablet.sizeX, tablet.sizeY}));
    node->SetProfile(161, 0, UV::Integer(tablet.resolution, 4));
    node->SetProfile(224, 0, VersionBytes(tablet.version));
    node->SetProfile(182, 0, tablet.hardwareText);
    node->SetProfile(244, 0, UV::Integer(tablet.calibrationFlags, 4));
    node->SetProfile(93, 0, UV::Int32s({0, tablet.maxPressure, 0, 0}));
    // 100 for a screen tablet and 0 for any other.
    node->SetProfile(208, 0, UV::Integer(tablet.screenTablet ? 100 : 0, 2));

    for (const SToolProfile& tool : tablet.tools)
        if (tool.known)
            node->entries.push_back(BuildRecord(tablet, tool, 0));
    // The menu and controls set at index 0 are for all applications; CreateFunctionSet copies them
    // when it adds a set for an application.
    node->popupMenus.push_back(BuildPopupMenu(tablet, 0));
    node->controlsSets.push_back(BuildControlsSet(tablet, 0));

    auto stripInfo = Node(ENodeKind::kStripInfo);
    // The tablet-level strip info carries no values, unlike the strip info of each control area.
    node->AddChild(std::move(stripInfo), 23, 0, kAddrMode5);

    std::int32_t left, top, right, bottom;
    DesktopBounds(mProfile.displays, left, top, right, bottom);
    auto toggle = Node(ENodeKind::kDisplayToggle);
    toggle->SetProfile(92, 0, SizeRecord(tablet));
    toggle->SetProfile(152, 0, UV::Integer(2, 2));
    // This order is top, left, bottom, right, unlike the left-first order of the mapping screen.
    toggle->SetProfile(271, 0, UV::Int32s({top, left, bottom, right}));
    node->AddChild(std::move(toggle), 12, 0, kAddrByKind);

    auto mappings = Node(ENodeKind::kMappingContainer);
    mappings->SetProfile(92, 0, SizeRecord(tablet));
    mappings->SetProfile(276, 0, UV::Integer(65536, 4)); // pan and scroll speed: a factor of 1
    mappings->SetProfile(140, 0, UV::Integer(1, 2)); // orientation: landscape, as it comes
    for (const SToolProfile& tool : tablet.tools)
        if (tool.known)
            mappings->entries.push_back(BuildMappingSet(tablet, 0, tool.serial, tool.toolNumber));
    // The surface's set follows the known tools' sets and precedes any per-application sets added
    // below.
    mappings->entries.push_back(BuildMappingSet(tablet, 0, kSurfaceSerial, kSurfaceToolNumber));
    // The reference is kept so that per-application mapping sets can be added after ownership
    // moves to the tablet.
    SSettingsNode& mappingNode = node->AddChild(std::move(mappings), 12, 0, kAddrByIndex);

    if (tablet.battery)
    {
        auto battery = Node(ENodeKind::kBattery);
        battery->SetProfile(52, 0, UV::Integer(100, 4));  // charge, per cent
        battery->SetProfile(256, 0, UV::Integer(100, 4)); // the level the gauge shows, per cent
        node->AddChild(std::move(battery), 3, 0, kAddrByIndex);
    }
    if (tablet.joystick)
    {
        auto joystick = Node(ENodeKind::kJoystick);
        joystick->AddChild(BuildButton(ENodeKind::kButton, kTabletFunctions, nullptr), 11, 0,
                           kAddrByIndex);
        node->AddChild(std::move(joystick), 6, 0, kAddrByIndex);
    }

    // Applications with settings of their own on this tablet.
    for (const SAppSettingsProfile& settings : tablet.applicationSettings)
    {
        // Applications are matched by name. The first match is used, and settings for an
        // application the profile does not list are skipped.
        auto app = std::find_if(mProfile.applications.begin(), mProfile.applications.end(),
                                [&](const SApplicationProfile& a)
                                { return a.name == settings.application; });
        if (app == mProfile.applications.end())
            continue;
        for (int toolIndex : settings.tools)
        {
            const SToolProfile& tool = tablet.tools[static_cast<std::size_t>(toolIndex)];
            if (!tool.known)
                continue; // no settings for a tool the driver has not met
            auto record = BuildRecord(tablet, tool, app->id);
            // Overrides are applied by button index, and an index the record has no button at is
            // skipped.
            for (const auto& [button, profile] : settings.buttonFunctions)
                if (SSettingsNode* part = record->FindChild(11, button, kAddrByIndex))
                    ApplyButtonProfile(*part, profile);
            node->entries.push_back(std::move(record));
            mappingNode.entries.push_back(
                BuildMappingSet(tablet, app->id, tool.serial, tool.toolNumber));
        }
        if (settings.functions)
        {
            // Only when the profile asks for them does an application get a menu and controls set
            // of its own.
            node->popupMenus.push_back(BuildPopupMenu(tablet, app->id));
            node->controlsSets.push_back(BuildControlsSet(tablet, app->id));
        }
    }
    return node;
}

std::unique_ptr<SSettingsNode> CTreeBuilder::BuildRoot() const
{
    auto root = Node(ENodeKind::kRoot);
    auto system = Node(ENodeKind::kSystem);
    system->SetProfile(262, 0, UV::Integer(mProfile.calibrationMode, 4));
    system->SetProfile(229, 0, UV::Integer(1, 1));
    // Tablets become entries of the root in profile order, so a tablet's position matches its
    // index in the profile.
    root->AddChild(std::move(system), 16, 0, kAddrByIndex);
    root->AddChild(Node(ENodeKind::kOptions), 14, 0, kAddrByIndex);
    auto apps = Node(ENodeKind::kAppContainer);
    for (const SApplicationProfile& app : mProfile.applications)
        apps->entries.push_back(BuildApplication(app.name, app.longName, app.id));
    root->AddChild(std::move(apps), 18, 0, kAddrByIndex);
    for (std::size_t i = 0; i < mProfile.tablets.size(); ++i)
        root->entries.push_back(BuildTablet(mProfile.tablets[i], static_cast<std::uint16_t>(i)));
    return root;
}
