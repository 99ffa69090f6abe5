// The step from a tablet's frames to the events of the driver's virtual devices.
#include "driver/devices/CFrameTranslator.h"

#include <linux/input.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace
{
constexpr std::uint16_t kVirtualBus = BUS_VIRTUAL;
constexpr std::uint16_t kVirtualVendor = CFrameTranslator::kVirtualVendor;
constexpr std::uint16_t kPenTools[] = {BTN_TOOL_PEN,   BTN_TOOL_RUBBER,   BTN_TOOL_BRUSH,
                                       BTN_TOOL_PENCIL, BTN_TOOL_AIRBRUSH, BTN_TOOL_MOUSE,
                                       BTN_TOOL_LENS};

SAxisRange Range(std::int32_t minimum, std::int32_t maximum, std::int32_t resolution = 0)
{
    SAxisRange range;
    range.minimum = minimum;
    range.maximum = maximum;
    range.resolution = resolution;
    return range;
}

/// A virtual device of the driver's, with nothing it can send yet.
SInputDevice Virtual(const char* name, std::uint16_t product)
{
    SInputDevice device;
    device.name = name;
    device.bus = kVirtualBus;
    device.vendor = kVirtualVendor;
    device.product = product;
    device.version = 1;
    device.Enable(EV_SYN, SYN_REPORT);
    return device;
}

/// Units a millimetre of the virtual pen: a desktop pixel at 96 dots an inch.
constexpr std::int32_t kPenUnitsPerMillimetre =
    static_cast<std::int32_t>(CFrameTranslator::kSubpixels * 96 / 25.4 + 0.5);
} // namespace

void CFrameTranslator::DescribeVirtualDevices(const SDesktopSize& desktop,
                                              SInputDevice (&devices)[kVirtualDeviceCount])
{
    SInputDevice& pen = devices[static_cast<int>(EVirtualDevice::kPen)];
    pen = Virtual("Tablet Driver Virtual Pen", 1);
    pen.properties.set(INPUT_PROP_POINTER);
    for (std::uint16_t tool : kPenTools)
        pen.Enable(EV_KEY, tool);
    pen.Enable(EV_KEY, BTN_TOUCH);
    for (int bit = 0; bit < UFrameButtons::kCount; ++bit)
        pen.Enable(EV_KEY, UFrameButtons::CodeOf(bit));
    pen.EnableAxis(ABS_X, Range(0, std::max(desktop.width, 1) * kSubpixels - 1,
                                kPenUnitsPerMillimetre));
    pen.EnableAxis(ABS_Y, Range(0, std::max(desktop.height, 1) * kSubpixels - 1,
                                kPenUnitsPerMillimetre));
    pen.EnableAxis(ABS_PRESSURE, Range(0, kMaxPressure));
    pen.EnableAxis(ABS_DISTANCE, Range(0, kMaxDistance));
    // Tilt in degrees: 57 units a radian.
    pen.EnableAxis(ABS_TILT_X, Range(-kMaxTilt, kMaxTilt, 57));
    pen.EnableAxis(ABS_TILT_Y, Range(-kMaxTilt, kMaxTilt, 57));
    pen.EnableAxis(ABS_Z, Range(-900, 899, 287));
    pen.EnableAxis(ABS_WHEEL, Range(0, kMaxWheel));
    pen.Enable(EV_MSC, MSC_SERIAL);

    SInputDevice& mouse = devices[static_cast<int>(EVirtualDevice::kMouse)];
    mouse = Virtual("Tablet Driver Virtual Mouse", 2);
    mouse.properties.set(INPUT_PROP_POINTER);
    for (unsigned code = BTN_LEFT; code <= BTN_TASK; ++code)
        mouse.Enable(EV_KEY, code);
    for (unsigned code : {REL_X, REL_Y, REL_HWHEEL, REL_WHEEL})
        mouse.Enable(EV_REL, code);

    SInputDevice& keyboard = devices[static_cast<int>(EVirtualDevice::kKeyboard)];
    keyboard = Virtual("Tablet Driver Virtual Keyboard", 3);
    for (unsigned code = KEY_ESC; code <= KEY_MICMUTE; ++code)
        keyboard.Enable(EV_KEY, code);
}

std::int32_t CFrameTranslator::SScale::operator()(std::int32_t value) const
{
    if (inMax <= inMin)
        return std::clamp(value, outMin, outMax);
    const std::int64_t from = std::clamp(value, inMin, inMax) - std::int64_t{inMin};
    const std::int64_t span = std::int64_t{inMax} - inMin;
    const std::int64_t outSpan = std::int64_t{outMax} - outMin;
    // Rounded to the nearest unit, so that both ends of the device's range reach both ends of
    // the virtual one.
    return static_cast<std::int32_t>(outMin + (from * outSpan + span / 2) / span);
}

