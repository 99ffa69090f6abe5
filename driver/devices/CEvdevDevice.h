// One of a tablet's kernel event devices, read through libevdev.
#pragma once

#include "driver/devices/SInputDevice.h"
#include "driver/devices/SInputEvent.h"
#include "platform/io/StFileDescriptor.h"

#include <memory>
#include <string>
#include <vector>

struct libevdev;

/// An open event device (/dev/input/eventN): its description, grabbing, and the events that
/// wait, with the device's state made whole again after the kernel dropped events.
class CEvdevDevice
{
public:
    /// Opens the node without blocking; none, with the node and the reason in error (and what
    /// to do when access is refused), when it cannot be opened or is no event device.
    static std::unique_ptr<CEvdevDevice> Open(const std::string& node, std::string& error);
    ~CEvdevDevice();
    CEvdevDevice(const CEvdevDevice&) = delete;
    CEvdevDevice& operator=(const CEvdevDevice&) = delete;

    /// Name, ids, properties, every capability and axis, and the node; the group is left
    /// empty (the udev side knows it).
    const SInputDevice& Description() const { return mDescription; }
    /// Readable when events wait.
    int Fd() const { return mFd.Get(); }
    /// Takes the device for the driver alone, so that the desktop sees only the virtual
    /// devices; false with a reason when another program holds it.
    bool Grab(std::string& error);
    /// Appends the events waiting now, without blocking. After the kernel dropped events it
    /// appends libevdev's sync events instead of the SYN_DROPPED, ended by a SYN_REPORT, so
    /// that a reader that applies every event it gets holds the device's state whole
    /// (buttons above all); the events read before the drop are kept for the same reason.
    /// False when the device is gone.
    bool ReadAvailable(std::vector<SInputEvent>& events);

private:
    struct SFree
    {
        void operator()(libevdev* device) const;
    };

    CEvdevDevice(StFileDescriptor fd, libevdev* device, std::string node);
    /// Fills out with what libevdev read of the device.
    static void Describe(const libevdev* device, SInputDevice& out);

    StFileDescriptor mFd;
    std::unique_ptr<libevdev, SFree> mDevice;
    SInputDevice mDescription;
    bool mGrabbed = false;
};
