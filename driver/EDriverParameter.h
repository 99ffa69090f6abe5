// Parameters and selectors the driver answers by name rather than from its value table, beside
// those it shares with the pane (link/DriverProtocol.h).
#pragma once

#include "link/DriverProtocol.h"

#include <cstddef>
#include <cstdint>

/// Objects and values of the driver's own.
constexpr EParameterIdentifier kParamJoystick = 6;
constexpr EParameterIdentifier kParamOptions = 14;
constexpr EParameterIdentifier kParamEntryFunction = 41;
constexpr EParameterIdentifier kParamTabletPoint = 60;  ///< first point of a tablet side
constexpr EParameterIdentifier kParamTabletExtent = 61; ///< extent of a tablet side
constexpr EParameterIdentifier kParamScreenPoint = 78;  ///< first point of the screen side
constexpr EParameterIdentifier kParamScreenExtent = 79; ///< extent of the screen side
constexpr EParameterIdentifier kParamTabletModel = 124;
constexpr EParameterIdentifier kParamReadingRaw = 168;
constexpr EParameterIdentifier kParamReadingProcessed = 190;
constexpr EParameterIdentifier kParamCurrentTablet = 202;
constexpr EParameterIdentifier kParamCurrentRecord = 203;
constexpr EParameterIdentifier kParamVersion = 219;
constexpr EParameterIdentifier kParamDisplayName = 222;
constexpr EParameterIdentifier kParamCalibrationProgress = 227;
constexpr EParameterIdentifier kParamScreenRect = 242;
constexpr EParameterIdentifier kParamTabletRect = 243;
constexpr EParameterIdentifier kParamReadingExtra = 246;
constexpr EParameterIdentifier kParamReadingSwitches = 247;
constexpr EParameterIdentifier kParamReadingProcessedExtra = 248;
constexpr EParameterIdentifier kParamDisplayCount = 270;

/// The kind of control group that holds one ring.
constexpr std::uint16_t kGroupRing = 5;

/// Selectors of the reading parameters: one field each; 0 is the whole reading.
enum EReadingField : std::uint32_t
{
    kFieldWhole = 0,
    kFieldProximity = 1,
    kFieldRecord = 2,
    kFieldInProximity = 3,
    kFieldDevice = 4,
    kFieldSerial = 5,
    kFieldX = 6,
    kFieldY = 7,
    kFieldPressure = 8,
    kFieldTiltX = 9,
    kFieldTiltY = 10,
    kFieldZ = 11,
    kFieldRotation = 12,
    kFieldToolType = 13,
    kFieldSwitches = 18,
    kFieldSequence = 19,
    kFieldTool = 20,   ///< written by tabletctl: brings the profile's tool of that number in
    kFieldScript = 31, ///< written by tabletctl: 1 plays the script again, 0 holds the tool
};
constexpr std::size_t kWholeReadingFields = 13;
constexpr std::size_t kWholeReadingSize = 4 * kWholeReadingFields;
