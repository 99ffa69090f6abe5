// What a tablet is, from the capabilities of its event devices.
#include "driver/devices/CTabletClassifier.h"

#include <algorithm>
#include <cstdio>

namespace
{
/// The kinds of tablet, first match wins.
struct SModelRow
{
    // A label for the row; ModelFor and Classify never read it.
    const char* kind;
    bool direct;      ///< the pen works on a display (INPUT_PROP_DIRECT)
    bool ring;        ///< the pad has a touch ring
    bool dials;       ///< the pad has strips or a wheel
    bool buttons;     ///< the pad has buttons
    // The number Classify stores in profile.model when this row is chosen.
    std::uint16_t model;
};

/// The pane shows a tablet's buttons, wheel and ring from the controls at the top (position
/// 2): five buttons and the ring on the page of model 95, two buttons and a wheel on the
/// tablet page of models 85 and 270; a pen display has its calibration page instead.
constexpr SModelRow kModels[] = {
    {"pen display", true, false, false, false, 224},
    {"tablet with a touch ring", false, true, false, false, 95},
    {"tablet with a wheel or strips", false, false, true, false, 270},
    {"tablet with buttons", false, false, false, true, 85},
    {"pen tablet", false, false, false, false, 80},
};

// Each true flag in a row is a requirement and each false flag accepts anything, so the first row
// whose requirements the tablet meets is returned. For example, a display pen with a ring matches
// the first row (224), and a non-display tablet with buttons and strips but no ring skips the ring
// row and takes 270.
const SModelRow& ModelFor(bool direct, bool ring, bool dials, bool buttons)
{
    for (const SModelRow& row : kModels)
        if ((!row.direct || direct) && (!row.ring || ring) && (!row.dials || dials) &&
            (!row.buttons || buttons))
            return row;
    // The last row requires nothing, so the loop always returns before this line.
    return kModels[std::size(kModels) - 1];
}

/// Pad buttons in the kernel's order: BTN_0..BTN_9, BTN_A.., then the gamepad-style and
/// directional ones some pads use.
std::vector<std::uint16_t> PadButtons(const SInputDevice& pad)
{
    // The order of the codes gives each pad button its index, so PadButtonsOf, RingModeButton and
    // the button count in Classify all depend on it.
    std::vector<std::uint16_t> codes;
    for (unsigned code = BTN_0; code <= BTN_9; ++code)
        if (pad.HasKey(code))
            codes.push_back(static_cast<std::uint16_t>(code));
    for (unsigned code = BTN_A; code <= BTN_THUMBR; ++code)
        if (pad.HasKey(code))
            codes.push_back(static_cast<std::uint16_t>(code));
    for (unsigned code = BTN_BASE; code <= BTN_BASE6; ++code)
        if (pad.HasKey(code))
            codes.push_back(static_cast<std::uint16_t>(code));
    for (unsigned code : {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_FORWARD, BTN_BACK})
        if (pad.HasKey(code))
            codes.push_back(static_cast<std::uint16_t>(code));
    for (unsigned code = BTN_TRIGGER_HAPPY1; code <= BTN_TRIGGER_HAPPY40; ++code)
        if (pad.HasKey(code))
            codes.push_back(static_cast<std::uint16_t>(code));
    return codes;
}

/// The most buttons one area of a tablet holds.
constexpr std::size_t kMaxPadButtons = 32;

bool HasRange(const SInputDevice& device, unsigned axis)
{
    // A strict comparison, so an axis whose maximum equals its minimum counts as having no range.
    return device.HasAbsolute(axis) && device.Axis(axis).maximum > device.Axis(axis).minimum;
}

/// Counts per inch from the kernel's units per millimetre; 5080 (200 a millimetre) when the
/// device gives none, the most common resolution of pen tablets.
std::uint32_t CountsPerInch(const SAxisRange& axis)
{
    // Units per millimetre times 25.4 in integer arithmetic: 200 gives 200*254/10 = 5080, and 40
    // gives 1016.
    return axis.resolution > 0 ? static_cast<std::uint32_t>(axis.resolution * 254 / 10) : 5080;
}
} // namespace

// This needs a ring (ABS_WHEEL), more than five buttons, an odd count and BTN_0 first. Nine codes
// BTN_0..BTN_8 give 8, the last index; eight codes give -1.
int CTabletClassifier::RingModeButton(const SInputDevice& pad)
{
    const std::vector<std::uint16_t> codes = PadButtons(pad);
    return pad.HasAbsolute(ABS_WHEEL) && codes.size() > 5 && codes.size() % 2 == 1 &&
                   codes.front() == BTN_0
               ? static_cast<int>(codes.size()) - 1
               : -1;
}

