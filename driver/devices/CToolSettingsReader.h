// Reads the settings a real tablet's tool applies from the driver's settings tree.
#pragma once

#include "driver/devices/SToolSettings.h"

#include <cstddef>

class CSettingsStore;
struct SSettingsNode;

/// Gathers the settings of one tool of an attached tablet into an SToolSettings: its record for
/// all applications (made if the tool is met for the first time), the buttons, wheel and roller
/// of that record, its mapping set and the tablet's own values. Values the user never changed
/// read as the driver's defaults.
class CToolSettingsReader
{
public:
    /// False when the tablet or the tool is not there; settings are then left alone.
    static bool Read(CSettingsStore& store, std::size_t tablet, int tool, SToolSettings& settings);
    /// The functions of the tablet's own buttons; false when the tablet is not there.
    static bool ReadPad(CSettingsStore& store, std::size_t tablet, SPadSettings& settings);

private:
    static void ReadButton(const SSettingsNode& button, SButtonSettings& settings);
    static void ReadWheel(const SSettingsNode& wheel, SWheelSettings& settings);
    static void ReadMapping(const SSettingsNode& set, SMappingSettings& settings);
};
