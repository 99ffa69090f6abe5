// The table of named settings. Each row names a value the driver's parameter table serves
// (CParameterSchema) on the object kind given as its leaf kind.
#include "driver/CSettingNames.h"

#include <array>

namespace
{
using O = ESettingObject;
using P = ESettingPlace;
using N = ENodeKind;

// Each row gives the name, its object, the place on that object, the leaf node kind, the parameter
// number, a unit, two numbers, a flag, a description, and on some rows further numbers. The two
// numbers after the unit match the ranges the descriptions state (0 to 1, 1 to 5, 0 to 3, 1 to 2);
// rows stating none carry -1 as the second. Rows on one leaf kind and parameter differ only in
// those trailing numbers, as button-1 and button-2 (1 and 2) or a strip's up and down keys (last
// number 0 and 1).
constexpr std::array kNames = {
    // The driver.
    SSettingName{"current-tablet", O::kDriver, P::kOwn, N::kRoot, 202, "", 0, -1, false,
                 "the driver index of the current tablet"},
    // A tablet.
    SSettingName{"name", O::kTablet, P::kOwn, N::kTablet, 29, "", 0, -1, false, "its name"},
    SSettingName{"model", O::kTablet, P::kOwn, N::kTablet, 124, "", 0, -1, false,
                 "its model number"},
    // A tool record, pen or puck.
    SSettingName{"name", O::kTool, P::kOwn, N::kPenRecord, 188, "", 0, -1, false,
                 "the tool's name"},
    SSettingName{"tool-type", O::kTool, P::kOwn, N::kPenRecord, 115, "", 0, -1, false,
                 "the tool type code"},
    SSettingName{"serial", O::kTool, P::kOwn, N::kPenRecord, 38, "", 0, -1, false,
                 "the tool's serial identifier"},
    SSettingName{"application", O::kTool, P::kOwn, N::kPenRecord, 116, "", 0, -1, false,
                 "the application the record belongs to, 0 for all"},
    SSettingName{"double-click-distance", O::kTool, P::kOwn, N::kPenRecord, 255, "pixels", 0, -1,
                 false, "how far apart two clicks may be to make a double click"},
    SSettingName{"double-click-time", O::kTool, P::kOwn, N::kPenRecord, 113, "ms", 0, -1, false,
                 "how long apart two clicks may be to make a double click"},
    SSettingName{"double-click", O::kTool, P::kOwn, N::kPenRecord, 170, "", 0, 1, false,
                 "1: double clicks are made, 0: not"},
    SSettingName{"buttons", O::kTool, P::kOwn, N::kPenRecord, 71, "", 0, -1, false,
                 "the number of buttons of the tool"},
    // A pen's tip, side switches and eraser.
    SSettingName{"tip-feel", O::kPen, P::kTip, N::kPressureButton, 109, "pressure", 0, -1, false,
                 "the tip's pressure curve"},
    SSettingName{"click-threshold", O::kPen, P::kTip, N::kPressureButton, 43, "pressure", 0, -1,
                 false, "the tip pressure that makes a click"},
    SSettingName{"tip-function", O::kPen, P::kTip, N::kPressureButton, 41, "", 0, -1, false,
                 "the function of the tip"},
    SSettingName{"side-switch-1", O::kPen, P::kSideSwitch1, N::kButton, 41, "", 0, -1, false,
                 "the function of the lower side switch"},
    SSettingName{"side-switch-1-keys", O::kPen, P::kSideSwitch1, N::kButton, 238, "", 0, -1, false,
                 "the keystroke of the lower side switch"},
    SSettingName{"side-switch-1-program", O::kPen, P::kSideSwitch1, N::kButton, 240, "", 0, -1,
                 false, "the program the lower side switch's Open/Run function starts"},
    SSettingName{"side-switch-2", O::kPen, P::kSideSwitch2, N::kButton, 41, "", 0, -1, true,
                 "the function of the upper side switch"},
    SSettingName{"side-switch-2-keys", O::kPen, P::kSideSwitch2, N::kButton, 238, "", 0, -1, true,
                 "the keystroke of the upper side switch"},
    SSettingName{"side-switch-2-program", O::kPen, P::kSideSwitch2, N::kButton, 240, "", 0, -1,
                 true, "the program the upper side switch's Open/Run function starts"},
    SSettingName{"eraser-feel", O::kPen, P::kEraser, N::kPressureButton, 109, "pressure", 0, -1,
                 true, "the eraser's pressure curve"},
    SSettingName{"eraser-click-threshold", O::kPen, P::kEraser, N::kPressureButton, 43, "pressure",
                 0, -1, true, "the eraser pressure that makes a click"},
    SSettingName{"eraser-function", O::kPen, P::kEraser, N::kPressureButton, 41, "", 0, -1, true,
                 "the function of the eraser"},
    // A puck's buttons, roller and wheel; a pen's wheel.
    SSettingName{"button-1", O::kPuck, P::kPart, N::kButton, 41, "", 0, -1, true,
                 "the function of the puck's first button", 1},
    SSettingName{"button-2", O::kPuck, P::kPart, N::kButton, 41, "", 0, -1, true,
                 "the function of the puck's second button", 2},
    SSettingName{"button-3", O::kPuck, P::kPart, N::kButton, 41, "", 0, -1, true,
                 "the function of the puck's third button", 3},
    SSettingName{"button-4", O::kPuck, P::kPart, N::kButton, 41, "", 0, -1, true,
                 "the function of the puck's fourth button", 4},
    SSettingName{"button-5", O::kPuck, P::kPart, N::kButton, 41, "", 0, -1, true,
                 "the function of the puck's fifth button", 5},
    SSettingName{"button-1-keys", O::kPuck, P::kPart, N::kButton, 238, "", 0, -1, true,
                 "the keystroke of the puck's first button", 1},
    SSettingName{"button-2-keys", O::kPuck, P::kPart, N::kButton, 238, "", 0, -1, true,
                 "the keystroke of the puck's second button", 2},
    SSettingName{"button-3-keys", O::kPuck, P::kPart, N::kButton, 238, "", 0, -1, true,
                 "the keystroke of the puck's third button", 3},
    SSettingName{"button-4-keys", O::kPuck, P::kPart, N::kButton, 238, "", 0, -1, true,
                 "the keystroke of the puck's fourth button", 4},
    SSettingName{"button-5-keys", O::kPuck, P::kPart, N::kButton, 238, "", 0, -1, true,
                 "the keystroke of the puck's fifth button", 5},
    SSettingName{"roller-function", O::kPuck, P::kPart, N::kRoller, 41, "", 0, -1, true,
                 "the function of the puck's roller", 16},
    SSettingName{"wheel-function", O::kTool, P::kPart, N::kWheel, 41, "", 0, -1, true,
                 "the function of the tool's finger wheel", 32},
    // The tablet's own controls, for all applications.
    SSettingName{"tablet-button-1", O::kTablet, P::kControl, N::kButton, 41, "", 0, -1, true,
                 "the function of the tablet's first button", 0, 0},
    SSettingName{"tablet-button-2", O::kTablet, P::kControl, N::kButton, 41, "", 0, -1, true,
                 "the function of the tablet's second button", 1, 0},
    SSettingName{"tablet-button-3", O::kTablet, P::kControl, N::kButton, 41, "", 0, -1, true,
                 "the function of the tablet's third button", 2, 0},
    SSettingName{"tablet-button-4", O::kTablet, P::kControl, N::kButton, 41, "", 0, -1, true,
                 "the function of the tablet's fourth button", 3, 0},
    SSettingName{"tablet-button-5", O::kTablet, P::kControl, N::kButton, 41, "", 0, -1, true,
                 "the function of the tablet's fifth button", 4, 0},
    SSettingName{"tablet-button-6", O::kTablet, P::kControl, N::kButton, 41, "", 0, -1, true,
                 "the function of the tablet's sixth button", 5, 0},
    SSettingName{"tablet-button-1-keys", O::kTablet, P::kControl, N::kButton, 238, "", 0, -1, true,
                 "the keystroke of the tablet's first button", 0, 0},
    SSettingName{"tablet-button-2-keys", O::kTablet, P::kControl, N::kButton, 238, "", 0, -1, true,
                 "the keystroke of the tablet's second button", 1, 0},
    SSettingName{"touch-ring", O::kTablet, P::kControl, N::kRing, 41, "", 0, 3, true,
                 "the function of the tablet's touch ring: 0 scroll, 1 zoom, 2 rotate, 3 brush size",
                 0, 5},
    SSettingName{"touch-ring-speed", O::kTablet, P::kControl, N::kRing, 108, "", 1, 5, true,
                 "how fast the tablet's touch ring scrolls, 1 to 5", 0, 5},
    SSettingName{"touch-ring-modes", O::kTablet, P::kControl, N::kRing, 273, "", 1, 4, true,
                 "how many modes the ring's mode button steps through, from the touch-ring "
                 "function on in the order of its functions", 0, 5},
    // The tablet's touch strips, at its right side: 0 scroll, 1 zoom, 2 brush size, 3 off,
    // 4 rotate, 5 the keystroke of the direction slid.
    SSettingName{"touch-strip-1", O::kTablet, P::kControl, N::kStrip, 41, "", 0, 5, true,
                 "the function of the first touch strip: 0 scroll, 1 zoom, 2 brush size, 3 off, "
                 "4 rotate, 5 keystrokes", 0, 4, 1},
    SSettingName{"touch-strip-2", O::kTablet, P::kControl, N::kStrip, 41, "", 0, 5, true,
                 "the function of the second touch strip, numbered as the first's", 1, 4, 1},
    SSettingName{"touch-strip-1-speed", O::kTablet, P::kControl, N::kStrip, 108, "", 1, 5, true,
                 "how fast the first touch strip scrolls, 1 to 5", 0, 4, 1},
    SSettingName{"touch-strip-2-speed", O::kTablet, P::kControl, N::kStrip, 108, "", 1, 5, true,
                 "how fast the second touch strip scrolls, 1 to 5", 1, 4, 1},
    SSettingName{"touch-strip-1-up-keys", O::kTablet, P::kControl, N::kStrip, 153, "", 0, -1,
                 true, "the keystroke a step up the first touch strip types", 0, 4, 1, 0},
    SSettingName{"touch-strip-1-down-keys", O::kTablet, P::kControl, N::kStrip, 153, "", 0, -1,
                 true, "the keystroke a step down the first touch strip types", 0, 4, 1, 1},
    SSettingName{"touch-strip-2-up-keys", O::kTablet, P::kControl, N::kStrip, 153, "", 0, -1,
                 true, "the keystroke a step up the second touch strip types", 1, 4, 1, 0},
    SSettingName{"touch-strip-2-down-keys", O::kTablet, P::kControl, N::kStrip, 153, "", 0, -1,
                 true, "the keystroke a step down the second touch strip types", 1, 4, 1, 1},
    // The mapping of a tool record.
    SSettingName{"tablet-area-layout", O::kTool, P::kMappingSet, N::kMappingSet, 126, "", 0, -1,
                 false, "the layout of the tablet area"},
    SSettingName{"mapping-mode", O::kTool, P::kScreenSide, N::kMappingScreen, 135, "", 0, 1, false,
                 "0: pen mode, 1: mouse mode"},
    SSettingName{"screen-area", O::kTool, P::kScreenSide, N::kMappingScreen, 150, "", 0, -1, false,
                 "the kind of screen area mapped"},
    SSettingName{"monitor", O::kTool, P::kScreenSide, N::kMappingScreen, 151, "", 0, -1, false,
                 "the monitor chosen"},
    SSettingName{"screen-origin", O::kTool, P::kScreenSide, N::kMappingScreen, 78, "pixels", 0, -1,
                 false, "the first point of the screen portion: x,y,z"},
    SSettingName{"screen-extent", O::kTool, P::kScreenSide, N::kMappingScreen, 79, "pixels", 0, -1,
                 false, "the extent of the screen portion: width,height,depth"},
    SSettingName{"mouse-speed", O::kTool, P::kScreenSide, N::kMappingScreen, 221, "", 0, -1, false,
                 "how fast the pointer moves in mouse mode"},
    SSettingName{"mouse-acceleration", O::kTool, P::kScreenSide, N::kMappingScreen, 191, "", 0, -1,
                 false, "how much the pointer speeds up with the tool in mouse mode"},
    SSettingName{"tablet-area", O::kTool, P::kTabletSide, N::kMappingSide, 149, "", 0, -1, false,
                 "the kind of tablet area mapped"},
    SSettingName{"tablet-origin", O::kTool, P::kTabletSide, N::kMappingSide, 60, "counts", 0, -1,
                 false, "the first point of the tablet portion: x,y,z"},
    SSettingName{"tablet-extent", O::kTool, P::kTabletSide, N::kMappingSide, 61, "counts", 0, -1,
                 false, "the extent of the tablet portion: width,height,depth"},
    SSettingName{"proportions", O::kTool, P::kTabletSide, N::kMappingSide, 152, "", 1, 2, false,
                 "1: proportions kept, 2: not"},
    // An application's own record.
    SSettingName{"id", O::kApplication, P::kOwn, N::kApplication, 116, "", 0, -1, false,
                 "the application's identifier"},
    SSettingName{"name", O::kApplication, P::kOwn, N::kApplication, 117, "", 0, -1, false,
                 "the application's name"},
    SSettingName{"long-name", O::kApplication, P::kOwn, N::kApplication, 118, "", 0, -1, false,
                 "the application's long name"},
};
} // namespace

