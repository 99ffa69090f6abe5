// What a tablet is, from the capabilities of its event devices.
#pragma once

#include "driver/CDeviceProfile.h"
#include "driver/devices/SInputDevice.h"

#include <cstdint>
#include <string>
#include <vector>

/// What each event device of a physical tablet does.
enum class EDeviceRole : std::uint8_t
{
    kPen,     ///< pens, erasers and pucks: absolute position and the tool buttons
    kPad,     ///< the tablet's own buttons, rings, strips and wheels
    kIgnored, ///< touch and anything else the driver leaves to the desktop
};

/// A physical tablet as the driver attaches it: the profile its settings are built from, and
/// what it needs to read its devices.
struct SClassifiedTablet
{
    STabletProfile profile;
    std::vector<EDeviceRole> roles; ///< one for each device, in the order given
    /// Names the tablet across unplugging and restarts: bus, vendor, product and the pen's
    /// name, so that two tablets of one model still differ by name only when the kernel does.
    std::string identity;
    /// Whether the pen device tells tools apart by serial (MSC_SERIAL); else one record per
    /// tool type.
    bool serials = false;
    /// The pad's button codes, in the order of the tablet's buttons.
    std::vector<std::uint16_t> padButtons;
    /// The pen device's switch codes (BTN_STYLUS, BTN_STYLUS2, BTN_STYLUS3 that it has), in the
    /// order of the pen's side switches.
    std::vector<std::uint16_t> switchCodes;
};

/// Turns the event devices of one physical tablet into a tablet of the driver's tree through
/// one table of kinds of tablet (pen display, tablet with a touch ring, with a wheel or strips,
/// with buttons, plain pen tablet), each with the model number that gives the pane its tabs.
/// The pad's buttons, ring and wheel are the controls at the top, its strips those at the right.
class CTabletClassifier
{
public:
    /// False with a reason when the devices make no tablet the driver can drive: no pen
    /// device, or a pen whose position or pressure axes have no range.
    static bool Classify(const std::vector<SInputDevice>& devices, SClassifiedTablet& tablet,
                         std::string& error);
    /// The role of one device taken alone.
    static EDeviceRole RoleOf(const SInputDevice& device);
    /// The pad's button codes in the order of the frame's pad button bits: the tablet's buttons,
    /// then the ring's mode button where the pad has one.
    static std::vector<std::uint16_t> PadButtonsOf(const SInputDevice& pad);
    /// The frame bit of the ring's mode button, -1 for a pad without one: on a pad with a ring
    /// and an odd number of buttons, more than five, the buttons beside the ring come in pairs
    /// and the odd one, BTN_0, is the one in the ring's centre. It is none of the tablet's
    /// buttons: it steps the ring's modes.
    static int RingModeButton(const SInputDevice& pad);

    /// Tool types the driver gives pens, erasers and pucks it meets.
    static constexpr std::uint16_t kPenToolType = 2;
    static constexpr std::uint16_t kPuckToolType = 3;
};