std::vector<std::uint16_t> CTabletClassifier::PadButtonsOf(const SInputDevice& pad)
{
    std::vector<std::uint16_t> codes = PadButtons(pad);
    // Moves BTN_0 from the front to the end, so it sits at the index RingModeButton returned.
    // BTN_0..BTN_8 become BTN_1..BTN_8, BTN_0.
    if (RingModeButton(pad) >= 0)
        std::rotate(codes.begin(), codes.begin() + 1, codes.end());
    return codes;
}

// The order of the checks matters. A device with pen tools but no X or Y falls through to the
// later checks, and a device that reports fingers or multitouch is ignored even when it has pad
// buttons.
EDeviceRole CTabletClassifier::RoleOf(const SInputDevice& device)
{
    const bool penTools = device.HasKey(BTN_TOOL_PEN) || device.HasKey(BTN_TOOL_RUBBER) ||
                          device.HasKey(BTN_TOOL_BRUSH) || device.HasKey(BTN_TOOL_PENCIL) ||
                          device.HasKey(BTN_TOOL_AIRBRUSH) || device.HasKey(BTN_TOOL_MOUSE) ||
                          device.HasKey(BTN_TOOL_LENS);
    if (penTools && device.HasAbsolute(ABS_X) && device.HasAbsolute(ABS_Y))
        return EDeviceRole::kPen;
    if (device.HasKey(BTN_TOOL_FINGER) || device.HasAbsolute(ABS_MT_POSITION_X))
        return EDeviceRole::kIgnored;
    if (!PadButtons(device).empty() || device.HasAbsolute(ABS_WHEEL) ||
        device.HasAbsolute(ABS_RX) || device.HasAbsolute(ABS_RY) || device.HasRelative(REL_WHEEL))
        return EDeviceRole::kPad;
    return EDeviceRole::kIgnored;
}

