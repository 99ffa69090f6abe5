// The driver's virtual devices written as recordings instead of made.
#pragma once

#include "driver/devices/IVirtualDevices.h"
#include "platform/io/StFileDescriptor.h"

#include <string>

/// Writes what would reach each virtual device to a recording of its own in a folder
/// (pen.evemu, mouse.evemu, keyboard.evemu): the device's description with its axes' ranges,
/// then its events as they happen, timed from the first event. Tests and users read what the
/// driver sends without a uinput device.
class CVirtualRecorder : public IVirtualDevices
{
public:
    explicit CVirtualRecorder(std::string directory) : mDirectory(std::move(directory)) {}

    bool Open(const SInputDevice (&devices)[kVirtualDeviceCount], std::string& error) override;
    void Emit(EVirtualDevice device, const SInputEvent& event) override;
    /// Writes the events gathered since the last flush.
    void Flush() override;

    /// The file of a virtual device in a folder.
    static std::string PathOf(const std::string& directory, EVirtualDevice device);

private:
    std::string mDirectory;
    StFileDescriptor mFiles[kVirtualDeviceCount];
    std::string mPending[kVirtualDeviceCount];
    bool mStarted = false;
    std::uint64_t mFirstMicros = 0;
};
