// The numbers by which groupings hand out their settings.
#pragma once

#include <cstdint>

/// One number space for every setting a grouping hands out; each grouping serves its own
/// numbers and answers 1536 for the others. A number means the same setting wherever it is
/// served; the comment names the driver parameter and, where it matters, the selector.
enum EDriverDataItem : std::uint32_t
{
    // The driver root.
    kItemDriverParam195 = 1,   ///< 195, 8 bytes
    kItemDriverParam184 = 2,   ///< 184, 32 bits
    kItemDriverVersion = 3,    ///< 219: the driver's FileVersion
    kItemDriverParam120 = 4,   ///< 120, 1 byte
    kItemDriverParam187 = 5,   ///< 187, 16 bits
    kItemCurrentTablet = 6,    ///< 202: the driver index of the driver's current tablet
    kItemDriverParam196 = 7,   ///< 196, 16 bits
    kItemDriverParam199 = 8,   ///< 199, 32 bits
    kItemDriverParam180 = 9,   ///< 180, 16 bits, applied
    kItemAppsParam234 = 10,    ///< 234 on the application container (18)
    kItemDriverParam223 = 11,  ///< 223 on the root's path, 1 byte
    kItemSelectedRow = 12,     ///< pane only: the selected row of a list's grouping
    kItemOptionsParam214 = 13, ///< 214 on the options (14)
    kItemSystemParam229 = 14,  ///< 229 on the driver-wide path (1), (16); always written
    kItemSystemParam262 = 15,  ///< 262 on the driver-wide settings (16)

    // The tablet.
    kItemTabletParam186 = 16,        ///< 186, 1 byte
    kItemTabletNoItem = 17,          ///< served by a tablet without an item
    kItemTabletParam123 = 18,        ///< 123, 16 bits
    kItemTabletName = 19,            ///< 29, flat string
    kItemTabletModel = 20,           ///< 124 on the tablet's path
    kItemTransducerRecordCount = 21, ///< 28 selector 4: the number of transducer records
    kItemTabletParam84 = 22,         ///< 84, 8 bytes
    kItemTabletParam161 = 23,        ///< 161, 32 bits
    kItemTabletControlsCount = 24,   ///< 28 under the controls container (23, 0, by kind)
    kItemTabletVersion = 25,         ///< 224: the tablet's FileVersion
    kItemTabletParam162 = 26,        ///< 162, 1 byte
    kItemTabletParam163 = 27,        ///< 163, 1 byte
    kItemTabletParam164 = 28,        ///< 164, 1 byte
    kItemTabletParam165 = 29,        ///< 165, 1 byte
    kItemRawReading = 30,            ///< 168: the whole raw reading, 52 bytes
    kItemProcessedReading = 31,      ///< 190: the whole processed reading, 52 bytes
    kItemTabletPresent = 32,         ///< 172: 0 when the driver no longer has the tablet
    kItemTabletParam185 = 33,        ///< 185, 16 bits
    kItemTabletParam259 = 34,        ///< 259, 16 bits
    kItemTabletHardwareText = 35,    ///< 182, flat string
    kItemTabletParam183 = 36,        ///< 183, 16 bits
    kItemCurrentRecord = 37,         ///< 203: the driver index of the current transducer record
    kItemTabletParam52 = 38,         ///< 52, 1 byte (a function set: 52 on its battery, 32 bits)
    kItemSurfacePortionPoint = 39,   ///< 60 selector 17 on the tablet's own mapping set
    kItemSurfacePortionExtent = 40,  ///< 61 selector 17 on the tablet's own mapping set
    kItemTabletParam254 = 41,        ///< 254, 1 byte
    kItemCalibrationSize = 43,       ///< 208, 16 bits, applied and always written
    kItemCalibrationProgress = 44,   ///< 227, 16 bits, always written
    kItemTabletParam244 = 45,        ///< 244 selector 6, 32 bits
    kItemMappingsParam276 = 46,      ///< 276 on the tablet's mapping container (12)

