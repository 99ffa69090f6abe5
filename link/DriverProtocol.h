// The numbers both sides of the driver's message port share: the port names, the parameters
// that name containers and the driver's own requests, and the counts and presence flags.
// Each side keeps its own table of the plain values; only these meanings are common.
#pragma once

#include "link/OBJECT_KEY.h"

#include <cstddef>

/// The port the driver serves, and the older name a client tries when that one is missing.
inline constexpr const char* kDriverPortName = "com.kolvo.VadIraduzDriverMessageServer";
inline constexpr const char* kDriverFallbackPortName = "com.kolvo.DriverMessageServer";

/// Segments that lead to containers and their members.
constexpr EParameterIdentifier kParamDriver = 1;        ///< (1, 0): leads to the system object
constexpr EParameterIdentifier kParamTablet = 2;        ///< (2, n): a tablet of the root
constexpr EParameterIdentifier kParamBattery = 3;       ///< (3, 0): a tablet's battery
constexpr EParameterIdentifier kParamRecord = 4;        ///< (4, n): a tool record of a tablet
constexpr EParameterIdentifier kParamMappingApp = 5;    ///< mapping path: the application
constexpr EParameterIdentifier kParamPopup = 7;         ///< (7, n): a tablet's pop-up menu
constexpr EParameterIdentifier kParamEntry = 8;         ///< (8, n): an entry of a menu
constexpr EParameterIdentifier kParamApplication = 9;   ///< (9, n): an application
constexpr EParameterIdentifier kParamPart = 11;         ///< (11, kind): a part of a tool or an area
constexpr EParameterIdentifier kParamMapping = 12;      ///< (12, 0): a tablet's mappings
constexpr EParameterIdentifier kParamSystem = 16;       ///< (1, 0), (16, 0): displays and modes
constexpr EParameterIdentifier kParamApplications = 18; ///< (18, 0): the application list
constexpr EParameterIdentifier kParamMappingTool = 19;  ///< mapping path: the tool
constexpr EParameterIdentifier kParamTabletSide = 20;   ///< (20, k): a tablet side of a mapping
constexpr EParameterIdentifier kParamScreenSide = 21;   ///< (21, 2): the screen side
constexpr EParameterIdentifier kParamControls = 23;     ///< (23, n): a tablet's controls set
constexpr EParameterIdentifier kParamArea = 24;         ///< (24, n): an area of a controls set
constexpr EParameterIdentifier kParamMappingDelete = 136; ///< mapping path that deletes the set

/// The second segment of the mapping path (5, app, by id), (which, 0), (5, 0), (19, serial, by
/// id), (19, tool number): which set of the record it names.
constexpr EParameterIdentifier kMappingSetOfRecord = 2; ///< a write makes a deleted set again
constexpr EParameterIdentifier kMappingSetExact = 3;    ///< only a set that is there

/// Counts, presence and creation. A count's selector is the parameter of the container counted.
constexpr EParameterIdentifier kParamCount = 28;          ///< children of a container
constexpr EParameterIdentifier kParamAttachedCount = 251; ///< of them, those attached now
constexpr EParameterIdentifier kParamPresence = 172;      ///< 0 when gone; writing 0 deletes
constexpr EParameterIdentifier kParamAddApplication = 142;
constexpr EParameterIdentifier kParamAddRecord = 173;
constexpr EParameterIdentifier kParamAddPopupMenu = 157;
constexpr EParameterIdentifier kParamAddControls = 158;

/// Pop-up menu entries.
constexpr EParameterIdentifier kParamMovePopupEntry = 112; ///< (112, from): moves an entry
constexpr EParameterIdentifier kParamPopupCount = 146;     ///< the entries of a menu
constexpr EParameterIdentifier kParamAddPopupEntry = 159;
constexpr EParameterIdentifier kParamRestorePopup = 198; ///< puts back the default menu

/// Identity of a tool record.
constexpr EParameterIdentifier kParamToolNumber = 37;
constexpr EParameterIdentifier kParamToolSerial = 38;
constexpr EParameterIdentifier kParamToolType = 115;
constexpr EParameterIdentifier kParamAppId = 116;
constexpr EParameterIdentifier kParamAppName = 117;     ///< flat string: what people call it
constexpr EParameterIdentifier kParamAppLongName = 118; ///< flat string: an application ID or path

/// The driver's own requests.
constexpr EParameterIdentifier kParamSave = 102;    ///< a 1-byte read saves the preferences
constexpr EParameterIdentifier kParamRunning = 193; ///< 1 while the pane runs, 0 when it stops
/// A driver extension (1-byte values on the root): a client's changes as one. Writing
/// kTransactionBegin keeps a copy of the settings; until kTransactionCommit, the client's
/// changes are seen by it alone, other clients read the copy and may not write, and a save
/// writes the copy. kTransactionAbort, or the client's connection closing, puts the copy back.
/// A read says whether a transaction is open.
constexpr EParameterIdentifier kParamTransaction = 282;
constexpr std::uint8_t kTransactionAbort = 0;
constexpr std::uint8_t kTransactionBegin = 1;
constexpr std::uint8_t kTransactionCommit = 2;

/// A driver extension on the system object (1, 0), (16, 0): the desktop's screens as the pane
/// sees them, for a driver that cannot ask the desktop itself (a Wayland session without an X
/// display). A write holds up to kMaxDesktopScreens screens of four signed 32-bit numbers each,
/// x, y, width and height in global display coordinates (pixels, y downward, the main screen's
/// top-left corner at the origin, the main screen first); width and height are at least 1, and
/// fewer bytes mean fewer screens. A size that is not a whole number of screens, a screen
/// narrower or lower than 1, or more than kMaxDesktopScreens screens answers 513 and changes
/// nothing. A read gives the screens last written, zeros past them (and zeros before any).
/// It is no setting: it is not saved, not part of a transaction and changes nothing the
/// preferences hold.
constexpr EParameterIdentifier kParamDesktopScreens = 283;
constexpr std::size_t kDesktopScreenSize = 16;
constexpr std::size_t kMaxDesktopScreens = 16;

/// A driver extension on a pop-up menu entry's own key path (tablet, menu, entry, and the
/// entries of sub-menus down to it): a kCmdSet without data performs the entry on that tablet
/// now, as the pop-up menu shown at the pointer asks when the user chooses it. A keystroke is
/// typed on the virtual keyboard, an application started, a mode or display change made. It is
/// no setting: nothing is stored, saved or counted as a change. Performing on a tablet whose
/// device is not driven (no real or recorded tablet attached) answers kErrNotSupported; any
/// data, or another command, answers kErrMalformed or kErrNotSupported.
constexpr EParameterIdentifier kParamPerformEntry = 284;
/// Read-only, on the system object: the name of the application in front whose own settings
/// the real tablets use now (a flat string of 256 bytes), empty while those for all
/// applications apply.
constexpr EParameterIdentifier kParamFrontApplication = 285;
/// Read-only, on the system object: 1 byte, 1 when the driver follows the window in front (an
/// X display tells it), 0 where the platform tells no application, so that the settings for
/// all applications always apply.
constexpr EParameterIdentifier kParamFollowsFront = 286;
