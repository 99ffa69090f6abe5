// The live readings of a tablet's simulated tool, and how tabletctl moves it.
#pragma once

#include "driver/CSimulatedTool.h"
#include "driver/SStoreRequest.h"

struct SSettingsNode;

/// Handlers of a tablet's readings: (168) raw and (190) processed, with their extra forms
/// (246, 248), and the switches (247). A selector reads one field, 0 the whole reading; a write
/// of a raw field takes the tool over and holds it where it is told to be.
class CReadingRequests
{
public:
    static OSErr16 Execute(const SStoreRequest& request);

private:
    static OSErr16 Move(const SStoreRequest& request);
    /// One field of reading, the tool's state at one moment: every field of a whole reading
    /// comes from the same moment.
    static std::int64_t Field(CSettingsStore& store, SSettingsNode& tablet, std::size_t tabletIndex,
                              const SToolReading& reading, std::uint16_t parameter,
                              std::uint32_t selector);
    /// A tablet coordinate as a coordinate of the first display.
    static std::uint32_t DisplayScaled(const CSettingsStore& store, std::int32_t value,
                                       std::int32_t tabletSize, bool vertical);
};
