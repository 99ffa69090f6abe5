// The driver's virtual pen, mouse and keyboard as the kernel's uinput devices.
#pragma once

#include "driver/devices/IVirtualDevices.h"

#include <memory>
#include <string>

struct libevdev_uinput;

/// Makes the three virtual devices through /dev/uinput with libevdev and writes the driver's
/// events to them. Destroying them lets the kernel release whatever was held down.
class CUinputDevices : public IVirtualDevices
{
public:
    CUinputDevices() = default;
    ~CUinputDevices() override;
    CUinputDevices(const CUinputDevices&) = delete;
    CUinputDevices& operator=(const CUinputDevices&) = delete;

    /// Makes the devices with every property, capability, axis range and resolution of their
    /// descriptions (and destroys any made before); false with what to do in error when
    /// /dev/uinput is missing or refused, and then none is made.
    bool Open(const SInputDevice (&devices)[kVirtualDeviceCount], std::string& error) override;
    /// Writes the event; before Open, or after a device went, it is dropped.
    void Emit(EVirtualDevice device, const SInputEvent& event) override;

    /// The event node the kernel gave the device (/dev/input/eventN), empty before Open, so
    /// that the driver can tell its own devices from tablets when udev announces them.
    std::string Node(EVirtualDevice device) const;
    /// The device's folder in sysfs, empty before Open.
    std::string SysPath(EVirtualDevice device) const;

private:
    struct SDestroy
    {
        void operator()(libevdev_uinput* device) const;
    };
    using TDevice = std::unique_ptr<libevdev_uinput, SDestroy>;

    TDevice mDevices[kVirtualDeviceCount];
};
