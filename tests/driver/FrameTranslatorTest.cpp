// The frame-to-output step with settings: what each setting of the pen and the mouse makes of
// a tablet's frames on the virtual pen, mouse and keyboard.
#include "driver/devices/CFrameAssembler.h"
#include "driver/devices/CFrameTranslator.h"

#include <gtest/gtest.h>

#include <linux/input.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
// 10000 by 5000 counts at 40 counts per millimetre is 250 by 125 mm; a maximum pressure of 1023
// gives 1024 levels.
constexpr std::int32_t kWidth = 10000, kHeight = 5000, kMaxPressure = 1023;
constexpr std::int32_t kCountsPerMm = 40;

/// A pen device: 250 mm by 125 mm, 1024 pressure levels, tilt, two side switches.
SInputDevice PenDevice()
{
    SInputDevice pen;
    pen.name = "Test Pen";
    // Only minimum, maximum and resolution are set; the other range fields keep their defaults,
    // and pressure has resolution 0.
    auto axis = [&](unsigned code, std::int32_t min, std::int32_t max, std::int32_t resolution)
    {
        SAxisRange range;
        range.minimum = min;
        range.maximum = max;
        range.resolution = resolution;
        pen.EnableAxis(code, range);
    };
    axis(ABS_X, 0, kWidth, kCountsPerMm);
    axis(ABS_Y, 0, kHeight, kCountsPerMm);
    axis(ABS_PRESSURE, 0, kMaxPressure, 0);
    // The mouse buttons and BTN_TOOL_MOUSE are included so puck frames also fit this device.
    for (unsigned code : {BTN_TOOL_PEN, BTN_TOOL_RUBBER, BTN_TOOL_MOUSE, BTN_TOUCH, BTN_STYLUS,
                          BTN_STYLUS2, BTN_LEFT, BTN_RIGHT, BTN_MIDDLE})
        pen.Enable(EV_KEY, code);
    return pen;
}

/// The virtual devices' events in memory, by device.
class CMemoryDevices : public IVirtualDevices
{
public:
    // Open always succeeds and never looks at the devices, so the translator can be tested without
    // creating real virtual devices.
    bool Open(const SInputDevice (&)[kVirtualDeviceCount], std::string&) override { return true; }
    void Emit(EVirtualDevice device, const SInputEvent& event) override
    {
        // Events are kept in arrival order in one list per virtual device, indexed by the enum's
        // value.
        events[static_cast<int>(device)].push_back(event);
    }
    std::vector<SInputEvent>& Of(EVirtualDevice device) { return events[static_cast<int>(device)]; }
    // Tests clear between steps so that they look only at what a single step emitted.
    void Clear()
    {
        for (auto& list : events)
            list.clear();
    }
    std::vector<SInputEvent> events[kVirtualDeviceCount];
};

// Records each action call instead of carrying it out, so tests can count program runs, settings
// openings and popups.
class CRecordedActions : public IToolActions
{
public:
    void RunProgram(const std::string& path) override { programs.push_back(path); }
    void OpenSettings() override { ++settingsOpened; }
    void ShowPopupMenu(std::uint16_t tablet, std::uint32_t application) override
    {
        popups.emplace_back(tablet, application);
    }
    std::vector<std::string> programs;
    std::vector<std::pair<std::uint16_t, std::uint32_t>> popups;
    int settingsOpened = 0;
};

/// A key or button change of one device: its code and value.
struct SChange
{
    std::uint16_t code;
    std::int32_t value;
    friend bool operator==(const SChange&, const SChange&) = default;
};

std::vector<SChange> KeyChanges(const std::vector<SInputEvent>& events)
{
    // Keeps only EV_KEY events, in order, dropping reports and axis values.
    std::vector<SChange> changes;
    for (const SInputEvent& event : events)
        if (event.type == EV_KEY)
            changes.push_back({event.code, event.value});
    return changes;
}

std::string Describe(const std::vector<SChange>& changes)
{
    // Formats changes as "code=value " pairs for failure messages.
    std::string text;
    for (const SChange& change : changes)
        text += std::to_string(change.code) + "=" + std::to_string(change.value) + " ";
    return text;
}

std::int32_t Sum(const std::vector<SInputEvent>& events, std::uint16_t type, std::uint16_t code)
{
    // Adds the values of matching events, for example to get the total wheel travel over a stroke.
    std::int32_t sum = 0;
    for (const SInputEvent& event : events)
        if (event.type == type && event.code == code)
            sum += event.value;
    return sum;
}

/// The virtual pen's state after each of its reports.
std::vector<STabletFrame> PenFrames(const std::vector<SInputEvent>& events)
{
    // Replays the virtual pen's events through a CFrameAssembler, as a reader of that device would
    // see them; the 2^30 coordinate ranges keep any position from being clipped, and pressure uses
    // the translator's own maximum.
    CFrameAssembler::SRanges ranges;
    ranges.maxX = ranges.maxY = 1 << 30;
    ranges.maxPressure = CFrameTranslator::kMaxPressure;
    CFrameAssembler assembler(ranges, {});
    std::vector<STabletFrame> frames;
    for (const SInputEvent& event : events)
        if (assembler.Add(event))
            frames.push_back(assembler.Frame());
    return frames;
}