    // Tool records and physical tools.
    kItemToolName = 51,            ///< 188, flat string (a tablet: 190 selector 4, the device)
    kItemToolType = 52,            ///< 115 (a tablet: 190 selector 4, the device code)
    kItemToolDisplayName = 53,     ///< derived: the driver's name, else the type's default name
    kItemToolSerialID = 54,        ///< 38 on the tool record's path (a tablet: 190 selector 5)
    kItemToolNumber = 55,          ///< 37, 16 bits
    kItemToolAppID = 56,           ///< 116: the identifier of the record's application
    kItemDoubleClickDistance = 57, ///< 255, 32 bits
    kItemDoubleClickTime = 58,     ///< 113, 32 bits
    kItemDoubleClickEnable = 59,   ///< 170, 1 byte
    kItemToolParam52 = 60,         ///< 52, 16 bits
    kItemToolPresent = 61,         ///< 172: 0 when the record is gone; writing 0 deletes it
    kItemToolParam178 = 62,        ///< 178, 16 bits
    kItemToolParam179 = 63,        ///< 179, 1 byte
    kItemToolButtonCount = 64,     ///< 71, 1 byte
    kItemEraserCode = 65,          ///< 205: 0 eraser, 2 none, 10 no such setting
    kItemHasEraser = 66,           ///< derived: the eraser code as a switch
    kItemPenParam121 = 88,         ///< 121 of a pen, 16 bits
    kItemDoubleClickFeel = 91,     ///< derived: the double-click feel slider
    kItemPuckParam194 = 92,        ///< 194 of a puck, 16 bits
    kItemPuckParam120 = 93,        ///< 120 of a puck, 1 byte
    kItemPuckParam206 = 94,        ///< 206 of a puck, 16 bits
    kItemPuckParam122 = 95,        ///< 122 of a puck, 16 bits
    kItemPuckParam141 = 96,        ///< 141 of a puck, 16 bits
    kItemPuckParam201 = 97,        ///< 201 of a puck, 16 bits

    // Function sets and the applications they belong to.
    kItemFunctionsParam52 = 38,   ///< 52 under the set's (3), 32 bits
    kItemAppIdentifier = 47,      ///< 116 on the application's path: its identifier
    kItemAppName = 48,            ///< 117 on the application's path, flat string
    kItemAppLongName = 49,        ///< 118 on the application's path, flat string
    kItemAppParam119 = 50,        ///< 119 on the application's path, 32 bits
    kItemFunctionsEntryName = 51, ///< pane only: the function entry's name in the tool lists
    kItemFunctionsEntryType = 52, ///< pane only: the tool type the function entry stands for
    kItemFunctionsParam256 = 187, ///< 256 under the set's (3), 32 bits
    kItemFunctionsParam258 = 189, ///< 258, 1 byte

    // Pop-up menus and their entries.
    kItemPopupKind = 80,        ///< 41 on the entry: its kind (applied)
    kItemPopupTitle = 81,       ///< 189 on the entry, meta string
    kItemPopupKeystroke = 82,   ///< 238 on the entry, meta string
    kItemPopupApplication = 83, ///< 240 on the entry, flat string
    kItemPopupParam239 = 84,    ///< 239 on the entry, meta string
    kItemPopupText = 86,        ///< 231 on the menu, flat string
    kItemPopupValue = 87,       ///< 230 on the menu, 16 bits

    // Buttons of tools and tablets, and tablet menu entries.
    kItemButtonText = 67,             ///< 29, flat string
    kItemButtonFunction = 68,         ///< 41, the button's function code
    kItemButtonModifiers = 69,        ///< 104, all modifier bits (applied)
    kItemButtonModifier4 = 70,        ///< 104 selector 4, one modifier flag
    kItemButtonModifier2 = 71,        ///< 104 selector 2
    kItemButtonModifier1 = 72,        ///< 104 selector 1
    kItemButtonModifier16 = 73,       ///< 104 selector 16
    kItemButtonModifier8 = 74,        ///< 104 selector 8
    kItemButtonModifier32 = 75,       ///< 104 selector 32
    kItemButtonKeystroke = 76,        ///< 238, meta string
    kItemButtonApplication = 77,      ///< 240, flat string: the application to run
    kItemButtonFunctionName = 78,     ///< 241, meta string: the keystroke's or application's name
    kItemButtonAllowedFunctions = 79, ///< 268: byte n non-zero when function n is allowed

