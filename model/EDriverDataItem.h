// The numbers by which groupings hand out their settings.
#pragma once

#include <cstdint>

/// One number space for every setting a grouping hands out; each grouping serves its own
/// numbers and answers 1536 for the others. A number means the same setting wherever it is
/// served; the comment names the driver parameter and, where it matters, the selector.
enum EDriverDataItem : std::uint32_t
{
    kItemSelectedRow = 12, ///< pane only: the selected row of a list's grouping
    kItemTabletModel = 20, ///< 124 on the tablet's path

    // Tablet values that other groupings serve too.
    kItemTabletParam84 = 22,  ///< 84, 8 bytes
    kItemTabletParam161 = 23, ///< 161, 32 bits
    kItemTabletParam254 = 41, ///< 254, 1 byte
    kItemTabletParam244 = 45, ///< 244 selector 6, 32 bits

    kItemToolSerialID = 54, ///< 38 on the tool record's path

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
    kItemRawReading6 = 173,          ///< 168 selector 6 on the tablet's path
    kItemRawReading7 = 174,          ///< 168 selector 7 on the tablet's path
    kItemPenReading168 = 177,        ///< 168 selector 8 on the tablet's path, 16 bits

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