class FrameTranslatorTest : public ::testing::Test
{
protected:
    // mPen, mOut and mActions are declared before mTranslator, so they are already constructed
    // when their references are passed here.
    FrameTranslatorTest() : mTranslator(mOut, SDesktopSize{1920, 1080}, mPen, &mActions) {}

    /// A frame of the pen in proximity, 10 ms after the one before.
    STabletFrame Pen(std::int32_t x, std::int32_t y, std::int32_t pressure = 0,
                     std::uint32_t buttons = 0, std::uint16_t tool = BTN_TOOL_PEN)
    {
        STabletFrame frame;
        frame.tool = tool;
        frame.x = x;
        frame.y = y;
        frame.pressure = pressure;
        frame.buttons = buttons;
        // Each call advances the shared clock by 10 ms from 1 s, so the order of calls sets the
        // times the translator sees.
        frame.micros = mMicros += 10000;
        return frame;
    }
    void Send(const STabletFrame& frame) { mTranslator.PenFrame(frame); }
    void Away()
    {
        // A frame with nothing set but its time is what the tests send for the pen leaving
        // proximity.
        STabletFrame frame;
        frame.micros = mMicros += 10000;
        mTranslator.PenFrame(frame);
    }
    SToolSettings Defaults() const { return CFrameTranslator::DefaultSettings(mPen); }
    /// The default settings with one button's function changed, in use from now on.
    SToolSettings UseFunction(std::size_t part, std::uint32_t function)
    {
        // Button parts as these tests use them: 1 is the tip, 2 and 3 are the side switches (bits
        // 1 and 2), and 4 is the eraser.
        SToolSettings settings = Defaults();
        settings.buttons[part].function = function;
        mTranslator.SetSettings(settings);
        return settings;
    }
    std::vector<SInputEvent>& PenEvents() { return mOut.Of(EVirtualDevice::kPen); }
    std::vector<SInputEvent>& MouseEvents() { return mOut.Of(EVirtualDevice::kMouse); }
    std::vector<SInputEvent>& KeyboardEvents() { return mOut.Of(EVirtualDevice::kKeyboard); }
    /// The virtual pen's last position, in desktop pixels of a 1920 by 1080 desktop.
    std::pair<double, double> PenAt()
    {
        const std::vector<STabletFrame> frames = PenFrames(PenEvents());
        // {-1, -1} means the virtual pen has reported nothing yet.
        if (frames.empty())
            return {-1, -1};
        return {frames.back().x / double(CFrameTranslator::kSubpixels),
                frames.back().y / double(CFrameTranslator::kSubpixels)};
    }

    SInputDevice mPen = PenDevice();
    CMemoryDevices mOut;
    CRecordedActions mActions;
    CFrameTranslator mTranslator;
    std::uint64_t mMicros = 1000000;
};

/// The curve numbers of a feel level of the slider: threshold and control percentages, as the
/// pane writes them for the pens of the first family.
std::array<std::int32_t, 6> FeelCurve(int level)
{
    // Each row's percentages are scaled to 1023 with integer division; for level 3, {6, 50, 50}
    // gives 61, 511 and 511, so the curve is {0, 61, 511, 511, 1023, 1023}.
    constexpr int kTable[7][3] = {{1, 100, 5},  {2, 83, 17},  {4, 66, 33}, {6, 50, 50},
                                  {10, 33, 66}, {15, 17, 83}, {20, 1, 100}};
    const int* row = kTable[level];
    return {0, row[0] * kMaxPressure / 100, row[1] * kMaxPressure / 100,
            row[2] * kMaxPressure / 100, kMaxPressure, kMaxPressure};
}

// ---------------------------------------------------------------------------------------------
// Feel and the click threshold.

TEST_F(FrameTranslatorTest, EachFeelLevelPressesHarderThanTheNextFirmerOneAndNeverFalls)
{
    // The same rising stroke at every level; the click threshold stays low so that every
    // level touches at the same place.
    std::vector<std::vector<std::int32_t>> felt(7);
    for (int level = 0; level < 7; ++level)
    {
        SToolSettings settings = Defaults();
        settings.tip.curve = FeelCurve(level);
        settings.tip.clickThreshold = 1;
        mTranslator.SetSettings(settings);
        mOut.Clear();
        // 33 steps of 31 end exactly at 1023, so the last sample is at full pressure and must map
        // to the translator's maximum.
        for (std::int32_t pressure = 0; pressure <= kMaxPressure; pressure += 31)
        {
            Send(Pen(5000, 2500, pressure));
            felt[level].push_back(PenFrames(PenEvents()).back().pressure);
        }
        Away();
        EXPECT_TRUE(std::is_sorted(felt[level].begin(), felt[level].end())) << "level " << level;
        EXPECT_EQ(felt[level].back(), CFrameTranslator::kMaxPressure) << "level " << level;
    }
    // Each level must feel at least as hard as the next at every sample, and harder at one sample
    // or more.
    for (int level = 0; level + 1 < 7; ++level)
    {
        bool more = false;
        for (std::size_t i = 0; i < felt[level].size(); ++i)
        {
            EXPECT_GE(felt[level][i], felt[level + 1][i]) << "levels " << level << " at " << i;
            more |= felt[level][i] > felt[level + 1][i];
        }
        EXPECT_TRUE(more) << "level " << level << " feels like level " << level + 1;
    }
}

