// The step from a tablet's frames to the events of the driver's virtual devices.
#pragma once

#include "driver/devices/IVirtualDevices.h"
#include "driver/devices/SInputDevice.h"
#include "driver/devices/STabletFrame.h"

#include <cstdint>

/// The desktop the virtual pen covers, in pixels.
struct SDesktopSize
{
    std::int32_t width = 1920;
    std::int32_t height = 1080;
};

/// Turns the frames of one tablet's pen device into events of the virtual pen: the position
/// mapped to the whole desktop, pressure, tilt, distance, rotation and the airbrush wheel
/// scaled to the virtual pen's ranges, the tool coming and going, touch and the tool buttons.
/// Only what changed is sent, and each frame that changes something ends with SYN_REPORT. It
/// remembers what it holds down on the virtual pen, so that ReleaseAll can let go of it.
/// Plain code: no I/O, no allocation.
class CFrameTranslator
{
public:
    /// The virtual pen's position units per desktop pixel.
    static constexpr std::int32_t kSubpixels = 16;
    static constexpr std::int32_t kMaxPressure = 65535;
    static constexpr std::int32_t kMaxDistance = 1023;
    static constexpr std::int32_t kMaxTilt = 90; ///< degrees
    static constexpr std::int32_t kMaxWheel = 1023;
    /// The vendor number of the virtual devices (on the virtual bus), by which the driver
    /// knows its own devices among the tablets udev announces.
    static constexpr std::uint16_t kVirtualVendor = 0x7462;
    /// Whether a device is one of the driver's virtual devices.
    static bool IsVirtual(const SInputDevice& device)
    {
        return device.bus == BUS_VIRTUAL && device.vendor == kVirtualVendor;
    }

    /// The driver's three virtual devices as they are made (names, ids and every capability).
    static void DescribeVirtualDevices(const SDesktopSize& desktop,
                                       SInputDevice (&devices)[kVirtualDeviceCount]);

    /// pen: the tablet's pen device, whose axis ranges are scaled from.
    CFrameTranslator(IVirtualDevices& out, const SDesktopSize& desktop, const SInputDevice& pen);

    /// Sends what a frame of the pen device changes on the virtual pen.
    void PenFrame(const STabletFrame& frame);
    /// Lets go of everything held on the virtual pen (the tool leaves proximity), as when the
    /// tablet is unplugged or the driver stops; timed as the last frame.
    void ReleaseAll();

private:
    /// A device axis and the virtual axis it is scaled to.
    struct SScale
    {
        std::int32_t inMin = 0, inMax = 0, outMin = 0, outMax = 0;
        std::int32_t operator()(std::int32_t value) const;
    };
    void Send(std::uint16_t type, std::uint16_t code, std::int32_t value);
    void SendAxis(std::uint16_t code, std::int32_t value, std::int32_t& shown);
    std::int32_t TiltDegrees(std::int32_t value, const SAxisRange& axis) const;

    IVirtualDevices& mDevices;
    SScale mX, mY, mPressure, mDistance, mRotation, mWheel;
    SAxisRange mTiltX, mTiltY;
    STabletFrame mOut; ///< the virtual pen's state as sent
    std::uint64_t mMicros = 0;
    bool mSent = false; ///< something was sent in this frame
};