// Each device gets one entry in roles, in the order of devices. Only the first pen and the first
// pad are used, and later ones are marked as ignored.
bool CTabletClassifier::Classify(const std::vector<SInputDevice>& devices,
                                 SClassifiedTablet& tablet, std::string& error)
{
    // Resets the result before filling it. On failure, roles may already be filled.
    tablet = SClassifiedTablet{};
    const SInputDevice* pen = nullptr;
    const SInputDevice* pad = nullptr;
    for (const SInputDevice& device : devices)
    {
        const EDeviceRole role = RoleOf(device);
        tablet.roles.push_back(role);
        if (role == EDeviceRole::kPen && pen == nullptr)
            pen = &device;
        else if (role == EDeviceRole::kPad && pad == nullptr)
            pad = &device;
        else if (role != EDeviceRole::kIgnored)
            tablet.roles.back() = EDeviceRole::kIgnored; // a second pen or pad of one tablet
    }
    if (pen == nullptr)
    {
        // The message names only the first device, even when the list holds several.
        error = devices.empty() ? "no event device"
                                : "\"" + devices.front().name + "\" has no pen (no BTN_TOOL_PEN "
                                                                "with ABS_X and ABS_Y)";
        return false;
    }
    for (const auto& [axis, name] : {std::pair{ABS_X, "ABS_X"}, std::pair{ABS_Y, "ABS_Y"}})
        if (!HasRange(*pen, axis))
        {
            error = "\"" + pen->name + "\": axis " + name + " has no range";
            return false;
        }
    if (pen->HasAbsolute(ABS_PRESSURE) && !HasRange(*pen, ABS_PRESSURE))
    {
        error = "\"" + pen->name + "\": axis ABS_PRESSURE has no range";
        return false;
    }

    STabletProfile& profile = tablet.profile;
    const SAxisRange& x = pen->Axis(ABS_X);
    const SAxisRange& y = pen->Axis(ABS_Y);
    // Sizes are spans in device counts, so an X axis of 0..15200 gives 15200.
    profile.sizeX = x.maximum - x.minimum;
    profile.sizeY = y.maximum - y.minimum;
    // Only the X axis's resolution is read, and it stands for both axes.
    profile.resolution = CountsPerInch(x);
    // The pressure maximum is stored as it is, not as a span; a pen without pressure gets 1.
    profile.maxPressure = pen->HasAbsolute(ABS_PRESSURE) ? pen->Axis(ABS_PRESSURE).maximum : 1;
    profile.screenTablet = pen->HasProperty(INPUT_PROP_DIRECT);
    // The name without the part the kernel appends to the pen's device.
    profile.name = pen->name;
    // A suffix is removed only when it leaves a non-empty name, so "Tablet Pen" becomes "Tablet"
    // and "Pen" stays as it is.
    for (const char* suffix : {" Pen", " Stylus"})
    {
        const std::string tail = suffix;
        if (profile.name.size() > tail.size() &&
            profile.name.compare(profile.name.size() - tail.size(), tail.size(), tail) == 0)
            profile.name.erase(profile.name.size() - tail.size());
    }
    char ids[32];
    std::snprintf(ids, sizeof ids, "%04x:%04x:%04x", pen->bus, pen->vendor, pen->product);
    profile.hardwareText = ids;
    // The identity keeps the pen's full name, suffix included, after the bus:vendor:product text.
    tablet.identity = std::string(ids) + ":" + pen->name;
    // The high byte of the device version becomes the major number and the low byte the minor, so
    // 0x0110 gives 1.16.
    profile.version = FileVersion{static_cast<std::uint8_t>(pen->version >> 8),
                                  static_cast<std::uint8_t>(pen->version & 0xFF), 0,
                                  FileVersion::kStageRelease, 0};
    tablet.serials = pen->Has(EV_MSC, MSC_SERIAL);

    for (unsigned code : {BTN_STYLUS, BTN_STYLUS2, BTN_STYLUS3})
        if (pen->HasKey(code))
            tablet.switchCodes.push_back(static_cast<std::uint16_t>(code));
    if (pen->HasKey(BTN_TOOL_PEN) || pen->HasKey(BTN_TOOL_RUBBER) || pen->HasKey(BTN_TOOL_BRUSH) ||
        pen->HasKey(BTN_TOOL_PENCIL) || pen->HasKey(BTN_TOOL_AIRBRUSH))
    {
        SToolProfile tool;
        tool.type = kPenToolType;
        tool.name = "Pen";
        tool.switches = static_cast<std::uint16_t>(std::min<std::size_t>(
            tablet.switchCodes.size(), 3));
        tool.eraser = pen->HasKey(BTN_TOOL_RUBBER);
        // A pen wheel is reported only when the device also has the airbrush tool.
        tool.wheel = pen->HasAbsolute(ABS_WHEEL) && pen->HasKey(BTN_TOOL_AIRBRUSH);
        profile.tools.push_back(tool);
    }
    if (pen->HasKey(BTN_TOOL_MOUSE) || pen->HasKey(BTN_TOOL_LENS))
    {
        SToolProfile tool;
        tool.type = kPuckToolType;
        tool.toolNumber = 2;
        tool.name = "Mouse";
        tool.eraser = false;
        tool.switches = 0;
        // Each key from BTN_LEFT to BTN_TASK that the device has adds one button, and the total is
        // capped at 15.
        for (unsigned code = BTN_LEFT; code <= BTN_TASK; ++code)
            tool.buttons = static_cast<std::uint16_t>(tool.buttons + (pen->HasKey(code) ? 1 : 0));
        tool.buttons = std::min<std::uint16_t>(tool.buttons, 15);
        tool.wheel = pen->HasRelative(REL_WHEEL);
        profile.tools.push_back(tool);
    }

    bool ring = false, dials = false;
    if (pad != nullptr)
    {
        tablet.padButtons = PadButtonsOf(*pad);
        SControlAreaProfile top;
        top.position = 2;
        // Leaves the ring's mode button out of the count: nine codes with a mode button give 8
        // buttons. The subtraction cannot go below zero, because a mode button needs more than
        // five codes.
        const std::size_t modeButtons = RingModeButton(*pad) >= 0 ? 1 : 0;
        top.buttons = static_cast<std::uint16_t>(
            std::min<std::size_t>(tablet.padButtons.size() - modeButtons, kMaxPadButtons));
        top.ring = ring = pad->HasAbsolute(ABS_WHEEL);
        top.wheels = pad->HasRelative(REL_WHEEL) ? 1 : 0;
        dials = top.wheels > 0;
        // The top area is added only when it has something to show.
        if (top.buttons > 0 || ring || dials)
            profile.controls.push_back(top);
        const std::uint16_t strips =
            static_cast<std::uint16_t>((pad->HasAbsolute(ABS_RX) ? 1 : 0) +
                                       (pad->HasAbsolute(ABS_RY) ? 1 : 0));
        // Strips go to a separate area at position 1 and count as dials when the model is chosen.
        if (strips > 0)
        {
            SControlAreaProfile right;
            right.position = 1;
            right.strips = strips;
            profile.controls.push_back(right);
            dials = true;
        }
    }
    // The buttons flag counts every pad code, the mode button included. The model is chosen in the
    // order of kModels, so a display tablet always gets 224.
    const SModelRow& row =
        ModelFor(profile.screenTablet, ring, dials, !tablet.padButtons.empty());
    profile.model = row.model;
    return true;
}
