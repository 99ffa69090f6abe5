// The simulated tool on one tablet: what the driver reports as live readings.
#pragma once

#include "driver/CDeviceProfile.h"

#include <cstdint>
#include <vector>

/// One moment's reading of the tool on a tablet.
struct SToolReading
{
    bool proximity = false;
    int tool = -1; ///< index into the tablet's tools
    bool eraser = false;
    std::int32_t x = 0, y = 0, z = 0;
    std::int32_t pressure = 0;
    std::int32_t tiltX = 0, tiltY = 0;
    std::int32_t rotation = 0;
    std::uint32_t switches = 0;
};

/// Plays the profile's script in a loop, so that proximity, position, pressure, tilt and
/// switches change over time; or, once someone takes over (tabletctl), holds what was set.
class CSimulatedTool
{
public:
    CSimulatedTool() = default;
    explicit CSimulatedTool(std::vector<SScriptStep> script);

    /// The reading at a time in seconds (any monotonic origin).
    SToolReading ReadingAt(double seconds) const;

    bool IsScripted() const { return !mManual; }
    /// Stops the script, holding the reading of that moment; later calls change it.
    SToolReading& TakeOver(double seconds);
    /// Plays the script again from its start.
    void ResumeScript(double seconds);

private:
    std::vector<SScriptStep> mScript;
    double mLength = 0;
    double mOrigin = 0;
    bool mManual = true;
    SToolReading mHeld;
};
