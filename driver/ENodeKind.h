// The kinds of object in the driver's settings tree.
#pragma once

#include <cstdint>

/// What an object of the settings tree stands for; it decides which parameters the object
/// serves and how key segments below it are read.
enum class ENodeKind : std::uint8_t
{
    kRoot,             ///< the driver itself: driver-wide settings, tablets, applications
    kSystem,           ///< (16): displays and driver-wide modes
    kOptions,          ///< (14): driver-wide options
    kAppContainer,     ///< (18): the applications with settings of their own
    kApplication,      ///< (18), (9, n): one application
    kTablet,           ///< (2, n): one tablet
    kPenRecord,        ///< (4, n) of a pen: one transducer record
    kPuckRecord,       ///< (4, n) of a puck
    kButton,           ///< a tool button, tablet button, menu button or joystick button
    kPressureButton,   ///< a pen's tip or eraser
    kWheel,            ///< a wheel of a tool or of the tablet
    kRoller,           ///< a puck's roller
    kBattery,          ///< (3) of a tablet
    kJoystick,         ///< (6) of a tablet
    kPopupMenu,        ///< (7, n) of a tablet: the pop-up menu of one application
    kPopupEntry,       ///< (8, n) of a menu or of a sub-menu entry
    kControlsSet,      ///< (23, n) of a tablet: the tablet controls of one application
    kControlArea,      ///< (24, position) of a controls set
    kControlGroup,     ///< (11, kind) of an area: its buttons, wheels, strips or ring
    kStrip,            ///< a touch strip
    kRing,             ///< a touch ring
    kStripInfo,        ///< (23, 0, mode 5): the strip settings of a tablet or an area
    kDisplayToggle,    ///< (12, 0, by kind) of a tablet
    kMappingContainer, ///< (12, 0) of a tablet
    kMappingSet,       ///< one tool's mapping for one application
    kMappingScreen,    ///< (21, 2) of a mapping set: the screen side
    kMappingSide,      ///< (20, k) of a mapping set: a tablet side
    kCount,
};

constexpr std::size_t kNodeKindCount = static_cast<std::size_t>(ENodeKind::kCount);
