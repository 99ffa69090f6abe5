// Reads the settings a real tablet's tool applies from the driver's settings tree.
#pragma once

#include "driver/devices/SToolSettings.h"

#include <cstddef>
#include <cstdint>

class CSettingsStore;
struct SSettingsNode;

/// Gathers the settings of one tool of an attached tablet into an SToolSettings: its record for
/// the application in front where it has one, else its record for all applications (made if
/// the tool is met for the first time), the buttons, wheel and roller of that record, its
/// mapping set and the tablet's own values. Values the user never changed read as the driver's
/// defaults. The tablet's own controls are read the same way: the application's set where it
/// has one, else the set for all applications.
class CToolSettingsReader
{
public:
    /// False when the tablet or the tool is not there; settings are then left alone.
    /// appId: the application in front, 0 for none.
    static bool Read(CSettingsStore& store, std::size_t tablet, int tool, std::uint32_t appId,
                     SToolSettings& settings);
    /// The functions of the tablet's own controls; false when the tablet is not there.
    static bool ReadPad(CSettingsStore& store, std::size_t tablet, std::uint32_t appId,
                        SPadSettings& settings);

    /// A pop-up menu entry as a button to perform: its kind as the function, its keystroke and
    /// its program.
    static void ReadMenuEntry(const SSettingsNode& entry, SButtonSettings& settings)
    {
        ReadButton(entry, settings);
    }

private:
    static void ReadButton(const SSettingsNode& button, SButtonSettings& settings);
    static void ReadWheel(const SSettingsNode& wheel, SWheelSettings& settings);
    /// The strips of a controls set, from the first of its areas that has them.
    static void ReadStrips(const SSettingsNode& set, SPadSettings& settings);
    /// The ring's modes: how many its mode button steps through, and each one's function.
    static void ReadRingModes(const SSettingsNode& ring, SPadSettings& settings);
    static void ReadMapping(const SSettingsNode& set, SMappingSettings& settings);
};