    // Tips and erasers.
    kItemPressureThreshold = 98,    ///< 43, the click threshold in pressure units
    kItemPressureCurveLevel = 99,   ///< derived: the curve as a slider level
    kItemPressureFeel = 100,        ///< derived: the feel slider (threshold and curve)
    kItemPressureCurve = 101,       ///< 109, six 16-bit numbers
    kItemPenParam42 = 102,          ///< 42, 16 bits
    kItemPenParam111 = 103,         ///< 111 under the tool in proximity
    kItemPressureRange = 104,       ///< 93 on the tablet's path; the second number is the maximum
    kItemProximitySerialID = 105,   ///< 190 selector 5 on the tablet's path
    kItemProximityToolType = 106,   ///< 190 selector 4 on the tablet's path
    kItemPenParam245 = 107,         ///< 245, 32 bits
    kItemPressureProfile = 108,     ///< derived: threshold followed by curve
    kItemClickThresholdLevel = 109, ///< derived: the threshold as a slider level

    // A puck's roller.
    kItemRollerFunction = 110,       ///< 41, 32 bits
    kItemRollerParam108 = 111,       ///< 108, 16 bits
    kItemRollerMenuHidden = 112,     ///< 210, 1 byte
    kItemRollerKeystroke0 = 113,     ///< 153 selector 0, meta string
    kItemRollerKeystroke1 = 114,     ///< 153 selector 1, meta string
    kItemRollerKeystrokeName0 = 115, ///< 211 selector 0, meta string
    kItemRollerKeystrokeName1 = 116, ///< 211 selector 1, meta string

    // Wheels (and the name of a control's function item).
    kItemControlFunction = 117,     ///< 41, the wheel's function
    kItemWheelParam108 = 118,       ///< 108, 16 bits
    kItemFunctionMenuHidden = 119,  ///< 210: when answered, the function menu is hidden
    kItemWheelKeystroke0 = 120,     ///< 153 selector 0: keystroke of one direction
    kItemWheelKeystroke1 = 121,     ///< 153 selector 1: keystroke of the other direction
    kItemWheelKeystrokeName0 = 122, ///< 211 selector 0
    kItemWheelKeystrokeName1 = 123, ///< 211 selector 1
    kItemWheelModifiers = 124,      ///< 104, all modifier bits
    kItemWheelModifier4 = 125,      ///< 104 selector 4
    kItemWheelModifier2 = 126,      ///< 104 selector 2
    kItemWheelModifier1 = 127,      ///< 104 selector 1
    kItemWheelModifier16 = 128,     ///< 104 selector 16
    kItemWheelModifier8 = 129,      ///< 104 selector 8

    // Mappings.
    kItemMappingMode = 130,          ///< 135 on the screen side: 0 pen mode, 1 mouse mode
    kItemMappingsParam140 = 131,     ///< 140 on the tablet's mapping container
    kItemTabletSizeRecord = 132,     ///< 92 on the tablet's mapping container, 48 bytes
    kItemMouseModeParam191 = 133,    ///< 191 on the screen side
    kItemMouseModeParam221 = 134,    ///< 221 on the screen side
    kItemScreenPortionPoint = 135,   ///< 78: the screen portion's first point (x, y, z)
    kItemScreenPortionExtent = 136,  ///< 79: the screen portion's extent
    kItemScreenPortion = 137,        ///< derived: the screen portion as a rectangle
    kItemScreenPictureRect = 138,    ///< 242: the screen rectangle of the mapping picture
    kItemScreenAreaKind = 139,       ///< 150
    kItemScreenMonitor = 140,        ///< 151: the monitor chosen
    kItemScreenArea = 141,           ///< derived: the screen-area choice
    kItemMappingMessage = 142,       ///< pane only: a message line
    kItemScreenLimits = 143,         ///< pane only: the screen limits rectangle
    kItemTabletPortionPoint = 144,   ///< 60 on tablet side 2
    kItemTabletPortionExtent = 145,  ///< 61 on tablet side 2
    kItemTabletPortion = 146,        ///< derived: the tablet portion as a rectangle
    kItemTabletPictureRect = 147,    ///< 243 on tablet side 2
    kItemTabletAreaKind = 148,       ///< 149 on tablet side 2
    kItemTabletAreaLayout = 149,     ///< 126 on the mapping set itself
    kItemTabletArea = 150,           ///< derived: the tablet-area choice
    kItemProportionsCode = 151,      ///< 152 on tablet side 2: 1 on, 2 off
    kItemProportions = 152,          ///< derived: the proportions switch, 0 or 1
    kItemMappingPicture = 153,       ///< derived: the three rectangles of the mapping picture
    kItemTabletPictureRect0 = 154,   ///< 243 on tablet side 0
    kItemTabletPictureRect1 = 155,   ///< 243 on tablet side 1
    kItemSharedTabletPoint = 156,    ///< 60 through the mode-5 mapping set
    kItemSharedTabletExtent = 157,   ///< 61 through the mode-5 mapping set
    kItemSharedTabletAreaKind = 158, ///< 149 through the mode-5 mapping set
    kItemMappingSectionShown = 159,  ///< 274 through the mode-5 mapping set's screen side