// The whole table, in the order its rows are declared.
std::span<const SSettingName> CSettingNames::All()
{
    return kNames;
}

// Rows of the tool object also apply to pens and pucks, so wheel-function serves both; the reverse
// does not hold, and a pen's tip-feel is not offered when a tool is asked for.
bool CSettingNames::AppliesTo(ESettingObject rowObject, ESettingObject object)
{
    return rowObject == object ||
           (rowObject == ESettingObject::kTool && (object == O::kPen || object == O::kPuck));
}

// For an application's settings a tablet offers only its controls, so its name and model are
// hidden; rows of every other object are offered as usual.
bool CSettingNames::Offers(const SSettingName& row, ESettingObject object, bool forApplication)
{
    return AppliesTo(row.object, object) &&
           (!forApplication || object != O::kTablet || row.place == ESettingPlace::kControl);
}

// The first row in table order that is offered and whose name matches exactly, case included; the
// same name resolves per object, so name finds the tablet's, a tool's or an application's row by
// the object asked.
const SSettingName* CSettingNames::Find(ESettingObject object, const std::string& name,
                                        bool forApplication)
{
    // Offers is tested before the name; both must hold for a row to match.
    for (const SSettingName& row : kNames)
        if (Offers(row, object, forApplication) && name == row.name)
            return &row;
    // No match, including a name that exists only on another object or is hidden from
    // applications.
    return nullptr;
}

// True for a name on any row, whatever the object or the application filter, so a name it accepts
// may still be refused by Find for a given object.
bool CSettingNames::IsName(const std::string& name)
{
    for (const SSettingName& row : kNames)
        if (name == row.name)
            return true;
    return false;
}

// The word shown for a value's format; signed and unsigned both read as number.
const char* CSettingNames::KindText(EValueFormat format)
{
    switch (format)
    {
    case EValueFormat::kUnsigned:
    case EValueFormat::kSigned:
        return "number";
    case EValueFormat::kFlatString:
        return "text";
    case EValueFormat::kMetaString:
        return "keys";
    case EValueFormat::kVersion:
        return "version";
    case EValueFormat::kInt32List:
        return "numbers";
    case EValueFormat::kInt16List:
        return "curve";
    case EValueFormat::kBytes:
        break;
    }
    // kBytes, and any value outside the listed enumerators, reads as bytes.
    return "bytes";
}
