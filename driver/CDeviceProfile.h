// Device profiles: the tablets, tools, controls and applications a driver starts with.
#pragma once

#include "link/FileVersion.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// One display the driver maps to.
struct SDisplayProfile
{
    std::string name;
    std::int32_t x = 0, y = 0, width = 1920, height = 1080;
};

/// One entry of a pop-up menu; a sub-menu (kind 7) holds entries of its own.
struct SPopupEntryProfile
{
    std::uint32_t kind = 6;
    std::string title;       ///< stored as plain-text meta characters
    std::string keystroke;   ///< meta characters (see CDeviceProfile::ParseKeystroke)
    std::string application; ///< flat string
    std::vector<SPopupEntryProfile> entries;
};

/// A button's initial function and its data.
struct SButtonProfile
{
    std::uint32_t function = 0;
    std::uint16_t modifiers = 0;
    std::string keystroke; ///< meta characters
    std::string application;
    bool locked = false; ///< the driver fixes its function; the pane hides the menu
    /// The function codes this button allows, when the device restricts them; empty: those of
    /// its kind of button.
    std::vector<std::uint32_t> allowed;
};

/// One physical tool: a pen or a puck.
struct SToolProfile
{
    std::uint16_t type = 2;
    std::uint32_t serial = 0;
    std::uint16_t toolNumber = 1;
    std::string name;
    std::uint16_t switches = 2; ///< a pen's side switches
    std::uint16_t buttons = 0;  ///< a puck's buttons
    bool eraser = true;
    bool wheel = false;
    bool roller = false;
    /// false: the driver has no record of the tool until it first comes into proximity.
    bool known = true;
    std::map<std::uint16_t, SButtonProfile> buttonFunctions; ///< by button index
};

/// The controls at one position of the tablet (0 left, 1 right, 2 top, 3 bottom).
struct SControlAreaProfile
{
    std::uint16_t position = 0;
    std::uint16_t buttons = 0;      ///< buttons of kind 0
    std::uint16_t extraButtons = 0; ///< buttons of kind 1
    std::uint16_t wheels = 0;
    std::uint16_t strips = 0;
    bool ring = false;
    std::map<std::uint16_t, SButtonProfile> buttonFunctions; ///< kind-0 buttons by index
};

/// One step of the simulated tool's script: a tool moving from one point to another, or, with
/// no tool, a pause out of proximity.
struct SScriptStep
{
    int tool = -1; ///< index into the tablet's tools; -1 out of proximity
    double seconds = 1.0;
    std::int32_t fromX = 0, fromY = 0, toX = 0, toY = 0;
    std::int32_t fromPressure = 0, toPressure = 0;
    std::int32_t tiltX = 0, tiltY = 0;
    std::uint32_t switches = 0;
    bool eraser = false;
};

/// An application that has settings of its own on a tablet: per-application records of some
/// tools and a function set.
struct SAppSettingsProfile
{
    std::string application; ///< the application's name
    std::vector<int> tools;  ///< indexes into the tablet's tools
    bool functions = false;
    std::map<std::uint16_t, SButtonProfile> buttonFunctions; ///< for the tools' records
};

/// One attached tablet.
struct STabletProfile
{
    std::uint16_t model = 85;
    std::string name = "Tablet";
    std::string hardwareText;
    FileVersion version{1, 0, 0, FileVersion::kStageRelease, 0};
    std::int32_t sizeX = 44704, sizeY = 27940;
    std::uint32_t resolution = 5080;
    std::int32_t maxPressure = 2047;
    bool screenTablet = false;
    /// A screen tablet's own display among the profile's displays, counted from 1.
    std::uint32_t display = 1;
    std::uint32_t calibrationFlags = 0;
    std::vector<SControlAreaProfile> controls;
    std::uint16_t menuButtons = 0;
    bool battery = false;
    bool joystick = false;
    std::vector<SToolProfile> tools;
    std::vector<SPopupEntryProfile> popupMenu;
    std::vector<SAppSettingsProfile> applicationSettings;
    std::vector<SScriptStep> script;
};

/// An application the driver knows from the start.
struct SApplicationProfile
{
    std::string name;
    std::string longName;
    std::uint32_t id = 0; ///< 0: derived from the long name
};

/// The whole profile.
struct SDeviceProfile
{
    std::string name = "default";
    FileVersion driverVersion{6, 3, 0, FileVersion::kStageRelease, 0};
    std::vector<SDisplayProfile> displays;
    std::uint32_t calibrationMode = 0; ///< driver-wide flags; bit 0 the screen calibration mode
    /// The driver's current tablet before a tool is used on one or the pane chooses one: the
    /// first tablet attached (0), or none (-1).
    std::int32_t currentTablet = 0;
    std::vector<SApplicationProfile> applications;
    std::vector<STabletProfile> tablets;
};

/// Reads device profiles (JSON). Every field has a default, so a profile says only what differs.
class CDeviceProfile
{
public:
    /// Parses a profile; false with a reason in error.
    static bool Parse(const std::string& text, SDeviceProfile& profile, std::string& error);
    /// Reads and parses a profile file.
    static bool Load(const std::string& path, SDeviceProfile& profile, std::string& error);
    /// The built-in default: one tablet with a pen, a mouse, tablet buttons and a pop-up menu.
    static SDeviceProfile BuiltInDefault();
    static const char* BuiltInDefaultText();

    /// Whether a tool type code stands for a pen, or for a puck.
    static bool IsPenType(std::uint16_t type);
    static bool IsPuckType(std::uint16_t type);
    /// The identifier the driver proposes for a long name: the sum of its bytes taken as signed.
    static std::uint32_t AppIdForLongName(const std::string& longName);
    /// Meta characters from the keystroke notation: at most 64 space-separated keys, each an
    /// optional chain of modifiers ("ctrl+", "shift+", "option+", "cmd+", or the bits as "0x..+")
    /// and a character, "#code" (a key code), "#code:c" or "#code:#n" (a key code with the
    /// character c, or of code n). False when text is not in the notation; problem, when given,
    /// then says why if the text reads as keys but one of them cannot be (a key of all zeros,
    /// which would end the keystroke, or a 65th key), and stays empty otherwise.
    static bool ParseKeystroke(const std::string& text, std::string& meta,
                               std::string* problem = nullptr);
    /// The keystroke notation of meta characters; plain text when nothing but characters,
    /// unless asKeys.
    static std::string FormatKeystroke(const std::string& meta, bool asKeys = false);
};