TEST_F(FrameTranslatorTest, TheTipTouchesAtTheThresholdAndLetsGoALittleBelowIt)
{
    SToolSettings settings = Defaults();
    settings.tip.clickThreshold = 100;
    mTranslator.SetSettings(settings);
    // Pressure, and whether the virtual pen touches after it.
    const std::pair<std::int32_t, bool> kSteps[] = {
        {0, false}, {99, false}, {100, true}, {90, true}, {76, true},  {74, false},
        {99, false}, {101, true}, {0, false}, {250, true}, {0, false},
    };
    for (const auto& [pressure, touching] : kSteps)
    {
        Send(Pen(5000, 2500, pressure));
        const STabletFrame shown = PenFrames(PenEvents()).back();
        EXPECT_EQ(shown.touch, touching) << "at pressure " << pressure;
        // Touching, the pressure clears the desktop's own touch level; not touching, it is none.
        if (touching)
            EXPECT_GE(shown.pressure, CFrameTranslator::kTouchPressureFloor) << pressure;
        else
            EXPECT_EQ(shown.pressure, 0) << pressure;
    }
}

// ---------------------------------------------------------------------------------------------
// Functions of the buttons.

/// A button, its function, and the key or button changes of one virtual device that pressing
/// and letting go of it makes.
struct SFunctionCase
{
    // what names the test; part is the button index, as in UseFunction; modifiers are bits, where
    // 2 is ctrl, 4 is shift and 8 is alt, as kCtrlShiftZ and SwitchModifiers show.
    const char* what;
    std::size_t part;
    std::uint32_t function;
    std::uint16_t modifiers;
    EVirtualDevice device;
    std::vector<SChange> changes;
};

class ButtonFunctionTest : public FrameTranslatorTest,
                           public ::testing::WithParamInterface<SFunctionCase>
{
};

TEST_P(ButtonFunctionTest, PressingAndLettingGoSendsItsEvents)
{
    const SFunctionCase& test = GetParam();
    SToolSettings settings = Defaults();
    settings.buttons[test.part].function = test.function;
    settings.buttons[test.part].modifiers = test.modifiers;
    // ctrl+shift+z, as the keystroke editor records it.
    settings.buttons[test.part].keyCount = 1;
    settings.buttons[test.part].keys[0] = UVirtualKeys::SKeyPress{2 | 4, KEY_Z};
    settings.tip.clickThreshold = 50;
    mTranslator.SetSettings(settings);

    // The tip presses with pressure; a side switch with its bit; the eraser with the eraser end.
    const std::uint32_t bit = test.part == 2 ? 1U : test.part == 3 ? 2U : 0U;
    const std::int32_t pressure = bit == 0 ? 400 : 0;
    const std::uint16_t tool = test.part == 4 ? BTN_TOOL_RUBBER : BTN_TOOL_PEN;
    // The first frame brings the tool into proximity before the clear, so only the changes from
    // pressing and letting go are compared.
    Send(Pen(5000, 2500, 0, 0, tool));
    mOut.Clear();
    Send(Pen(5000, 2500, pressure, bit, tool));
    Send(Pen(5000, 2500, 0, 0, tool));
    std::vector<SChange> changes = KeyChanges(mOut.Of(test.device));
    EXPECT_EQ(changes, test.changes) << Describe(changes);
}

// Modifiers go down before the key and come up after it, in reverse order.
const std::vector<SChange> kCtrlShiftZ = {{KEY_LEFTCTRL, 1}, {KEY_LEFTSHIFT, 1}, {KEY_Z, 1},
                                          {KEY_Z, 0},        {KEY_LEFTSHIFT, 0}, {KEY_LEFTCTRL, 0}};