    // Live readings of the tool on a tablet: processed (190, 248) and raw (168, 246, 247).
    kItemReadingInProximity = 160, ///< 190 selector 3
    kItemReadingX = 161,           ///< 190 selector 6
    kItemReadingY = 162,           ///< 190 selector 7
    kItemReadingSwitches = 163,    ///< 190 selector 18
    kItemReadingSequence = 164,    ///< 190 selector 19
    kItemReadingPressure = 165,    ///< 190 selector 8
    kItemReadingTiltX = 166,       ///< 190 selector 9
    kItemReadingTiltY = 167,       ///< 190 selector 10
    kItemReadingZ = 168,           ///< 190 selector 11
    kItemReadingRotation = 169,    ///< 190 selector 12
    kItemReadingExtra8 = 170,      ///< 248 selector 8
    kItemReadingExtra9 = 171,      ///< 248 selector 9
    kItemRawProximity = 172,       ///< 168 selector 1
    kItemRawReading6 = 173,        ///< 168 selector 6 on the tablet's path: raw x
    kItemRawReading7 = 174,        ///< 168 selector 7 on the tablet's path: raw y
    kItemRawRecord = 175,          ///< 168 selector 2
    kItemRawDevice = 176,          ///< 168 selector 4
    kItemPenReading168 = 177,      ///< 168 selector 8 on the tablet's path, 16 bits: pressure
    kItemRawTiltX = 178,           ///< 168 selector 9
    kItemRawTiltY = 179,           ///< 168 selector 10
    kItemRawZ = 180,               ///< 168 selector 11
    kItemRawRotation = 181,        ///< 168 selector 12
    kItemSwitch0 = 182,            ///< 247 selector 0: one switch's state
    kItemSwitch1 = 183,            ///< 247 selector 1
    kItemRawExtraRecord = 184,     ///< 246 selector 2
    kItemRawExtraToolType = 185,   ///< 246 selector 13
    kItemSwitches2And3 = 186,      ///< composite of 247 selectors 2 and 3

    // A tablet's battery and joystick, and a tablet value.
    kItemBatteryLevel = 187,     ///< 52 on the battery (3), 32 bits (a function set: 256 there)
    kItemBatteryParam233 = 188,  ///< 233 on the battery, 16 bits
    kItemTabletParam258 = 189,   ///< 258, 1 byte
    kItemJoystickParam108 = 190, ///< 108 on the joystick (6), 32 bits

    // Containers of a tablet's controls.
    kItemControlsCount = 191,         ///< 28 on the controls container, 1 byte
    kItemStripFunction = 192,         ///< 41
    kItemStripParam108 = 193,         ///< 108
    kItemStripKeystroke0 = 194,       ///< 153 selector 0
    kItemStripKeystroke1 = 195,       ///< 153 selector 1
    kItemStripKeystrokeName0 = 196,   ///< 211 selector 0
    kItemStripKeystrokeName1 = 197,   ///< 211 selector 1
    kItemStripModifier4 = 199,        ///< 104 selector 4
    kItemStripModifier2 = 200,        ///< 104 selector 2
    kItemStripModifier1 = 201,        ///< 104 selector 1
    kItemStripModifier16 = 202,       ///< 104 selector 16
    kItemStripModifier8 = 203,        ///< 104 selector 8
    kItemControlsParam250 = 205,      ///< 250 under the mode-5 controls segment
    kItemControlsParam249Sel10 = 206, ///< 249 selector 10 under the mode-5 controls segment
    kItemControlsParam249Sel11 = 207, ///< 249 selector 11 under the mode-5 controls segment
    kItemMappingsParam267 = 209,      ///< 267 on the tablet's mapping container

    // The display toggle and touch rings.
    kItemToggleParam266 = 210,       ///< 266
    kItemToggleProportions = 211,    ///< 152
    kItemToggleTabletAreaKind = 212, ///< 149
    kItemToggleRect = 213,           ///< 271, a rectangle
    kItemRingFunction = 214,         ///< 41 selector 13
    kItemRingParam108 = 215,         ///< 108 selector 13
    kItemRingParam273 = 216,         ///< 273 selector 13
};