CFrameTranslator::CFrameTranslator(IVirtualDevices& out, const SDesktopSize& desktop,
                                   const SInputDevice& pen)
    : mDevices(out)
{
    auto scale = [&](unsigned axis, std::int32_t outMin, std::int32_t outMax)
    {
        const SAxisRange& range = pen.Axis(axis);
        return pen.HasAbsolute(axis) ? SScale{range.minimum, range.maximum, outMin, outMax}
                                     : SScale{0, 0, outMin, outMax};
    };
    mX = scale(ABS_X, 0, std::max(desktop.width, 1) * kSubpixels - 1);
    mY = scale(ABS_Y, 0, std::max(desktop.height, 1) * kSubpixels - 1);
    mPressure = scale(ABS_PRESSURE, 0, kMaxPressure);
    mDistance = scale(ABS_DISTANCE, 0, kMaxDistance);
    mRotation = scale(ABS_Z, -900, 899);
    mWheel = scale(ABS_WHEEL, 0, kMaxWheel);
    mTiltX = pen.Axis(ABS_TILT_X);
    mTiltY = pen.Axis(ABS_TILT_Y);
}

std::int32_t CFrameTranslator::TiltDegrees(std::int32_t value, const SAxisRange& axis) const
{
    // The kernel gives tilt in units a radian; a device without a resolution is taken to
    // count in degrees.
    const double degrees =
        axis.resolution > 0 ? value * 180.0 / (std::numbers::pi * axis.resolution) : value;
    return std::clamp(static_cast<std::int32_t>(std::lround(degrees)), -kMaxTilt, kMaxTilt);
}

void CFrameTranslator::Send(std::uint16_t type, std::uint16_t code, std::int32_t value)
{
    mDevices.Emit(EVirtualDevice::kPen, SInputEvent{mMicros, type, code, value});
    mSent = true;
}

void CFrameTranslator::SendAxis(std::uint16_t code, std::int32_t value, std::int32_t& shown)
{
    if (value != shown)
    {
        shown = value;
        Send(EV_ABS, code, value);
    }
}

void CFrameTranslator::PenFrame(const STabletFrame& frame)
{
    mMicros = frame.micros;
    mSent = false;
    // A new tool first lets the old one go.
    if (mOut.tool != 0 && mOut.tool != frame.tool)
    {
        ReleaseAll();
        mSent = false;
    }
    if (frame.InProximity())
    {
        SendAxis(ABS_X, mX(frame.x), mOut.x);
        SendAxis(ABS_Y, mY(frame.y), mOut.y);
        SendAxis(ABS_PRESSURE, mPressure(frame.pressure), mOut.pressure);
        SendAxis(ABS_DISTANCE, mDistance(frame.distance), mOut.distance);
        SendAxis(ABS_TILT_X, TiltDegrees(frame.tiltX, mTiltX), mOut.tiltX);
        SendAxis(ABS_TILT_Y, TiltDegrees(frame.tiltY, mTiltY), mOut.tiltY);
        SendAxis(ABS_Z, mRotation(frame.rotation), mOut.rotation);
        SendAxis(ABS_WHEEL, mWheel(frame.wheel), mOut.wheel);
        if (mOut.tool != frame.tool)
        {
            mOut.tool = frame.tool;
            Send(EV_KEY, frame.tool, 1);
        }
        if (frame.serial != 0)
        {
            mOut.serial = frame.serial;
            Send(EV_MSC, MSC_SERIAL, static_cast<std::int32_t>(frame.serial));
        }
        if (mOut.touch != frame.touch)
        {
            mOut.touch = frame.touch;
            Send(EV_KEY, BTN_TOUCH, frame.touch ? 1 : 0);
        }
        for (std::uint32_t changed = mOut.buttons ^ frame.buttons; changed != 0;
             changed &= changed - 1)
        {
            const int bit = std::countr_zero(changed);
            Send(EV_KEY, static_cast<std::uint16_t>(UFrameButtons::CodeOf(bit)),
                 (frame.buttons >> bit) & 1U);
        }
        mOut.buttons = frame.buttons;
        if (mSent)
            Send(EV_SYN, SYN_REPORT, 0);
        return;
    }
    if (mOut.tool != 0)
        ReleaseAll();
}

void CFrameTranslator::ReleaseAll()
{
    mSent = false;
    if (mOut.touch)
        Send(EV_KEY, BTN_TOUCH, 0);
    for (std::uint32_t held = mOut.buttons; held != 0; held &= held - 1)
        Send(EV_KEY, static_cast<std::uint16_t>(UFrameButtons::CodeOf(std::countr_zero(held))), 0);
    if (mOut.pressure != 0)
        Send(EV_ABS, ABS_PRESSURE, 0);
    if (mOut.distance != 0)
        Send(EV_ABS, ABS_DISTANCE, 0);
    if (mOut.tool != 0)
        Send(EV_KEY, mOut.tool, 0);
    if (mSent)
        Send(EV_SYN, SYN_REPORT, 0);
    // Position and tilt stay where the tool left them, as a tablet's do.
    const STabletFrame kept = mOut;
    mOut = STabletFrame{};
    mOut.x = kept.x;
    mOut.y = kept.y;
    mOut.tiltX = kept.tiltX;
    mOut.tiltY = kept.tiltY;
    mOut.rotation = kept.rotation;
    mOut.wheel = kept.wheel;
}