// Function 0 on a switch must produce nothing on either the pen or the keyboard; each case is
// named by its what field.
INSTANTIATE_TEST_SUITE_P(
    Functions, ButtonFunctionTest,
    ::testing::Values(
        SFunctionCase{"TipClick", 1, 1, 0, EVirtualDevice::kPen, {{BTN_TOUCH, 1}, {BTN_TOUCH, 0}}},
        SFunctionCase{"TipRightClick", 1, 3, 0, EVirtualDevice::kPen,
                      {{BTN_STYLUS2, 1}, {BTN_STYLUS2, 0}}},
        SFunctionCase{"EraserClick", 4, 1, 0, EVirtualDevice::kPen,
                      {{BTN_TOUCH, 1}, {BTN_TOUCH, 0}}},
        SFunctionCase{"SwitchRightClick", 2, 3, 0, EVirtualDevice::kPen,
                      {{BTN_STYLUS2, 1}, {BTN_STYLUS2, 0}}},
        SFunctionCase{"SwitchMiddleClick", 3, 7, 0, EVirtualDevice::kPen,
                      {{BTN_STYLUS, 1}, {BTN_STYLUS, 0}}},
        SFunctionCase{"SwitchDoubleClick", 2, 2, 0, EVirtualDevice::kPen,
                      {{BTN_TOUCH, 1}, {BTN_TOUCH, 0}, {BTN_TOUCH, 1}, {BTN_TOUCH, 0}}},
        SFunctionCase{"SwitchBack", 2, 19, 0, EVirtualDevice::kPen, {{BTN_SIDE, 1}, {BTN_SIDE, 0}}},
        SFunctionCase{"SwitchForward", 3, 20, 0, EVirtualDevice::kPen,
                      {{BTN_EXTRA, 1}, {BTN_EXTRA, 0}}},
        SFunctionCase{"SwitchKeystroke", 2, 8, 0, EVirtualDevice::kKeyboard, kCtrlShiftZ},
        SFunctionCase{"TipKeystroke", 1, 8, 0, EVirtualDevice::kKeyboard, kCtrlShiftZ},
        SFunctionCase{"SwitchModifiers", 3, 9, 4 | 8, EVirtualDevice::kKeyboard,
                      {{KEY_LEFTSHIFT, 1}, {KEY_LEFTALT, 1}, {KEY_LEFTALT, 0}, {KEY_LEFTSHIFT, 0}}},
        SFunctionCase{"SwitchUndo", 2, 35, 0, EVirtualDevice::kKeyboard,
                      {{KEY_LEFTCTRL, 1}, {KEY_Z, 1}, {KEY_Z, 0}, {KEY_LEFTCTRL, 0}}},
        SFunctionCase{"SwitchDisabled", 2, 0, 0, EVirtualDevice::kPen, {}},
        SFunctionCase{"SwitchDisabledTypesNothing", 2, 0, 0, EVirtualDevice::kKeyboard, {}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(FrameTranslatorTest, ADoubleClickIsTwoClicksWithinTheDoubleClickTime)
{
    SToolSettings settings = UseFunction(2, 2);
    Send(Pen(5000, 2500));
    mOut.Clear();
    Send(Pen(5000, 2500, 0, 1));
    std::vector<std::uint64_t> downs;
    for (const SInputEvent& event : PenEvents())
        if (event.type == EV_KEY && event.code == BTN_TOUCH && event.value == 1)
            downs.push_back(event.micros);
    ASSERT_EQ(downs.size(), 2U);
    // doubleClickTime is in milliseconds, while event times are in microseconds.
    EXPECT_LE(downs[1] - downs[0], settings.doubleClickTime * 1000ULL);
    // Each click is a report of its own, so that nothing merges them.
    EXPECT_GE(std::count_if(PenEvents().begin(), PenEvents().end(),
                            [](const SInputEvent& e) { return e.type == EV_SYN; }),
              4);
}

TEST_F(FrameTranslatorTest, TwoTapsCloseInTimeAndPlaceClickAtTheFirstOnesPlace)
{
    SToolSettings settings = Defaults();
    settings.doubleClickDistance = 10;
    mTranslator.SetSettings(settings);
    // 10 pixels of a 1920-pixel desktop over 10000 counts: 52 counts. A second tap 20 counts
    // away lands where the first did; one 400 counts away does not.
    Send(Pen(5000, 2500, 500));
    Send(Pen(5000, 2500, 0));
    const auto first = PenAt();
    Send(Pen(5020, 2510, 500));
    // While the second tap is down, the pointer sits where the first one landed.
    EXPECT_EQ(PenAt(), first);
    Send(Pen(5020, 2510, 0));
    Send(Pen(5400, 2500, 500));
    EXPECT_NE(PenAt(), first);
}

// Switch 2 held with function 33 pans: dragging 1000 counts down gives a positive wheel, dragging
// right gives a negative horizontal wheel and no vertical one, and the pointer stays put
// throughout.
TEST_F(FrameTranslatorTest, PanAndScrollScrollsTheWayThePenDragsAndHoldsThePointer)
{
    SToolSettings settings = UseFunction(2, 33);
    Send(Pen(5000, 2500));
    mOut.Clear();
    Send(Pen(5000, 2500, 0, 1));
    for (std::int32_t y = 2500; y <= 3500; y += 100)
        Send(Pen(5000, y, 0, 1));
    // Down the tablet: the page follows the pen down, a scroll up.
    EXPECT_GT(Sum(MouseEvents(), EV_REL, REL_WHEEL_HI_RES), 0);
    EXPECT_GT(Sum(MouseEvents(), EV_REL, REL_WHEEL), 0);
    for (const SInputEvent& event : PenEvents())
        EXPECT_FALSE(event.type == EV_ABS && (event.code == ABS_X || event.code == ABS_Y))
            << "the pointer moved while panning";
    mOut.Clear();
    for (std::int32_t x = 5000; x <= 6000; x += 100)
        Send(Pen(x, 3500, 0, 1));
    EXPECT_LT(Sum(MouseEvents(), EV_REL, REL_HWHEEL_HI_RES), 0);
    EXPECT_EQ(Sum(MouseEvents(), EV_REL, REL_WHEEL_HI_RES), 0);

    // Twice the speed scrolls twice as far for the same travel.
    const std::int32_t once = Sum(MouseEvents(), EV_REL, REL_HWHEEL_HI_RES);
    settings.panScrollSpeed = 131072;
    mTranslator.SetSettings(settings);
    mOut.Clear();
    for (std::int32_t x = 6000; x <= 7000; x += 100)
        Send(Pen(x, 3500, 0, 1));
    // Same 1000-count travel to the right as before; the tolerance of 2 allows for rounding of the
    // hi-res steps.
    EXPECT_NEAR(Sum(MouseEvents(), EV_REL, REL_HWHEEL_HI_RES), 2 * once, 2);
}

// The path holds spaces, double quotes and an apostrophe and must reach RunProgram unchanged;
// switch 2 stays held over a move, yet the program starts only once, and switch 3 (bit 2) opens
// the settings once.
TEST_F(FrameTranslatorTest, OpenRunAndSettingsStartTheirProgramsOncePerPress)
{
    SToolSettings settings = Defaults();
    settings.buttons[2].function = 23;
    settings.buttons[2].program = "/opt/My \"Paint\" App/paint's";
    settings.buttons[3].function = 29;
    mTranslator.SetSettings(settings);
    Send(Pen(5000, 2500));
    Send(Pen(5000, 2500, 0, 1));
    Send(Pen(5100, 2500, 0, 1));
    Send(Pen(5100, 2500, 0, 0));
    Send(Pen(5100, 2500, 0, 2));
    EXPECT_EQ(mActions.programs, std::vector<std::string>{settings.buttons[2].program});
    EXPECT_EQ(mActions.settingsOpened, 1);
}

TEST_F(FrameTranslatorTest, FunctionsHeldWhenTheSettingsChangeAreLetGoAsTheyWereTaken)
{
    SToolSettings settings = Defaults();
    settings.buttons[2].function = 8;
    settings.buttons[2].keyCount = 1;
    settings.buttons[2].keys[0] = UVirtualKeys::SKeyPress{2, KEY_S};
    mTranslator.SetSettings(settings);
    Send(Pen(5000, 2500, 0, 1));
    settings.buttons[2].function = 0;
    mTranslator.SetSettings(settings);
    // The release uses the function taken at the press, so ctrl+S is let go even though the button
    // is now off.
    Send(Pen(5000, 2500, 0, 0));
    EXPECT_EQ(KeyChanges(KeyboardEvents()),
              (std::vector<SChange>{{KEY_LEFTCTRL, 1}, {KEY_S, 1}, {KEY_S, 0}, {KEY_LEFTCTRL, 0}}));
    // Leaving mid-press lets go of whatever is held, everywhere.
    settings.buttons[2].function = 9;
    settings.buttons[2].modifiers = 2;
    settings.buttons[3].function = 4; // click lock
    mTranslator.SetSettings(settings);
    Send(Pen(5000, 2500, 0, 3));
    // With modifiers held by switch 2 and the click latched by switch 3, ReleaseAll must leave
    // every key's last value at 0 on all three devices.
    mTranslator.ReleaseAll();
    for (EVirtualDevice device : {EVirtualDevice::kPen, EVirtualDevice::kMouse, EVirtualDevice::kKeyboard})
    {
        std::map<std::uint16_t, std::int32_t> held;
        for (const SChange& change : KeyChanges(mOut.Of(device)))
            held[change.code] = change.value;
        for (const auto& [code, value] : held)
            EXPECT_EQ(value, 0) << "key " << code << " of device " << static_cast<int>(device);
    }
}

TEST_F(FrameTranslatorTest, ClickLockHoldsTheClickUntilPressedAgain)
{
    UseFunction(2, 4);
    // The first press latches the touch; its release and the idle frames keep it down; the second
    // press lets it go. BTN_TOOL_PEN comes from the first frame.
    for (std::uint32_t buttons : {0U, 1U, 0U, 0U, 1U, 0U})
        Send(Pen(5000, 2500, 0, buttons));
    EXPECT_EQ(KeyChanges(PenEvents()),
              (std::vector<SChange>{{BTN_TOOL_PEN, 1}, {BTN_TOUCH, 1}, {BTN_TOUCH, 0}}));
}

TEST_F(FrameTranslatorTest, PressureHoldKeepsThePressureOfItsPress)
{
    UseFunction(2, 10);
    auto pressureAfter = [&](std::int32_t pressure, std::uint32_t buttons)
    {
        Send(Pen(5000, 2500, pressure, buttons));
        return PenFrames(PenEvents()).back().pressure;
    };
    // Holding freezes the pressure of the moment of the press; 900 with the button up shows the
    // value is no longer frozen.
    const std::int32_t held = pressureAfter(300, 0);
    EXPECT_EQ(pressureAfter(300, 1), held);
    EXPECT_EQ(pressureAfter(900, 1), held);
    EXPECT_GT(pressureAfter(900, 0), held);
    // Held in the air, it keeps the pressure of the first touch.
    const std::int32_t free = pressureAfter(500, 0);
    pressureAfter(0, 0);
    pressureAfter(0, 1);
    EXPECT_EQ(pressureAfter(500, 1), free);
    EXPECT_EQ(pressureAfter(800, 1), free);
}

TEST_F(FrameTranslatorTest, EraseMakesThePenTheEraserWhileHeld)
{
    UseFunction(3, 15);
    Send(Pen(5000, 2500));
    Send(Pen(5000, 2500, 0, 2));
    EXPECT_EQ(PenFrames(PenEvents()).back().tool, BTN_TOOL_RUBBER);
    Send(Pen(5000, 2500, 0, 0));
    EXPECT_EQ(PenFrames(PenEvents()).back().tool, BTN_TOOL_PEN);
}

// ---------------------------------------------------------------------------------------------
// Mapping.

TEST_F(FrameTranslatorTest, TheLeftHalfOfTheTabletOnTheWholeDesktop)
{
    SToolSettings settings = Defaults();
    settings.mapping.tabletArea = 1;
    // Tablet x 2500 is the middle of the 5000-count left half, so it lands at desktop x 960.
    settings.mapping.tabletWidth = kWidth / 2;
    settings.mapping.tabletHeight = kHeight;
    mTranslator.SetSettings(settings);
    Send(Pen(kWidth / 4, kHeight / 2));
    const auto [x, y] = PenAt();
    EXPECT_NEAR(x, 960, 1);
    EXPECT_NEAR(y, 540, 1);
}

TEST_F(FrameTranslatorTest, MonitorsOfTwoSizesAtNegativePositionsAndTheDisplayToggle)
{
    // A 1280 by 1024 screen left of and above the main 1920 by 1080 one: the desktop runs from
    // -1280,-200 to 1920,1080; the virtual pen covers it whole.
    const SScreenRect screens[] = {{0, 0, 1920, 1080}, {-1280, -200, 1280, 1024}};
    // Each screen is given as its position followed by its size, so the second ends at 0
    // horizontally and at -200 + 1024 = 824 vertically.
    mTranslator.SetScreens(screens);
    SToolSettings settings = Defaults();
    settings.mapping.screenArea = 1;
    settings.mapping.monitor = 2;
    settings.buttons[2].function = 31;
    mTranslator.SetSettings(settings);
    auto desktopAt = [&]
    {
        const auto [x, y] = PenAt();
        // Virtual pen pixels of 1920 by 1080 back to the 3200 by 1280 desktop.
        return std::pair{-1280 + x * 3200 / 1920, -200 + y * 1280 / 1080};
    };
    Send(Pen(0, 0));
    EXPECT_NEAR(desktopAt().first, -1280, 2);
    EXPECT_NEAR(desktopAt().second, -200, 2);
    Send(Pen(kWidth, kHeight));
    EXPECT_NEAR(desktopAt().first, 0, 2);
    EXPECT_NEAR(desktopAt().second, 824, 2);

    // The display toggle: the first screen, the second, the whole desktop, the first again.
    const std::pair<double, double> kCorners[] = {{1920, 1080}, {0, 824}, {1920, 1080}, {1920, 1080}};
    const std::pair<double, double> kOrigins[] = {{0, 0}, {-1280, -200}, {-1280, -200}, {0, 0}};
    // Each press and release of switch 2 moves to the next target; the corner and origin are then
    // checked at that target with a tolerance of 3 pixels.
    for (int press = 0; press < 4; ++press)
    {
        Send(Pen(kWidth, kHeight, 0, 1));
        Send(Pen(kWidth, kHeight, 0, 0));
        EXPECT_NEAR(desktopAt().first, kCorners[press].first, 3) << "press " << press;
        EXPECT_NEAR(desktopAt().second, kCorners[press].second, 3) << "press " << press;
        Send(Pen(0, 0));
        EXPECT_NEAR(desktopAt().first, kOrigins[press].first, 3) << "press " << press;
        EXPECT_NEAR(desktopAt().second, kOrigins[press].second, 3) << "press " << press;
    }
}

TEST_F(FrameTranslatorTest, MouseModeMovesThePointerRelativelyAndNeverJumps)
{
    SToolSettings settings = Defaults();
    settings.mapping.mouseMode = true;
    settings.mapping.mouseAcceleration = 0;
    mTranslator.SetSettings(settings);
    // Each stroke clears the outputs first and returns the total REL_X sent.
    auto stroke = [&](std::int32_t fromX, std::int32_t step, int frames)
    {
        mOut.Clear();
        for (int i = 0; i <= frames; ++i)
            Send(Pen(fromX + i * step, 2500));
        return Sum(MouseEvents(), EV_REL, REL_X);
    };
    const std::int32_t slow = stroke(1000, 10, 40);
    Away();
    // Lifted and put down far away: no jump, the same travel moves the same way.
    EXPECT_EQ(stroke(8000, 10, 40), slow);
    EXPECT_GT(slow, 0);
    EXPECT_TRUE(PenEvents().empty()) << "the virtual pen stays away in mouse mode";
    Away();

    // A faster speed setting moves further.
    settings.mapping.mouseSpeed = 1;
    mTranslator.SetSettings(settings);
    EXPECT_GT(stroke(1000, 10, 40), slow);
    Away();

    // With acceleration, a fast stroke goes further than the same travel made slowly.
    settings.mapping.mouseSpeed = 5;
    settings.mapping.mouseAcceleration = 4;
    mTranslator.SetSettings(settings);
    // 80 steps of 5 and 2 steps of 200 both travel 400 counts, so only speed separates them.
    const std::int32_t slowTravel = stroke(1000, 5, 80);
    Away();
    const std::int32_t fastTravel = stroke(1000, 200, 2);
    Away();
    EXPECT_GT(fastTravel, slowTravel);

    // Clicks are the virtual mouse's.
    mOut.Clear();
    Send(Pen(1000, 2500));
    Send(Pen(1000, 2500, 500));
    Send(Pen(1000, 2500, 0));
    // In mouse mode the tip's press and release become BTN_LEFT on the virtual mouse.
    EXPECT_EQ(KeyChanges(MouseEvents()), (std::vector<SChange>{{BTN_LEFT, 1}, {BTN_LEFT, 0}}));
}

TEST_F(FrameTranslatorTest, ModeToggleTurnsPenModeIntoMouseModeAndBack)
{
    UseFunction(3, 11);
    Send(Pen(5000, 2500));
    // Switch 3 (bit 2) carries function 11; a press and release flips the mode, and a second one
    // flips it back to pen frames.
    Send(Pen(5000, 2500, 0, 2));
    Send(Pen(5000, 2500, 0, 0));
    EXPECT_TRUE(mTranslator.ModeToggled());
    mOut.Clear();
    Send(Pen(5200, 2500));
    EXPECT_GT(Sum(MouseEvents(), EV_REL, REL_X), 0);
    EXPECT_TRUE(PenEvents().empty());
    Send(Pen(5200, 2500, 0, 2));
    Send(Pen(5200, 2500, 0, 0));
    EXPECT_FALSE(mTranslator.ModeToggled());
    EXPECT_FALSE(PenFrames(PenEvents()).empty());
}

TEST_F(FrameTranslatorTest, APucksButtonsDoTheirFunctions)
{
    SToolSettings settings = Defaults();
    settings.buttons[1].function = 1;
    settings.buttons[2].function = 19; // back, on the puck's right button
    settings.mapping.mouseMode = true;
    mTranslator.SetSettings(settings);
    // Bit 4 is the puck's right button, which maps to buttons[2]; mouse mode sends its function to
    // the virtual mouse.
    const std::uint32_t kRight = 1U << 4;
    Send(Pen(5000, 2500, 0, 0, BTN_TOOL_MOUSE));
    Send(Pen(5000, 2500, 0, kRight, BTN_TOOL_MOUSE));
    Send(Pen(5000, 2500, 0, 0, BTN_TOOL_MOUSE));
    EXPECT_EQ(KeyChanges(MouseEvents()), (std::vector<SChange>{{BTN_SIDE, 1}, {BTN_SIDE, 0}}));
}
TEST_F(FrameTranslatorTest, WhatATabletButtonHoldsOutlivesThePenComingAndGoing)
{
    SPadSettings pad;
    pad.buttons[0].function = 33; // pan and scroll
    mTranslator.SetPadSettings(pad);
    STabletFrame padFrame;
    // Pad frames advance the same fixture clock as pen frames.
    auto press = [&](std::uint64_t buttons)
    {
        padFrame.padButtons = buttons;
        padFrame.micros = mMicros += 10000;
        mTranslator.PadFrame(padFrame);
    };
    auto scrolled = [&](std::int32_t fromY)
    {
        mOut.Clear();
        for (std::int32_t y = fromY; y <= fromY + 1000; y += 100)
            Send(Pen(5000, y));
        return Sum(MouseEvents(), EV_REL, REL_WHEEL_HI_RES);
    };
    press(1);
    EXPECT_GT(scrolled(1000), 0);
    Away();
    // The tablet button is still held, so the pen keeps panning after it leaves and comes back.
    EXPECT_GT(scrolled(1000), 0) << "the tablet's button still pans after the pen came back";
    press(0);
    // Once the tablet button is up, the same stroke scrolls nothing and moves the pointer.
    EXPECT_EQ(scrolled(1000), 0);
    EXPECT_FALSE(PenFrames(PenEvents()).empty()) << "the pen moves the pointer again";
}

TEST_F(FrameTranslatorTest, APucksWheelScrollsAtItsSpeedZoomsOrSizesTheBrush)
{
    SToolSettings settings = Defaults();
    mTranslator.SetSettings(settings);
    auto turn = [&](std::uint32_t function, std::uint16_t speed, std::int32_t steps)
    {
        settings.wheel.function = function;
        settings.wheel.speed = speed;
        mTranslator.SetSettings(settings);
        mOut.Clear();
        STabletFrame frame = Pen(5000, 2500, 0, 0, BTN_TOOL_MOUSE);
        frame.relativeWheel = steps;
        Send(frame);
    };
    // With function 0, each step gives one REL_WHEEL and 120 hi-res units at speed 3; at speed 5
    // it gives 200, so -3 steps give -600.
    turn(0, 3, 2);
    EXPECT_EQ(Sum(MouseEvents(), EV_REL, REL_WHEEL), 2);
    EXPECT_EQ(Sum(MouseEvents(), EV_REL, REL_WHEEL_HI_RES), 240);
    turn(0, 5, -3);
    EXPECT_EQ(Sum(MouseEvents(), EV_REL, REL_WHEEL_HI_RES), -600);
    // Function 1 holds ctrl around one wheel step; function 2 taps the left brace once per step
    // for -2 steps; function 3 sends nothing.
    turn(1, 3, 1);
    EXPECT_EQ(KeyChanges(KeyboardEvents()), (std::vector<SChange>{{KEY_LEFTCTRL, 1}, {KEY_LEFTCTRL, 0}}));
    EXPECT_EQ(Sum(MouseEvents(), EV_REL, REL_WHEEL), 1);
    turn(2, 3, -2);
    EXPECT_EQ(KeyChanges(KeyboardEvents()),
              (std::vector<SChange>{{KEY_LEFTBRACE, 1}, {KEY_LEFTBRACE, 0}, {KEY_LEFTBRACE, 1}, {KEY_LEFTBRACE, 0}}));
    turn(3, 3, 4);
    EXPECT_TRUE(MouseEvents().empty() && KeyboardEvents().empty());
}
// ---------------------------------------------------------------------------------------------
// The touch strips and the ring's modes.

/// A pad with two strips of 13 places (one bit a place: 1 at the top end, 4096 at the bottom)
/// and a ring of 72 places with its centre button (BTN_0) and six buttons beside it.
SInputDevice StripAndRingPad()
{
    SInputDevice pad;
    pad.name = "Test Pad";
    SAxisRange strip;
    // A maximum of 4096 is the bottom place's bit; the ring's maximum of 71 gives 72 places; other
    // range fields keep their defaults.
    strip.maximum = 4096;
    pad.EnableAxis(ABS_RX, strip);
    pad.EnableAxis(ABS_RY, strip);
    SAxisRange ring;
    ring.maximum = 71;
    pad.EnableAxis(ABS_WHEEL, ring);
    for (unsigned code = BTN_0; code <= BTN_6; ++code)
        pad.Enable(EV_KEY, code);
    return pad;
}

TEST_F(FrameTranslatorTest, AStripStepsAPlaceAtATimeAndNeverWrapsRound)
{
    struct SCase
    {
        const char* what;
        std::vector<std::int32_t> values; ///< of the left strip, frame by frame
        std::int32_t notches;             ///< up positive
    };
    // Places are bit positions: 1 is place 0 and 4096 is place 12. In the last case, 5000, -1 and
    // 8192 are skipped without ending the touch, so 2, 4, 8 give two steps down, or -2.
    const SCase cases[] = {
        {"up a place a frame", {4096, 2048, 1024}, 2},
        {"down two places a frame", {1, 4, 16}, -4},
        {"three places at once are still a slide", {1, 8}, -3},
        {"four places at once are a new touch", {1, 16, 32}, -1},
        {"no way round from the bottom end to the top", {2048, 4096, 1, 2}, -2},
        {"lifting ends the slide", {1, 2, 0, 4, 8}, -2},
        {"two places at once count as the one further down", {1, 3, 4}, -2},
        {"values beyond the range change nothing", {2, 5000, 4, -1, 8, 8192}, -2},
    };
    mTranslator.SetPadDevice(StripAndRingPad());
    SPadSettings settings;
    // With the right strip off, stripY can copy stripX without adding any scroll.
    settings.strips[1].function = SWheelSettings::kOff;
    mTranslator.SetPadSettings(settings);
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        mOut.Clear();
        STabletFrame pad;
        for (std::int32_t value : test.values)
        {
            pad.stripX = value;
            pad.stripY = value; // the right strip is off
            pad.micros = mMicros += 10000;
            mTranslator.PadFrame(pad);
        }
        // A final frame of zeros lifts the finger, so no slide is carried into the next case.
        pad.stripX = pad.stripY = 0;
        mTranslator.PadFrame(pad);
        // Each notch is 120 hi-res wheel units, with up counted as positive.
        EXPECT_EQ(Sum(MouseEvents(), EV_REL, REL_WHEEL_HI_RES), test.notches * 120);
        EXPECT_TRUE(KeyboardEvents().empty());
    }
}

TEST_F(FrameTranslatorTest, TheRingsModeButtonStepsRoundItsModesAndFewerModesStartOver)
{
    mTranslator.SetPadDevice(StripAndRingPad());
    SPadSettings settings;
    settings.ringModeCount = 3;
    settings.ringModeFunctions = {SWheelSettings::kScroll, SWheelSettings::kBrushSize,
                                  SWheelSettings::kOff, SWheelSettings::kZoom};
    mTranslator.SetPadSettings(settings);
    STabletFrame pad;
    // Bits 0 to 5 are the six buttons beside the ring, and bit 6 is the centre button.
    const std::uint64_t centre = std::uint64_t{1} << 6; // after the six buttons
    auto press = [&](std::uint64_t buttons)
    {
        pad.padButtons = buttons;
        pad.micros = mMicros += 10000;
        mTranslator.PadFrame(pad);
        pad.padButtons = 0;
        mTranslator.PadFrame(pad);
    };
    std::vector<std::uint32_t> modes;
    for (int i = 0; i < 4; ++i)
    {
        press(centre);
        modes.push_back(mTranslator.RingMode());
    }
    // With three modes, the centre button cycles 1, 2, 0, 1; ringModeFunctions holds four entries,
    // but only the first three are reached.
    EXPECT_EQ(modes, (std::vector<std::uint32_t>{1, 2, 0, 1}));
    press(1); // the first button beside the ring
    EXPECT_EQ(mTranslator.RingMode(), 1U);

    // Mode 1 sizes the brush: a step clockwise makes it smaller.
    mOut.Clear();
    // Mode 1 uses ringModeFunctions[1], brush size; moving from place 30 to 33 is one step
    // clockwise and gives one left-brace tap.
    for (std::int32_t place : {30, 33})
    {
        pad.wheel = place;
        mTranslator.PadFrame(pad);
    }
    EXPECT_EQ(KeyChanges(KeyboardEvents()),
              (std::vector<SChange>{{KEY_LEFTBRACE, 1}, {KEY_LEFTBRACE, 0}}));

    settings.ringModeCount = 1;
    mTranslator.SetPadSettings(settings);
    // Cutting the mode count to 1 sets the mode back to 0, and the centre button then leaves it at
    // 0.
    EXPECT_EQ(mTranslator.RingMode(), 0U);
    press(centre);
    EXPECT_EQ(mTranslator.RingMode(), 0U);
}
} // namespace
