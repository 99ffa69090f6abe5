// The settings of one tool as the frames of a real tablet apply them.
#pragma once

#include "driver/devices/UVirtualKeys.h"

#include <array>
#include <cstdint>
#include <string>

/// What one button of a tool does: its function (the code the pane's function menus offer) and
/// what the function needs: the modifiers held, the keystroke, the program to run.
struct SButtonSettings
{
    std::uint32_t function = 0;
    std::uint16_t modifiers = 0; ///< the Modifier function's keys (bits of parameter 104)
    std::uint8_t keyCount = 0;
    UVirtualKeys::SKeyPress keys[UVirtualKeys::kMaxKeyPresses]{};
    std::string program; ///< the Open/Run function's path, as chosen
};

/// How pressure feels at the tip or the eraser.
struct SPressureSettings
{
    /// The curve item: six numbers in the device's pressure units (threshold, the two control
    /// values and the ends; CPressureCurve says how they shape the curve).
    std::array<std::int32_t, 6> curve{};
    std::int32_t clickThreshold = 1; ///< the pressure at which the tip touches
};

/// The mapping of a tool: pen mode (the tablet area stands for the screen area) or mouse mode.
struct SMappingSettings
{
    bool mouseMode = false;
    std::uint16_t mouseSpeed = 5;        ///< 1 fastest to 10 slowest
    std::uint16_t mouseAcceleration = 2; ///< 0 off to 4 high
    /// Screen area: kind 0 the whole desktop; kind 1 with monitor 0 the portion, with monitor n
    /// the n-th screen.
    std::uint16_t screenArea = 0;
    std::uint16_t monitor = 0;
    std::int32_t screenX = 0, screenY = 0, screenWidth = 0, screenHeight = 0;
    /// Tablet area: kind 0 the whole tablet, 1 the portion (in counts).
    std::uint16_t tabletArea = 0;
    std::int32_t tabletX = 0, tabletY = 0, tabletWidth = 0, tabletHeight = 0;
    bool keepProportions = false;
    std::uint16_t orientation = 1; ///< 0 portrait, 1 landscape, 2 and 3 the same turned over
};

/// A wheel, roller or ring: its function and speed.
struct SWheelSettings
{
    /// Functions, numbered as the wheels' settings number them; the ring's are read into these.
    static constexpr std::uint32_t kScroll = 0, kZoom = 1, kBrushSize = 2, kOff = 3, kRotate = 4;
    /// Each step types the keystroke of its direction (a strip's).
    static constexpr std::uint32_t kKeystroke = 5;
    std::uint32_t function = kScroll;
    std::uint16_t speed = 3; ///< 1 to 5
    /// The keystrokes of kKeystroke: [0] for a step up, [1] for a step down.
    std::uint8_t keyCount[2]{};
    UVirtualKeys::SKeyPress keys[2][UVirtualKeys::kMaxKeyPresses]{};
};

/// Everything a frame of one tool needs from the settings, read once a change and kept: the
/// tool's record for all applications, its parts, its mapping set and the tablet's values.
struct SToolSettings
{
    /// Button parts by their index: a pen's tip 1, lower side switch 2, upper 3, eraser 4; a
    /// puck's buttons 1 to 8.
    static constexpr std::size_t kParts = 9;
    std::array<SButtonSettings, kParts> buttons;
    SPressureSettings tip, eraser;
    bool eraserServed = true;
    bool doubleClickOn = true;
    std::uint32_t doubleClickDistance = 4; ///< pixels
    std::uint32_t doubleClickTime = 625;   ///< milliseconds
    SMappingSettings mapping;
    SWheelSettings wheel, roller;
    /// Pan and scroll speed of the tablet, a factor in 16.16 fixed point.
    std::int32_t panScrollSpeed = 65536;
    std::int32_t tabletWidth = 0, tabletHeight = 0; ///< counts
    std::int32_t countsPerMillimetre = 200;
    std::int32_t maxPressure = 1;
};

/// The tablet's own buttons (its pad), for all applications, by their index.
struct SPadSettings
{
    static constexpr std::size_t kButtons = 32;
    std::array<SButtonSettings, kButtons> buttons;
    SWheelSettings ring, wheel;
    /// The ring's modes, which its mode button steps through: each mode's function in the
    /// wheels' numbering; ring.function is that of mode 0.
    static constexpr std::size_t kRingModes = 4;
    std::uint16_t ringModeCount = 1;
    std::array<std::uint32_t, kRingModes> ringModeFunctions{};
    /// The touch strips: [0] the pad's ABS_RX, [1] its ABS_RY.
    static constexpr std::size_t kStrips = 2;
    std::array<SWheelSettings, kStrips> strips;
};
