// What one event device of a tablet reports up to one SYN_REPORT.
#pragma once

#include <linux/input.h>

#include <cstdint>

/// The state of a tablet's pen device or pad after a frame: evdev reports changes only, so a
/// frame holds every value, changed or not. Buttons are bits of the frame's own numbering.
struct STabletFrame
{
    /// Which tool is in proximity: one of the BTN_TOOL_ codes, 0 for none.
    std::uint16_t tool = 0;
    std::uint32_t serial = 0; ///< MSC_SERIAL, 0 when the device reports none
    std::int32_t toolId = 0;  ///< ABS_MISC
    std::int32_t x = 0, y = 0;
    std::int32_t pressure = 0;
    std::int32_t distance = 0;
    std::int32_t tiltX = 0, tiltY = 0;
    std::int32_t rotation = 0; ///< ABS_Z
    std::int32_t wheel = 0;    ///< ABS_WHEEL: an airbrush's wheel, or a pad's ring
    std::int32_t ring2 = 0;    ///< ABS_THROTTLE: a pad's second ring
    std::int32_t stripX = 0, stripY = 0; ///< ABS_RX, ABS_RY: a pad's strips
    std::int32_t relativeWheel = 0;      ///< REL_WHEEL steps of this frame alone
    bool touch = false;                  ///< BTN_TOUCH
    /// Tool buttons: bit 0 BTN_STYLUS, 1 BTN_STYLUS2, 2 BTN_STYLUS3, 3 BTN_LEFT ... 10 BTN_TASK.
    std::uint32_t buttons = 0;
    /// Pad buttons, by their index among the tablet's buttons (bit n: button n).
    std::uint64_t padButtons = 0;
    std::uint64_t micros = 0; ///< when the frame ended

    bool InProximity() const { return tool != 0; }
};

/// Bits of STabletFrame::buttons.
namespace UFrameButtons
{
/// The bit of a tool button code, or -1 for a code that is none.
constexpr int BitOf(unsigned code)
{
    switch (code)
    {
    case BTN_STYLUS:
        return 0;
    case BTN_STYLUS2:
        return 1;
    case BTN_STYLUS3:
        return 2;
    default:
        return code >= BTN_LEFT && code <= BTN_TASK ? static_cast<int>(code - BTN_LEFT + 3) : -1;
    }
}
/// The code of a bit, the reverse of BitOf.
constexpr unsigned CodeOf(int bit)
{
    return bit == 0   ? BTN_STYLUS
           : bit == 1 ? BTN_STYLUS2
           : bit == 2 ? BTN_STYLUS3
                      : static_cast<unsigned>(BTN_LEFT + bit - 3);
}
inline constexpr int kCount = 11;
} // namespace UFrameButtons
