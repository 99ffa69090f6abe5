// The readable names of the settings tabletctl lists, reads and changes.
#pragma once

#include "driver/CParameterSchema.h"

#include <cstdint>
#include <span>
#include <string>

/// The kind of object a named setting belongs to.
enum class ESettingObject : std::uint8_t
{
    kDriver,      ///< the driver itself
    kTablet,      ///< (2, n)
    kTool,        ///< a tool record of a pen or a puck: (2, n), (4, r)
    kPen,         ///< a pen's record only
    kPuck,        ///< a puck's record only
    kApplication, ///< (18), (9, n)
};

/// Where below its object a named value lives.
enum class ESettingPlace : std::uint8_t
{
    kOwn,         ///< on the object's own path
    kTip,         ///< (11, 1) of a pen
    kSideSwitch1, ///< (11, 2)
    kSideSwitch2, ///< (11, 3)
    kEraser,      ///< (11, 4)
    kScreenSide,  ///< the screen side of the record's mapping set
    kTabletSide,  ///< the tablet side (20, 2) of the record's mapping set
    kMappingSet,  ///< the record's mapping set itself
    kPart,        ///< (11, part) of a tool record: a puck's button, roller or wheel
    kControl,     ///< of the tablet's controls set for all applications (23, 0) or for one
                  ///< (23, app by kind): (24, 2 by kind), (11, group by kind), (11, part)
};

/// One named setting: where it lives, the parameter that holds it, and how it reads.
struct SSettingName
{
    const char* name = "";
    ESettingObject object = ESettingObject::kDriver;
    ESettingPlace place = ESettingPlace::kOwn;
    ENodeKind leafKind = ENodeKind::kRoot; ///< the kind of object that serves the parameter
    std::uint16_t parameter = 0;
    const char* unit = "";
    std::int64_t minimum = 0;
    std::int64_t maximum = -1; ///< below minimum: no range beyond the value's size
    bool optional = false;     ///< not every object of its kind has it (an eraser, say)
    const char* meaning = "";
    std::uint16_t part = 0;  ///< kPart, kControl: the part's number
    std::uint16_t group = 0; ///< kControl: the group of controls (0 buttons, 4 strips, 5 rings)
    std::uint16_t area = 2;  ///< kControl: the area's position (2 the top, 1 the right side)
    std::uint32_t selector = 0; ///< the value's selector (a strip's keystroke: 0 up, 1 down)

    bool HasRange() const { return maximum >= minimum; }
};

/// The table of names, and the value kinds shown for the driver's value formats.
class CSettingNames
{
public:
    static std::span<const SSettingName> All();
    /// The setting called name on objects of that kind, or none; for an application's own
    /// settings of a tablet (forApplication), only its controls are named.
    static const SSettingName* Find(ESettingObject object, const std::string& name,
                                    bool forApplication = false);
    /// Whether any object kind has a setting called name.
    static bool IsName(const std::string& name);
    /// Whether rows of rowObject apply to an object of kind object (pen rows to a pen record).
    static bool AppliesTo(ESettingObject rowObject, ESettingObject object);
    /// Whether row is a setting of an object of that kind; of a tablet for one application
    /// (forApplication), only the settings of its controls set are.
    static bool Offers(const SSettingName& row, ESettingObject object, bool forApplication);
    /// The word for a value format: number, text, keys, version, numbers, curve, bytes.
    static const char* KindText(EValueFormat format);
};
