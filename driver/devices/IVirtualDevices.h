// Where the driver's output goes: its virtual pen, mouse and keyboard.
#pragma once

#include "driver/devices/SInputDevice.h"
#include "driver/devices/SInputEvent.h"

#include <cstdint>
#include <string>

/// The driver's virtual devices.
enum class EVirtualDevice : std::uint8_t
{
    kPen,
    kMouse,
    kKeyboard,
};
inline constexpr int kVirtualDeviceCount = 3;

/// Receives the events that the frame-to-output step makes: uinput devices, recordings of
/// them, or memory in tests and benchmarks. Each device is described (Open) before its first
/// event; a frame's events end with EV_SYN/SYN_REPORT, which the step sends itself.
class IVirtualDevices
{
public:
    virtual ~IVirtualDevices() = default;
    /// Makes the devices as described; false with a reason in error when they cannot be.
    virtual bool Open(const SInputDevice (&devices)[kVirtualDeviceCount], std::string& error) = 0;
    virtual void Emit(EVirtualDevice device, const SInputEvent& event) = 0;
    /// Everything emitted so far has reached its device (or its file).
    virtual void Flush() {}
};
