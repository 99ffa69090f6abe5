// The step from a tablet's frames to the events of the driver's virtual devices.
#pragma once

#include "driver/devices/CPointerMapping.h"
#include "driver/devices/CPressureCurve.h"
#include "driver/devices/IToolActions.h"
#include "driver/devices/IVirtualDevices.h"
#include "driver/devices/SInputDevice.h"
#include "driver/devices/STabletFrame.h"
#include "driver/devices/SToolSettings.h"

#include <array>
#include <cstdint>
#include <span>

/// The desktop the virtual pen covers, in pixels.
struct SDesktopSize
{
    std::int32_t width = 1920;
    std::int32_t height = 1080;
};

/// Turns the frames of one tablet's pen device into events of the virtual devices, through the
/// settings of the tool in use:
/// - Pen mode: the tablet area is mapped onto the screen area (CPointerMapping) and sent as the
///   virtual pen's position; pressure goes through the tip's or eraser's curve
///   (CPressureCurve); the tip touches at the click threshold and lets go a little below it.
///   Every click a function makes is a button of the virtual pen (the tip's touch, the stylus
///   buttons for the middle and right clicks, a puck's own buttons).
/// - Mouse mode: the tool moves the pointer relatively through the virtual mouse, with the
///   speed and acceleration of the mapping; clicks are the virtual mouse's buttons.
/// - Keystrokes and modifiers go to the virtual keyboard, one key change a report, pressed in
///   order and let go in reverse; Open/Run, Settings and the Pop-up Menu go to the
///   IToolActions.
/// Only what changed is sent. The function of a button is taken when it is pressed and let go
/// as it was taken, so that a settings change while a button is held leaves nothing stuck.
/// Plain code: no I/O, no allocation in a frame.
class CFrameTranslator
{
public:
    /// The virtual pen's position units per desktop pixel, when the desktop is the size the
    /// virtual pen was made for.
    static constexpr std::int32_t kSubpixels = 16;
    static constexpr std::int32_t kMaxPressure = 65535;
    /// The virtual pen's pressure while it touches starts here: desktops decide touch from
    /// pressure above a few per cent of the range, so a touch the click threshold decided
    /// reads as one there too.
    static constexpr std::int32_t kTouchPressureFloor = kMaxPressure * 6 / 100;
    static constexpr std::int32_t kMaxDistance = 1023;
    static constexpr std::int32_t kMaxTilt = 90; ///< degrees
    static constexpr std::int32_t kMaxWheel = 1023;
    /// Scrolling in the units of high-resolution wheels: this many make one notch.
    static constexpr std::int32_t kWheelNotch = 120;
    /// Pan and scroll: pixels of pen travel a notch at a speed factor of 1.
    static constexpr std::int32_t kPanPixelsPerNotch = 30;
    static constexpr std::size_t kMaxScreens = 16;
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
    /// The settings of a pen of this device before any are read: the tip and eraser click, the
    /// lower switch double-clicks, the upper one right-clicks, a straight curve, pen mode on
    /// the whole desktop.
    static SToolSettings DefaultSettings(const SInputDevice& pen);

    /// pen: the tablet's pen device, whose axis ranges are scaled from; virtualSize: the
    /// desktop the virtual pen was made for; actions may be none.
    CFrameTranslator(IVirtualDevices& out, const SDesktopSize& virtualSize,
                     const SInputDevice& pen, IToolActions* actions = nullptr);

    /// The desktop's screens in desktop pixels (at most kMaxScreens); none means one screen of
    /// the virtual pen's size.
    void SetScreens(std::span<const SScreenRect> screens);
    /// The settings of the tool in use; they apply from the next frame.
    void SetSettings(const SToolSettings& settings);
    const SToolSettings& Settings() const { return mSettings; }
    /// The functions of the tablet's own buttons; they apply from the next pad frame.
    void SetPadSettings(const SPadSettings& settings)
    {
        mPad = settings;
        KeepRingMode();
    }

