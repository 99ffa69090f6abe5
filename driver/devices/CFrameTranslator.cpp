// The step from a tablet's frames to the events of the driver's virtual devices.
#include "driver/devices/CFrameTranslator.h"

#include "driver/devices/CTabletClassifier.h"

#include <linux/input.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace
{
constexpr std::uint16_t kVirtualBus = BUS_VIRTUAL;
constexpr std::uint16_t kVirtualVendor = CFrameTranslator::kVirtualVendor;
constexpr std::uint16_t kPenTools[] = {BTN_TOOL_PEN,   BTN_TOOL_RUBBER,   BTN_TOOL_BRUSH,
                                       BTN_TOOL_PENCIL, BTN_TOOL_AIRBRUSH, BTN_TOOL_MOUSE,
                                       BTN_TOOL_LENS};

/// Function codes, as the pane's function menus offer them.
enum EFunction : std::uint32_t
{
    kDisabled = 0,
    kClick = 1,
    kDoubleClick = 2,
    kRightClick = 3,
    kClickLock = 4,
    kMiddleClick = 7,
    kKeystroke = 8,
    kModifier = 9,
    kPressureHold = 10,
    kModeToggle = 11,
    kScrollUp = 12,
    kPopupMenu = 13,
    kScrollDown = 14,
    kErase = 15,
    kKeystrokeToo = 16,
    kModifierToo = 17,
    kBack = 19,
    kForward = 20,
    kRun = 23,
    kSettings = 29,
    kDisplayToggle = 31,
    kPanScroll = 33,
    kUndo = 35,
    kRedo = 36,
    kPrecision = 37,
    kCut = 38,
    kCopy = 39,
};

/// Button parts of a pen.
constexpr std::size_t kTip = 1, kLowerSwitch = 2, kUpperSwitch = 3, kEraser = 4;
/// Bits of STabletFrame::buttons.
constexpr int kStylusBit = 0, kStylus2Bit = 1, kLeftBit = 3;
/// A puck's buttons are parts 1 to 8, BTN_LEFT to BTN_TASK.
constexpr int kPuckButtonParts = 8;

/// The meta key codes and modifier bits of the editing shortcuts.
constexpr std::uint16_t kMetaControl = 2, kMetaShift = 4;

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

/// The key press of an editing shortcut function.
UVirtualKeys::SKeyPress ShortcutOf(std::uint32_t function)
{
    switch (function)
    {
    case kUndo:
        return {kMetaControl, KEY_Z};
    case kRedo:
        return {kMetaControl | kMetaShift, KEY_Z};
    case kCut:
        return {kMetaControl, KEY_X};
    case kCopy:
        return {kMetaControl, KEY_C};
    default:
        return {};
    }
}

/// One high-resolution wheel unit of pan and scroll, in 1/16 pixel times the 16.16 speed.
constexpr std::int64_t kPanUnit = std::int64_t{CFrameTranslator::kPanPixelsPerNotch} *
                                  CFrameTranslator::kSubpixels * 65536 /
                                  CFrameTranslator::kWheelNotch;
} // namespace

// ---------------------------------------------------------------------------------------------
// The virtual devices and the defaults.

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
    for (unsigned code : {REL_X, REL_Y, REL_HWHEEL, REL_WHEEL, REL_WHEEL_HI_RES, REL_HWHEEL_HI_RES})
        mouse.Enable(EV_REL, code);

    SInputDevice& keyboard = devices[static_cast<int>(EVirtualDevice::kKeyboard)];
    keyboard = Virtual("Tablet Driver Virtual Keyboard", 3);
    for (unsigned code = KEY_ESC; code <= KEY_MICMUTE; ++code)
        keyboard.Enable(EV_KEY, code);
}

