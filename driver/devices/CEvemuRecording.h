// Reading and writing event-device recordings in the text format that libevemu reads.
#pragma once

#include "driver/devices/SInputDevice.h"
#include "driver/devices/SInputEvent.h"

#include <cstddef>
#include <string>
#include <vector>

/// A recording is one device's description (N:, I:, P:, B: and A: lines) followed by its events
/// (E: lines). Reading goes through libevemu so that the driver accepts exactly what the
/// recording tools write; writing is done here, line by line, so that the driver can write a
/// device it never opened (its virtual devices) and stream events as they happen.
class CEvemuRecording
{
public:
    /// Larger files are refused before anything is read: a recording of minutes of pen
    /// movement is a few MiB, and the whole of it is held in memory.
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

    /// Reads the recording at path into device (its node is the path) and events (in
    /// microseconds from the first event). On failure returns false, leaves device and events
    /// as they were, and error says what is wrong, naming the file.
    static bool Read(const std::string& path, SInputDevice& device,
                     std::vector<SInputEvent>& events, std::string& error);
    /// The same for a recording held in memory; where names it in errors and becomes the
    /// device's node.
    static bool ReadText(const std::string& text, const std::string& where, SInputDevice& device,
                         std::vector<SInputEvent>& events, std::string& error);

    /// The description part of a recording of device, ready for AppendEvent lines. Reading it
    /// back gives the same name, ids, properties, key, relative, absolute and misc codes and
    /// axis ranges; the event types follow from the codes. Names lose what the format cannot
    /// hold: newlines become spaces, leading white space goes, and an empty name is written
    /// as "unnamed" (libevemu refuses an empty one).
    static std::string Describe(const SInputDevice& device);

    /// Appends event's E: line to out; the time is written as it is, not made relative.
    static void AppendEvent(std::string& out, const SInputEvent& event);
};