    /// Sends what a frame of the pen device changes.
    void PenFrame(const STabletFrame& frame);
    /// The tablet's pad, whose ring range the ring's turns are counted in, whose strips' ranges
    /// their slides are, and whose ring mode button steps the ring's modes.
    void SetPadDevice(const SInputDevice& pad);
    /// The ring's mode now: 0 to the count of modes less one.
    std::uint32_t RingMode() const { return mRingMode; }
    /// Sends what a frame of the tablet's pad changes: its buttons' functions, wherever the pen
    /// is, and its ring's and wheel's.
    void PadFrame(const STabletFrame& pad);
    /// Lets go of everything held on the virtual devices (the tool leaves proximity), as when
    /// the tablet is unplugged or the driver stops; timed as the last frame.
    void ReleaseAll();

    /// Whether the mode toggle has turned the tool's mapping mode around.
    bool ModeToggled() const { return mModeToggled; }
    /// The screen area the display toggle has turned the mapping to, in desktop pixels; false
    /// while the mapping is as set.
    bool DisplayToggled(SScreenRect& area) const
    {
        if (mDisplayStep < 0)
            return false;
        area = ScreenArea();
        return true;
    }

    /// Whose pop-up menu a button with the Pop-up Menu function shows: the tablet's index and
    /// the application in front (0: all applications).
    void SetPopupMenuOwner(std::uint16_t tablet, std::uint32_t application)
    {
        mPopupTablet = tablet;
        mPopupApplication = application;
    }
    /// Performs a pop-up menu entry at once: entry holds the entry's kind as its function, and
    /// its keystroke and program. Keystrokes are typed whole (every key pressed and let go);
    /// kinds without an effect here do nothing.
    void PerformMenuEntry(const SButtonSettings& entry);

private:
    enum class EClick : std::uint8_t
    {
        kLeft,
        kRight,
        kMiddle,
        kBack,
        kForward,
    };
    static constexpr int kClickKinds = 5;
    /// What a pressed button is doing, kept from its press to its release.
    struct SHeld
    {
        bool down = false;
        std::uint32_t function = 0;
        std::uint16_t modifiers = 0; ///< the Modifier function's bits
        UVirtualKeys::SKeyPress key{}; ///< the keystroke's key held down
    };
    /// A device axis and the virtual axis it is scaled to.
    struct SScale
    {
        std::int32_t inMin = 0, inMax = 0, outMin = 0, outMax = 0;
        std::int32_t operator()(std::int32_t value) const;
    };

    bool MouseMode() const { return mSettings.mapping.mouseMode != mModeToggled; }
    bool IsPuck() const;
    /// Whether a frame's tool works with the eraser's settings.
    bool UsesEraser(const STabletFrame& frame) const;
    void Apply(); ///< the mapping and curves from the settings, screens and display toggle
    SScreenRect ScreenArea() const;

    void Emit(EVirtualDevice device, std::uint16_t type, std::uint16_t code, std::int32_t value);
    void Sync(EVirtualDevice device);
    void KeyChange(std::uint16_t key, bool down);
    void PressKey(const UVirtualKeys::SKeyPress& press);
    void ReleaseKey(const UVirtualKeys::SKeyPress& press);
    void ModifierKeys(std::uint16_t bits, bool buttonModifiers, bool down);
    void Click(EClick click, bool down);
    void DoubleClick(const STabletFrame& frame);
    void Pan(std::int64_t dx, std::int64_t dy); ///< tool motion in 1/16 px
    void Dial(std::int32_t steps, const SWheelSettings& dial);
    void Ring(std::int32_t position);
    /// A strip's value in a pad frame: strip 0 is ABS_RX, 1 ABS_RY.
    void Strip(std::size_t strip, std::int32_t value);
    void Strips(const STabletFrame& pad);
    void TypeDialKeys(std::int32_t steps, const SWheelSettings& dial);
    void SetPadControls(const SInputDevice& pad);
    /// The ring mode button's press in a pad frame steps the ring to its next mode.
    void StepRingMode(std::uint64_t changed, std::uint64_t down);
    /// The ring's mode back in range after the settings change, and its settings.
    void KeepRingMode();
    void WheelNotches(std::int32_t vertical, std::int32_t horizontal);