SToolSettings CFrameTranslator::DefaultSettings(const SInputDevice& pen)
{
    SToolSettings settings;
    settings.buttons[kTip].function = kClick;
    settings.buttons[kLowerSwitch].function = kDoubleClick;
    settings.buttons[kUpperSwitch].function = kRightClick;
    settings.buttons[kEraser].function = kClick;
    const std::int32_t max =
        pen.HasAbsolute(ABS_PRESSURE) ? std::max(pen.Axis(ABS_PRESSURE).maximum, 1) : 1;
    settings.maxPressure = max;
    for (SPressureSettings* pressure : {&settings.tip, &settings.eraser})
    {
        pressure->curve = {0, 6 * max / 100, 50 * max / 100, 50 * max / 100, max, max};
        pressure->clickThreshold = std::max((6 * max + 50) / 100, 1);
    }
    // Counts run from the minimum to the maximum, both included.
    settings.tabletWidth = std::max(pen.Axis(ABS_X).maximum - pen.Axis(ABS_X).minimum, 0) + 1;
    settings.tabletHeight = std::max(pen.Axis(ABS_Y).maximum - pen.Axis(ABS_Y).minimum, 0) + 1;
    if (pen.Axis(ABS_X).resolution > 0)
        settings.countsPerMillimetre = pen.Axis(ABS_X).resolution;
    return settings;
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

CFrameTranslator::CFrameTranslator(IVirtualDevices& out, const SDesktopSize& virtualSize,
                                   const SInputDevice& pen, IToolActions* actions)
    : mDevices(out), mpActions(actions), mVirtualSize(virtualSize)
{
    auto scale = [&](unsigned axis, std::int32_t outMin, std::int32_t outMax)
    {
        const SAxisRange& range = pen.Axis(axis);
        return pen.HasAbsolute(axis) ? SScale{range.minimum, range.maximum, outMin, outMax}
                                     : SScale{0, 0, outMin, outMax};
    };
    mVirtualSize.width = std::max(mVirtualSize.width, 1);
    mVirtualSize.height = std::max(mVirtualSize.height, 1);
    mDistance = scale(ABS_DISTANCE, 0, kMaxDistance);
    mRotation = scale(ABS_Z, -900, 899);
    mWheel = scale(ABS_WHEEL, 0, kMaxWheel);
    mTiltX = pen.Axis(ABS_TILT_X);
    mTiltY = pen.Axis(ABS_TILT_Y);
    mHasPressure = pen.HasAbsolute(ABS_PRESSURE) && pen.Axis(ABS_PRESSURE).maximum > 0;
    mMinX = pen.Axis(ABS_X).minimum;
    mMinY = pen.Axis(ABS_Y).minimum;
    mSettings = DefaultSettings(pen);
    SetScreens({});
}

// ---------------------------------------------------------------------------------------------
// Settings and screens.

void CFrameTranslator::SetScreens(std::span<const SScreenRect> screens)
{
    mScreenCount = 0;
    for (const SScreenRect& screen : screens)
        if (screen.width > 0 && screen.height > 0 && mScreenCount < kMaxScreens)
            mScreens[mScreenCount++] = screen;
    if (mScreenCount == 0)
        mScreens[mScreenCount++] = SScreenRect{0, 0, mVirtualSize.width, mVirtualSize.height};
    std::int32_t left = mScreens[0].x, top = mScreens[0].y;
    std::int32_t right = left + mScreens[0].width, bottom = top + mScreens[0].height;
    for (std::size_t i = 1; i < mScreenCount; ++i)
    {
        left = std::min(left, mScreens[i].x);
        top = std::min(top, mScreens[i].y);
        right = std::max(right, mScreens[i].x + mScreens[i].width);
        bottom = std::max(bottom, mScreens[i].y + mScreens[i].height);
    }
    mDesktop = SScreenRect{left, top, right - left, bottom - top};
    if (mDisplayStep > static_cast<int>(mScreenCount))
        mDisplayStep = -1;
    Apply();
}

void CFrameTranslator::SetSettings(const SToolSettings& settings)
{
    mSettings = settings;
    Apply();
}

SScreenRect CFrameTranslator::ScreenArea() const
{
    if (mDisplayStep >= 0)
        return static_cast<std::size_t>(mDisplayStep) < mScreenCount
                   ? mScreens[static_cast<std::size_t>(mDisplayStep)]
                   : mDesktop;
    const SMappingSettings& mapping = mSettings.mapping;
    if (mapping.screenArea != 1)
        return mDesktop;
    if (mapping.monitor == 0)
        return mapping.screenWidth > 0 && mapping.screenHeight > 0
                   ? SScreenRect{mapping.screenX, mapping.screenY, mapping.screenWidth,
                                 mapping.screenHeight}
                   : mDesktop;
    return mapping.monitor <= mScreenCount ? mScreens[mapping.monitor - 1u] : mDesktop;
}

void CFrameTranslator::Apply()
{
    mTipCurve.Set(mSettings.tip.curve, mSettings.maxPressure);
    mEraserCurve.Set(mSettings.eraser.curve, mSettings.maxPressure);
    const SMappingSettings& mapping = mSettings.mapping;
    SPenMapping pen;
    pen.sizeX = mSettings.tabletWidth;
    pen.sizeY = mSettings.tabletHeight;
    pen.countsPerMmX = pen.countsPerMmY = mSettings.countsPerMillimetre;
    const bool portion =
        mapping.tabletArea == 1 && mapping.tabletWidth > 0 && mapping.tabletHeight > 0;
    pen.tabletX = portion ? mapping.tabletX : 0;
    pen.tabletY = portion ? mapping.tabletY : 0;
    pen.tabletWidth = portion ? mapping.tabletWidth : pen.sizeX;
    pen.tabletHeight = portion ? mapping.tabletHeight : pen.sizeY;
    pen.screen = ScreenArea();
    pen.keepProportions = mapping.keepProportions;
    pen.orientation = mapping.orientation;
    mMapping.SetPen(pen);
    mMapping.SetMouse(mapping.mouseSpeed, mapping.mouseAcceleration,
                      mSettings.countsPerMillimetre, mapping.orientation);
}

bool CFrameTranslator::UsesEraser(const STabletFrame& frame) const
{
    return frame.tool == BTN_TOOL_RUBBER && mSettings.eraserServed;
}

bool CFrameTranslator::IsPuck() const
{
    return mIn.tool == BTN_TOOL_MOUSE || mIn.tool == BTN_TOOL_LENS;
}

// ---------------------------------------------------------------------------------------------
// Output.

void CFrameTranslator::Emit(EVirtualDevice device, std::uint16_t type, std::uint16_t code,
                            std::int32_t value)
{
    mDevices.Emit(device, SInputEvent{mMicros, type, code, value});
    mDirty[static_cast<std::size_t>(device)] = true;
}

void CFrameTranslator::Sync(EVirtualDevice device)
{
    bool& dirty = mDirty[static_cast<std::size_t>(device)];
    if (dirty)
        mDevices.Emit(device, SInputEvent{mMicros, EV_SYN, SYN_REPORT, 0});
    dirty = false;
}

void CFrameTranslator::KeyChange(std::uint16_t key, bool down)
{
    if (key == 0 || key > KEY_MAX)
        return;
    std::uint8_t& count = mKeys[key];
    if (down ? count++ != 0 : (count == 0 || --count != 0))
        return;
    Emit(EVirtualDevice::kKeyboard, EV_KEY, key, down ? 1 : 0);
    Sync(EVirtualDevice::kKeyboard);
}

void CFrameTranslator::ModifierKeys(std::uint16_t bits, bool buttonModifiers, bool down)
{
    std::uint16_t keys[UVirtualKeys::kMaxModifierKeys];
    const int count = UVirtualKeys::ModifierKeys(bits, buttonModifiers, keys);
    if (down)
        for (int i = 0; i < count; ++i)
            KeyChange(keys[i], true);
    else
        for (int i = count; i-- > 0;)
            KeyChange(keys[i], false);
}

void CFrameTranslator::PressKey(const UVirtualKeys::SKeyPress& press)
{
    ModifierKeys(press.modifiers, false, true);
    KeyChange(press.key, true);
}

void CFrameTranslator::ReleaseKey(const UVirtualKeys::SKeyPress& press)
{
    KeyChange(press.key, false);
    ModifierKeys(press.modifiers, false, false);
}

void CFrameTranslator::Click(EClick click, bool down)
{
    std::uint8_t& count = mClicks[static_cast<std::size_t>(click)];
    if (down)
        ++count;
    else if (count > 0)
        --count;
}

void CFrameTranslator::WheelNotches(std::int32_t vertical, std::int32_t horizontal)
{
    constexpr EVirtualDevice kMouse = EVirtualDevice::kMouse;
    if (vertical != 0)
    {
        Emit(kMouse, EV_REL, REL_WHEEL_HI_RES, vertical);
        mNotchY += vertical;
        if (const std::int32_t notches = mNotchY / kWheelNotch; notches != 0)
        {
            Emit(kMouse, EV_REL, REL_WHEEL, notches);
            mNotchY -= notches * kWheelNotch;
        }
    }
    if (horizontal != 0)
    {
        Emit(kMouse, EV_REL, REL_HWHEEL_HI_RES, horizontal);
        mNotchX += horizontal;
        if (const std::int32_t notches = mNotchX / kWheelNotch; notches != 0)
        {
            Emit(kMouse, EV_REL, REL_HWHEEL, notches);
            mNotchX -= notches * kWheelNotch;
        }
    }
}

std::int32_t CFrameTranslator::TiltDegrees(std::int32_t value, const SAxisRange& axis) const
{
    // The kernel gives tilt in units a radian; a device without a resolution is taken to
    // count in degrees.
    const double degrees =
        axis.resolution > 0 ? value * 180.0 / (std::numbers::pi * axis.resolution) : value;
    return std::clamp(static_cast<std::int32_t>(std::lround(degrees)), -kMaxTilt, kMaxTilt);
}

void CFrameTranslator::SendPenState(const STabletFrame& want)
{
    constexpr EVirtualDevice kPen = EVirtualDevice::kPen;
    auto axis = [&](std::uint16_t code, std::int32_t value, std::int32_t& shown)
    {
        if (value != shown)
        {
            shown = value;
            Emit(kPen, EV_ABS, code, value);
        }
    };
    auto buttons = [&](std::uint32_t to)
    {
        for (std::uint32_t changed = mOut.buttons ^ to; changed != 0; changed &= changed - 1)
        {
            const int bit = std::countr_zero(changed);
            Emit(kPen, EV_KEY, static_cast<std::uint16_t>(UFrameButtons::CodeOf(bit)),
                 static_cast<std::int32_t>((to >> bit) & 1U));
        }
        mOut.buttons = to;
    };
    // A tool that goes, or gives way to another, lets go of everything first; position and tilt
    // stay where it left them, as a tablet's do.
    if (mOut.tool != 0 && mOut.tool != want.tool)
    {
        if (mOut.touch)
            Emit(kPen, EV_KEY, BTN_TOUCH, 0);
        buttons(0);
        axis(ABS_PRESSURE, 0, mOut.pressure);
        axis(ABS_DISTANCE, 0, mOut.distance);
        Emit(kPen, EV_KEY, mOut.tool, 0);
        Sync(kPen);
        mOut.tool = 0;
        mOut.touch = false;
        mOut.serial = 0;
    }
    if (want.tool == 0)
        return;
    axis(ABS_X, want.x, mOut.x);
    axis(ABS_Y, want.y, mOut.y);
    axis(ABS_PRESSURE, want.pressure, mOut.pressure);
    axis(ABS_DISTANCE, want.distance, mOut.distance);
    axis(ABS_TILT_X, want.tiltX, mOut.tiltX);
    axis(ABS_TILT_Y, want.tiltY, mOut.tiltY);
    axis(ABS_Z, want.rotation, mOut.rotation);
    axis(ABS_WHEEL, want.wheel, mOut.wheel);
    if (mOut.tool != want.tool)
    {
        mOut.tool = want.tool;
        Emit(kPen, EV_KEY, want.tool, 1);
    }
    if (want.serial != 0)
    {
        mOut.serial = want.serial;
        Emit(kPen, EV_MSC, MSC_SERIAL, static_cast<std::int32_t>(want.serial));
    }
    if (mOut.touch != want.touch)
    {
        mOut.touch = want.touch;
        Emit(kPen, EV_KEY, BTN_TOUCH, want.touch ? 1 : 0);
    }
    buttons(want.buttons);
    Sync(kPen);
}

void CFrameTranslator::SendPen(const STabletFrame& frame)
{
    STabletFrame want;
    if (!MouseMode() && frame.InProximity())
    {
        const bool puck = IsPuck();
        want.tool = mErasing > 0 && !puck ? static_cast<std::uint16_t>(BTN_TOOL_RUBBER) : frame.tool;
        want.serial = frame.serial;
        const std::int32_t x = mSnapping ? mLastTipX : mPositionX;
        const std::int32_t y = mSnapping ? mLastTipY : mPositionY;
        // Desktop position to the virtual pen's range, which covers the desktop whatever its
        // size now.
        auto scaled = [](std::int32_t position, std::int32_t origin, std::int32_t size,
                         std::int32_t virtualSize)
        {
            const std::int64_t range = std::int64_t{virtualSize} * kSubpixels - 1;
            const std::int64_t from = position - std::int64_t{origin} * kSubpixels;
            const std::int64_t span = std::max<std::int64_t>(std::int64_t{size} * kSubpixels, 1);
            return static_cast<std::int32_t>(std::clamp<std::int64_t>(from * (range + 1) / span, 0, range));
        };
        want.x = scaled(x, mDesktop.x, mDesktop.width, mVirtualSize.width);
        want.y = scaled(y, mDesktop.y, mDesktop.height, mVirtualSize.height);
        want.distance = mDistance(frame.distance);
        want.tiltX = TiltDegrees(frame.tiltX, mTiltX);
        want.tiltY = TiltDegrees(frame.tiltY, mTiltY);
        want.rotation = mRotation(frame.rotation);
        want.wheel = mWheel(frame.wheel);
        // Clicks as buttons of the virtual pen: a pen's left click is its touch, its middle and
        // right clicks the stylus buttons; a puck has buttons of its own.
        auto held = [&](EClick click) { return mClicks[static_cast<std::size_t>(click)] > 0; };
        want.touch = !puck && held(EClick::kLeft);
        const int left = puck ? kLeftBit : -1;
        const int right = puck ? kLeftBit + 1 : kStylus2Bit;
        const int middle = puck ? kLeftBit + 2 : kStylusBit;
        const std::pair<EClick, int> bits[] = {{EClick::kLeft, left},
                                               {EClick::kRight, right},
                                               {EClick::kMiddle, middle},
                                               {EClick::kBack, kLeftBit + 3},
                                               {EClick::kForward, kLeftBit + 4}};
        for (const auto& [click, bit] : bits)
            if (bit >= 0 && held(click))
                want.buttons |= 1U << bit;
        if (want.touch)
        {
            const CPressureCurve& curve = UsesEraser(frame) ? mEraserCurve : mTipCurve;
            const std::int32_t felt =
                kTouchPressureFloor +
                static_cast<std::int32_t>(std::int64_t{curve.Apply(frame.pressure)} *
                                          (kMaxPressure - kTouchPressureFloor) / kMaxPressure);
            // Pressure hold keeps the pressure of its press, or of the first touch after it,
            // while the tip touches.
            if (mHoldingPressure == 0 || mHeldPressure == 0)
                mHeldPressure = felt;
            want.pressure = mHeldPressure;
        }
        else
            mHeldPressure = 0;
    }
    SendPenState(want);
}

void CFrameTranslator::SendMouse()
{
    constexpr EVirtualDevice kMouse = EVirtualDevice::kMouse;
    std::uint32_t want = 0;
    // Clicks are the virtual pen's while it is near in pen mode, else the mouse's (the
    // tablet's buttons click with the pen away).
    if (MouseMode() || mIn.tool == 0)
        for (int click = 0; click < kClickKinds; ++click)
            if (mClicks[static_cast<std::size_t>(click)] > 0)
            {
                // Left, right, middle, side (back), extra (forward).
                constexpr int kBits[] = {kLeftBit, kLeftBit + 1, kLeftBit + 2, kLeftBit + 3,
                                         kLeftBit + 4};
                want |= 1U << kBits[click];
            }
    if (mRelX != 0)
        Emit(kMouse, EV_REL, REL_X, mRelX);
    if (mRelY != 0)
        Emit(kMouse, EV_REL, REL_Y, mRelY);
    mRelX = mRelY = 0;
    for (std::uint32_t changed = mMouseButtons ^ want; changed != 0; changed &= changed - 1)
    {
        const int bit = std::countr_zero(changed);
        Emit(kMouse, EV_KEY, static_cast<std::uint16_t>(UFrameButtons::CodeOf(bit)),
             static_cast<std::int32_t>((want >> bit) & 1U));
    }
    mMouseButtons = want;
    Sync(kMouse);
}

// ---------------------------------------------------------------------------------------------
// Functions.

void CFrameTranslator::DoubleClick(const STabletFrame& frame)
{
    // Two clicks, each a report of its own, at the position of this frame; the left click's
    // state before and after is what the other buttons hold.
    std::uint8_t& left = mClicks[static_cast<std::size_t>(EClick::kLeft)];
    const std::uint8_t held = left;
    for (int click = 0; click < 2; ++click)
    {
        left = static_cast<std::uint8_t>(held + 1);
        SendPen(frame);
        SendMouse();
        left = 0;
        SendPen(frame);
        SendMouse();
    }
    left = held;
}

void CFrameTranslator::Press(std::size_t part, const STabletFrame& frame)
{
    Press(mSettings.buttons[part], mHeld[part], part == kTip || part == kEraser, frame);
}

void CFrameTranslator::Press(const SButtonSettings& button, SHeld& held, bool tip,
                             const STabletFrame& frame)
{
    held = SHeld{};
    held.down = true;
    held.function = button.function;
    switch (button.function)
    {
    case kClick:
        if (tip)
        {
            // Two touches close in time and place click at the first one's place, so that a
            // hand that moves a little between them still double-clicks.
            const std::int64_t reach = std::int64_t{mSettings.doubleClickDistance} * kSubpixels;
            if (mSettings.doubleClickOn && mLastTipMicros != 0 &&
                frame.micros - mLastTipMicros <= std::uint64_t{mSettings.doubleClickTime} * 1000 &&
                std::abs(mPositionX - mLastTipX) <= reach && std::abs(mPositionY - mLastTipY) <= reach)
                mSnapping = true;
            else
            {
                mLastTipX = mPositionX;
                mLastTipY = mPositionY;
            }
            mLastTipMicros = frame.micros;
        }
        Click(EClick::kLeft, true);
        break;
    case kDoubleClick:
        DoubleClick(frame);
        break;
    case kRightClick:
        Click(EClick::kRight, true);
        break;
    case kMiddleClick:
        Click(EClick::kMiddle, true);
        break;
    case kBack:
        Click(EClick::kBack, true);
        break;
    case kForward:
        Click(EClick::kForward, true);
        break;
    case kClickLock:
        mClickLocked = !mClickLocked;
        Click(EClick::kLeft, mClickLocked);
        break;
    case kKeystroke:
    case kKeystrokeToo:
        if (button.keyCount > 0)
        {
            // Every key but the last is typed; the last is held while the button is.
            for (std::size_t i = 0; i + 1 < button.keyCount; ++i)
            {
                PressKey(button.keys[i]);
                ReleaseKey(button.keys[i]);
            }
            held.key = button.keys[button.keyCount - 1u];
            PressKey(held.key);
        }
        break;
    case kUndo:
    case kRedo:
    case kCut:
    case kCopy:
        held.key = ShortcutOf(button.function);
        PressKey(held.key);
        break;
    case kModifier:
    case kModifierToo:
        held.modifiers = button.modifiers;
        ModifierKeys(held.modifiers, true, true);
        break;
    case kPressureHold:
        ++mHoldingPressure;
        break;
    case kErase:
        ++mErasing;
        break;
    case kPanScroll:
        if (mPanning++ == 0)
        {
            mPanX = mPositionX;
            mPanY = mPositionY;
            mScrollX = mScrollY = 0;
        }
        break;
    case kPrecision:
        if (mPrecision++ == 0)
            mMapping.BeginPrecision(frame.x - mMinX, frame.y - mMinY);
        break;
    case kScrollUp:
    case kScrollDown:
        WheelNotches(button.function == kScrollUp ? kWheelNotch : -kWheelNotch, 0);
        break;
    case kModeToggle:
        mModeToggled = !mModeToggled;
        mMapping.Lift();
        break;
    case kDisplayToggle:
        mDisplayStep = mDisplayStep + 1 > static_cast<int>(mScreenCount) ? 0 : mDisplayStep + 1;
        Apply();
        break;
    case kRun:
        if (mpActions != nullptr && !button.program.empty())
            mpActions->RunProgram(button.program);
        break;
    case kSettings:
        if (mpActions != nullptr)
            mpActions->OpenSettings();
        break;
    case kPopupMenu:
        if (mpActions != nullptr)
            mpActions->ShowPopupMenu(mPopupTablet, mPopupApplication);
        break;
    default:
        break; // disabled, functions this platform has no effect for
    }
}

void CFrameTranslator::PerformMenuEntry(const SButtonSettings& entry)
{
    // The kinds of pop-up menu entries, and what each does here:
    //   0 keystroke        the entry's keys typed, as a Keystroke button does
    //   2 pen mode         the tool maps absolutely (pen mode), whatever its setting says
    //   3 mouse mode       the tool moves the pointer relatively (mouse mode)
    //   4 mode toggle      pen and mouse mode change places, as the Mode Toggle function
    //   5 application      the entry's program started, as an Open/Run button does
    //   8 previous display the pen maps to the screen before (on the left), stepping back
    //                      through the Display Toggle's round
    //   9 next display     the screen after (on the right): the Display Toggle function
    //   6 empty, 7 sub-menu: nothing to perform
    enum : std::uint32_t
    {
        kEntryKeystroke = 0,
        kEntryPenMode = 2,
        kEntryMouseMode = 3,
        kEntryModeToggle = 4,
        kEntryApplication = 5,
        kEntryPreviousDisplay = 8,
        kEntryNextDisplay = 9,
    };
    SButtonSettings button = entry;
    switch (entry.function)
    {
    case kEntryKeystroke:
        button.function = kKeystroke;
        break;
    case kEntryApplication:
        button.function = kRun;
        break;
    case kEntryModeToggle:
        button.function = kModeToggle;
        break;
    case kEntryNextDisplay:
        button.function = kDisplayToggle;
        break;
    case kEntryPenMode:
    case kEntryMouseMode:
        // Mouse mode is the setting turned around by the toggle, or not.
        mModeToggled = mSettings.mapping.mouseMode != (entry.function == kEntryMouseMode);
        mMapping.Lift();
        return;
    case kEntryPreviousDisplay:
        mDisplayStep = mDisplayStep <= 0 ? static_cast<int>(mScreenCount) : mDisplayStep - 1;
        Apply();
        return;
    default:
        return;
    }
    // Pressed and let go at once, with the pen where it is.
    SHeld held;
    Press(button, held, false, mIn);
    Release(held);
    SendPen(mIn);
    SendMouse();
}

void CFrameTranslator::Release(std::size_t part)
{
    Release(mHeld[part]);
}

void CFrameTranslator::Release(SHeld& held)
{
    if (!held.down)
        return;
    switch (held.function)
    {
    case kClick:
        mSnapping = false;
        Click(EClick::kLeft, false);
        break;
    case kRightClick:
        Click(EClick::kRight, false);
        break;
    case kMiddleClick:
        Click(EClick::kMiddle, false);
        break;
    case kBack:
        Click(EClick::kBack, false);
        break;
    case kForward:
        Click(EClick::kForward, false);
        break;
    case kKeystroke:
    case kKeystrokeToo:
    case kUndo:
    case kRedo:
    case kCut:
    case kCopy:
        ReleaseKey(held.key);
        break;
    case kModifier:
    case kModifierToo:
        ModifierKeys(held.modifiers, true, false);
        break;
    case kPressureHold:
        --mHoldingPressure;
        break;
    case kErase:
        --mErasing;
        break;
    case kPanScroll:
        --mPanning;
        break;
    case kPrecision:
        if (--mPrecision == 0)
            mMapping.EndPrecision();
        break;
    default:
        break;
    }
    held = SHeld{};
}

bool CFrameTranslator::Touching(const STabletFrame& frame)
{
    if (!mHasPressure || IsPuck())
        return frame.touch && !IsPuck();
    const SPressureSettings& part = UsesEraser(frame) ? mSettings.eraser : mSettings.tip;
    // The tip touches at the click threshold and lets go a quarter below it, so that a
    // pressure that hovers at the threshold does not chatter.
    const std::int32_t on = std::max(part.clickThreshold, 1);
    const std::int32_t off = std::max(on - std::max(on / 4, 1), 1);
    return frame.pressure >= (mTouch ? off : on);
}

void CFrameTranslator::Buttons(const STabletFrame& frame, bool touch)
{
    // Releases first, so that a press in the same frame finds the clicks let go.
    const bool puck = IsPuck();
    const std::size_t tipPart = UsesEraser(frame) ? kEraser : kTip;
    auto edges = [&](bool pressing)
    {
        if (!puck && mTouch != touch && touch == pressing)
            pressing ? Press(tipPart, frame) : (Release(kTip), Release(kEraser));
        const std::uint32_t changed = mIn.buttons ^ frame.buttons;
        if (puck)
        {
            for (int part = 1; part <= kPuckButtonParts; ++part)
            {
                const std::uint32_t bit = 1U << (kLeftBit + part - 1);
                if ((changed & bit) != 0 && ((frame.buttons & bit) != 0) == pressing)
                    pressing ? Press(static_cast<std::size_t>(part), frame)
                             : Release(static_cast<std::size_t>(part));
            }
            return;
        }
        for (const auto& [bit, part] : {std::pair{kStylusBit, kLowerSwitch},
                                        std::pair{kStylus2Bit, kUpperSwitch}})
            if ((changed & (1U << bit)) != 0 && ((frame.buttons & (1U << bit)) != 0) == pressing)
                pressing ? Press(part, frame) : Release(part);
    };
    edges(false);
    edges(true);
}

void CFrameTranslator::Dial(std::int32_t steps, const SWheelSettings& dial)
{
    // What turning a wheel or ring does, a step at a time; steps count as a wheel's, rolled
    // up (away from the user) positive, and a ring's clockwise turn as the wheel rolled down:
    //   scroll      up or down, at the dial's speed (3 is one notch a step)
    //   zoom        in or out: the wheel up or down with Control held
    //   brush size  bigger or smaller: the ] and [ keys
    //   rotate      counter-clockwise or clockwise: the 4 and 6 keys
    // as painting programs take them.
    if (steps == 0)
        return;
    auto keys = [&](std::uint16_t up, std::uint16_t down)
    {
        for (std::int32_t i = 0; i < std::abs(steps); ++i)
        {
            KeyChange(steps > 0 ? up : down, true);
            KeyChange(steps > 0 ? up : down, false);
        }
    };
    switch (dial.function)
    {
    case SWheelSettings::kScroll:
        WheelNotches(steps * kWheelNotch * dial.speed / 3, 0);
        break;
    case SWheelSettings::kZoom:
        KeyChange(KEY_LEFTCTRL, true);
        WheelNotches(steps * kWheelNotch, 0);
        Sync(EVirtualDevice::kMouse);
        KeyChange(KEY_LEFTCTRL, false);
        break;
    case SWheelSettings::kBrushSize:
        keys(KEY_RIGHTBRACE, KEY_LEFTBRACE);
        break;
    case SWheelSettings::kRotate:
        keys(KEY_4, KEY_6);
        break;
    case SWheelSettings::kKeystroke:
        TypeDialKeys(steps, dial);
        break;
    default:
        break;
    }
}

void CFrameTranslator::Ring(std::int32_t position)
{
    // The ring tells where the finger is; its turn is the way round between two frames, and a
    // jump of more than a few positions is the finger lifted and put down elsewhere.
    const std::int32_t positions = mRingMaximum - mRingMinimum + 1;
    if (positions <= 1)
        return;
    if (mRingAt >= 0)
    {
        std::int32_t turn = position - mRingAt;
        if (turn > positions / 2)
            turn -= positions;
        else if (turn < -positions / 2)
            turn += positions;
        if (std::abs(turn) <= std::max(positions / 12, 1))
        {
            // A step every 24th of a turn; clockwise is the wheel rolled down.
            mRingTurn += turn * 24;
            const std::int32_t steps = mRingTurn / positions;
            mRingTurn -= steps * positions;
            Dial(-steps, mRingDial);
        }
        else
            mRingTurn = 0;
    }
    mRingAt = position;
}

void CFrameTranslator::Pan(std::int64_t dx, std::int64_t dy)
{
    // The tool drags the page under the pointer, which stays: moving down scrolls up, moving
    // right scrolls left, at the tablet's pan and scroll speed.
    const std::int64_t speed = mSettings.panScrollSpeed;
    const std::int64_t y = mScrollY + dy * speed, x = mScrollX + dx * speed;
    const std::int64_t unitsY = y / kPanUnit, unitsX = x / kPanUnit;
    mScrollY = y - unitsY * kPanUnit;
    mScrollX = x - unitsX * kPanUnit;
    WheelNotches(static_cast<std::int32_t>(unitsY), static_cast<std::int32_t>(-unitsX));
}

void CFrameTranslator::Position(const STabletFrame& frame, bool entering)
{
    const std::int32_t x = frame.x - mMinX, y = frame.y - mMinY;
    if (MouseMode())
    {
        std::int32_t dx = 0, dy = 0;
        mMapping.Move(x, y, frame.micros, dx, dy);
        if (mPanning > 0)
        {
            Pan(std::int64_t{dx} * kSubpixels, std::int64_t{dy} * kSubpixels);
            return;
        }
        mRelX += dx;
        mRelY += dy;
        return;
    }
    std::int32_t mappedX = 0, mappedY = 0;
    mMapping.Map(x, y, mappedX, mappedY);
    if (mPanning > 0)
    {
        // Panning drags from where the pen was; a pen that just came starts a drag there.
        if (!entering)
            Pan(std::int64_t{mappedX} - mPanX, std::int64_t{mappedY} - mPanY);
        mPanX = mappedX;
        mPanY = mappedY;
        if (!entering)
            return;
    }
    mPositionX = mappedX;
    mPositionY = mappedY;
    if (mSnapping)
    {
        const std::int64_t reach = std::int64_t{mSettings.doubleClickDistance} * kSubpixels;
        if (std::abs(mPositionX - mLastTipX) > reach || std::abs(mPositionY - mLastTipY) > reach)
            mSnapping = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Frames.

void CFrameTranslator::Leave()
{
    // The tool's buttons are let go; what the tablet's own buttons hold stays held.
    for (std::size_t part = 0; part < mHeld.size(); ++part)
        Release(part);
    if (mClickLocked)
    {
        mClickLocked = false;
        Click(EClick::kLeft, false);
    }
    mTouch = false;
    mSnapping = false;
    mHeldPressure = 0;
    mMapping.Lift();
    mIn = STabletFrame{};
    SendPenState(STabletFrame{});
    SendMouse();
}

void CFrameTranslator::PenFrame(const STabletFrame& frame)
{
    mMicros = frame.micros;
    if (mIn.tool != 0 && (frame.tool != mIn.tool))
        Leave();
    if (!frame.InProximity())
        return;
    const bool entering = mIn.tool == 0;
    mIn.tool = frame.tool;
    const bool touch = Touching(frame);
    Position(frame, entering);
    Buttons(frame, touch);
    if (IsPuck())
        Dial(frame.relativeWheel, mSettings.wheel);
    mIn = frame;
    mTouch = touch;
    SendPen(frame);
    SendMouse();
}

void CFrameTranslator::SetPadDevice(const SInputDevice& pad)
{
    mRingMinimum = pad.Axis(ABS_WHEEL).minimum;
    mRingMaximum = pad.HasAbsolute(ABS_WHEEL) ? pad.Axis(ABS_WHEEL).maximum : 0;
    SetPadControls(pad);
}

void CFrameTranslator::PadFrame(const STabletFrame& pad)
{
    mMicros = pad.micros;
    const std::uint64_t changed = mPadIn ^ pad.padButtons;
    for (bool pressing : {false, true})
        for (std::size_t button = 0; button < mPadHeld.size(); ++button)
        {
            const std::uint64_t bit = std::uint64_t{1} << button;
            if ((changed & bit) == 0 || ((pad.padButtons & bit) != 0) != pressing)
                continue;
            if (pressing)
                Press(mPad.buttons[button], mPadHeld[button], false, mIn);
            else
                Release(mPadHeld[button]);
        }
    StepRingMode(changed, pad.padButtons);
    mPadIn = pad.padButtons;
    if (pad.wheel != mRingIn)
    {
        mRingIn = pad.wheel;
        Ring(pad.wheel);
    }
    Dial(pad.relativeWheel, mPad.wheel);
    Strips(pad);
    SendPen(mIn);
    SendMouse();
}

void CFrameTranslator::ReleaseAll()
{
    for (SHeld& held : mPadHeld)
        Release(held);
    mPadIn = 0;
    Leave();
    for (std::size_t key = 0; key < mKeys.size(); ++key)
        if (mKeys[key] != 0)
        {
            mKeys[key] = 1;
            KeyChange(static_cast<std::uint16_t>(key), false);
        }
}

// ---------------------------------------------------------------------------------------------
// The ring's modes and the touch strips.

void CFrameTranslator::SetPadControls(const SInputDevice& pad)
{
    mRingModeButton = CTabletClassifier::RingModeButton(pad);
    const unsigned axes[SPadSettings::kStrips] = {ABS_RX, ABS_RY};
    for (std::size_t strip = 0; strip < SPadSettings::kStrips; ++strip)
    {
        mStripMaximum[strip] = pad.HasAbsolute(axes[strip]) ? pad.Axis(axes[strip]).maximum : 0;
        mStripIn[strip] = 0;
        mStripAt[strip] = -1;
    }
    KeepRingMode();
}

void CFrameTranslator::KeepRingMode()
{
    if (mRingMode >= std::max<std::uint32_t>(mPad.ringModeCount, 1))
        mRingMode = 0;
    mRingDial = mPad.ring;
    if (mRingMode != 0)
        mRingDial.function = mPad.ringModeFunctions[mRingMode];
}

void CFrameTranslator::StepRingMode(std::uint64_t changed, std::uint64_t down)
{
    if (mRingModeButton < 0 || mRingModeButton >= 64)
        return;
    const std::uint64_t bit = std::uint64_t{1} << mRingModeButton;
    if ((changed & bit) == 0 || (down & bit) == 0)
        return;
    // The next mode, round to the first; a turn begun in the last mode is not carried over.
    mRingMode = mRingMode + 1 < std::max<std::uint32_t>(mPad.ringModeCount, 1) ? mRingMode + 1 : 0;
    mRingTurn = 0;
    KeepRingMode();
}

void CFrameTranslator::TypeDialKeys(std::int32_t steps, const SWheelSettings& dial)
{
    // Every step types its direction's keystroke whole: each key pressed and let go in turn.
    const std::size_t direction = steps > 0 ? 0 : 1;
    for (std::int32_t step = 0; step < std::abs(steps); ++step)
        for (std::size_t i = 0; i < dial.keyCount[direction]; ++i)
        {
            PressKey(dial.keys[direction][i]);
            ReleaseKey(dial.keys[direction][i]);
        }
}

void CFrameTranslator::Strips(const STabletFrame& pad)
{
    const std::int32_t values[SPadSettings::kStrips] = {pad.stripX, pad.stripY};
    for (std::size_t strip = 0; strip < SPadSettings::kStrips; ++strip)
        if (values[strip] != mStripIn[strip])
        {
            mStripIn[strip] = values[strip];
            Strip(strip, values[strip]);
        }
}

void CFrameTranslator::Strip(std::size_t strip, std::int32_t value)
{
    // The kernel tells where the finger is on a strip one bit a position: 1 at the strip's top
    // (or left) end, then 2, 4 ... up to the axis's maximum at its bottom (or right) end, and 0
    // when the finger is lifted. "Up" is a slide towards the top (the left) end: each position
    // passed is a step of a wheel rolled up (positive steps, as Dial counts them); a slide
    // towards the bottom (the right) is the wheel rolled down. There is no wrap-around; a move
    // of more than a quarter of the strip between two frames is the finger put down elsewhere,
    // a new touch that makes no step. A value outside the axis's range is no place and changes
    // nothing.
    const std::int32_t maximum = mStripMaximum[strip];
    if (maximum <= 0 || value < 0 || value > maximum)
        return;
    if (value == 0)
    {
        mStripAt[strip] = -1; // lifted: the slide ends
        return;
    }
    // Two bits at once (a finger between two places) count as the place further down.
    const std::int32_t position = std::bit_width(static_cast<std::uint32_t>(value)) - 1;
    const std::int32_t positions = std::bit_width(static_cast<std::uint32_t>(maximum));
    if (mStripAt[strip] >= 0)
    {
        const std::int32_t moved = position - mStripAt[strip];
        if (std::abs(moved) <= std::max(positions / 4, 1))
            Dial(-moved, mPad.strips[strip]);
    }
    mStripAt[strip] = position;
}