    void Press(std::size_t part, const STabletFrame& frame);
    void Release(std::size_t part);
    /// A button's press: tip says whether it is the tip or eraser, whose clicks the
    /// double-click helper places.
    void Press(const SButtonSettings& button, SHeld& held, bool tip, const STabletFrame& frame);
    void Release(SHeld& held);
    void Buttons(const STabletFrame& frame, bool touch);
    bool Touching(const STabletFrame& frame);
    void Position(const STabletFrame& frame, bool entering);
    void SendPen(const STabletFrame& frame);
    void SendPenState(const STabletFrame& want);
    void SendMouse();
    void Leave();
    std::int32_t TiltDegrees(std::int32_t value, const SAxisRange& axis) const;

    IVirtualDevices& mDevices;
    IToolActions* mpActions;
    SDesktopSize mVirtualSize;
    SScale mDistance, mRotation, mWheel;
    SAxisRange mTiltX, mTiltY;
    bool mHasPressure = false;
    std::int32_t mMinX = 0, mMinY = 0;

    SToolSettings mSettings;
    CPressureCurve mTipCurve, mEraserCurve;
    CPointerMapping mMapping;
    std::array<SScreenRect, kMaxScreens> mScreens{};
    std::size_t mScreenCount = 0;
    SScreenRect mDesktop{};

    // What the tool does now.
    STabletFrame mIn;            ///< the last frame in proximity
    bool mTouch = false;         ///< the tip or eraser touches (after the threshold)
    std::array<SHeld, SToolSettings::kParts> mHeld{};
    SPadSettings mPad;
    std::array<SHeld, SPadSettings::kButtons> mPadHeld{};
    std::uint64_t mPadIn = 0; ///< the pad's buttons down
    std::int32_t mRingMinimum = 0, mRingMaximum = 0;
    std::int32_t mRingIn = 0;  ///< the ring's value in the last pad frame
    std::int32_t mRingAt = -1; ///< the finger's place on the ring, -1 for none yet
    std::int32_t mRingTurn = 0; ///< turn not yet a step: positions times 24
    int mRingModeButton = -1;   ///< the frame bit of the ring's mode button, -1 for none
    std::uint32_t mRingMode = 0;
    SWheelSettings mRingDial;   ///< the ring's settings with the function of its mode
    std::array<std::int32_t, SPadSettings::kStrips> mStripMaximum{}; ///< 0: no such strip
    std::array<std::int32_t, SPadSettings::kStrips> mStripIn{};      ///< values of the last frame
    std::array<std::int32_t, SPadSettings::kStrips> mStripAt{-1, -1}; ///< positions, -1 lifted
    std::array<std::uint8_t, kClickKinds> mClicks{}; ///< presses holding each click
    bool mClickLocked = false;
    bool mModeToggled = false;
    std::uint16_t mPopupTablet = 0;
    std::uint32_t mPopupApplication = 0;
    int mDisplayStep = -1; ///< -1 the mapping as set; n < screens the n-th screen; else the desktop
    int mPanning = 0, mErasing = 0, mHoldingPressure = 0, mPrecision = 0;
    std::int32_t mHeldPressure = 0;
    std::int32_t mPanX = 0, mPanY = 0;            ///< the pen's mapped position, 1/16 px
    std::int64_t mScrollX = 0, mScrollY = 0;      ///< pan motion not yet a wheel unit
    std::int32_t mNotchX = 0, mNotchY = 0;        ///< high-resolution units not yet a notch
    std::int32_t mRelX = 0, mRelY = 0;            ///< mouse motion of this frame
    std::int32_t mPositionX = 0, mPositionY = 0;  ///< desktop position, 1/16 px
    // The double-click helper: where and when the tip last went down.
    std::uint64_t mLastTipMicros = 0;
    std::int32_t mLastTipX = 0, mLastTipY = 0;
    bool mSnapping = false;

    // What the virtual devices hold.
    STabletFrame mOut; ///< the virtual pen's state as sent
    std::uint32_t mMouseButtons = 0; ///< bits of UFrameButtons on the virtual mouse
    std::array<std::uint8_t, KEY_MAX + 1> mKeys{}; ///< presses holding each key
    std::uint64_t mMicros = 0;
    std::array<bool, kVirtualDeviceCount> mDirty{};
};
