// The tablet's touch strips and its touch ring's modes on recorded tablets: what sliding and
// turning send to the virtual devices at each setting, and the controls such pads are given.
#include "driver/devices/CEvemuRecording.h"
#include "driver/devices/CTabletClassifier.h"
#include "driver/devices/CVirtualRecorder.h"
#include "tests/driver/DriverTestSupport.h"

#include <linux/input.h>

#include <map>

namespace
{
std::string Recording(const std::string& name)
{
    return std::string(PENVIA_RECORDINGS_DIR) + "/" + name;
}

std::vector<SInputEvent> EventsOf(const std::string& path, SInputDevice* device = nullptr)
{
    SInputDevice read;
    std::vector<SInputEvent> events;
    std::string error;
    EXPECT_TRUE(CEvemuRecording::Read(path, read, events, error)) << error;
    if (device != nullptr)
        *device = read;
    return events;
}

/// What one play of a pad sent: the high-resolution wheel's sum and the keys pressed, in order,
/// on the keyboard and on the mouse.
struct SSent
{
    std::int32_t wheel = 0;
    std::vector<std::uint16_t> keys, buttons;
};

/// The real driver with the recorded pen and one recorded pad as one tablet.
class PadControlsTest : public DriverProcessTest
{
protected:
    void SetUp() override {}
    using DriverProcessTest::Set;
    void Attach(const std::string& pad)
    {
        mPad = pad;
        StartDriver({"--virtual-record", mOut.Path(), "--device-recording",
                     Recording("pen-tablet.evemu"), "--device-recording", Recording(pad)});
    }
    void Set(const std::string& name, const std::string& value)
    {
        std::string out, err;
        ASSERT_EQ(Ctl({"set", "tablet:0", name, value}, out, &err), 0) << name << ": " << err;
    }
    std::string Get(const std::string& name)
    {
        std::string out, err;
        EXPECT_EQ(Ctl({"get", "tablet:0", name}, out, &err), 0) << name << ": " << err;
        return out.substr(0, out.find_last_not_of("\n") + 1);
    }
    /// Plays the pad and returns what that play added to the virtual devices.
    SSent Play()
    {
        std::string out, err;
        EXPECT_EQ(Ctl({"play", Recording(mPad)}, out, &err), 0) << err;
        SSent sent;
        const std::vector<SInputEvent> mouse =
            EventsOf(CVirtualRecorder::PathOf(mOut.Path(), EVirtualDevice::kMouse));
        const std::vector<SInputEvent> keyboard =
            EventsOf(CVirtualRecorder::PathOf(mOut.Path(), EVirtualDevice::kKeyboard));
        for (std::size_t i = mMouseSeen; i < mouse.size(); ++i)
        {
            if (mouse[i].type == EV_REL && mouse[i].code == REL_WHEEL_HI_RES)
                sent.wheel += mouse[i].value;
            if (mouse[i].type == EV_KEY && mouse[i].value == 1)
                sent.buttons.push_back(mouse[i].code);
        }
        for (std::size_t i = mKeyboardSeen; i < keyboard.size(); ++i)
            if (keyboard[i].type == EV_KEY && keyboard[i].value == 1)
                sent.keys.push_back(keyboard[i].code);
        mMouseSeen = mouse.size();
        mKeyboardSeen = keyboard.size();
        return sent;
    }
    /// Presses of each key.
    static std::map<std::uint16_t, int> Count(const std::vector<std::uint16_t>& keys)
    {
        std::map<std::uint16_t, int> count;
        for (std::uint16_t key : keys)
            ++count[key];
        return count;
    }

    CTempFolder mOut;
    std::string mPad;
    std::size_t mMouseSeen = 0, mKeyboardSeen = 0;
};

TEST_F(PadControlsTest, EachStripDoesItsFunctionBothWaysAtItsSpeed)
{
    // The recorded left strip slides up four places, lifts, and slides down one place from a
    // place below where it lifted; the right strip slides down four places past a value beyond
    // its range, a negative one and a jump to near its bottom end.
    struct SCase
    {
        const char* what;
        const char* strip; ///< the strip set; the other one is off
        const char* function;
        const char* speed;
        std::int32_t wheel;
        std::map<std::uint16_t, int> keys;
    };
    const SCase cases[] = {
        {"left, scroll", "touch-strip-1", "0", "3", 3 * 120, {}},
        {"left, scroll fastest", "touch-strip-1", "0", "5", 3 * 200, {}},
        {"left, scroll slowest", "touch-strip-1", "0", "1", 3 * 40, {}},
        {"right, scroll", "touch-strip-2", "0", "3", -4 * 120, {}},
        {"right, scroll fastest", "touch-strip-2", "0", "5", -4 * 200, {}},
        {"left, zoom: Control over each frame's wheel", "touch-strip-1", "1", "3", 3 * 120,
         {{KEY_LEFTCTRL, 5}}},
        {"left, brush size", "touch-strip-1", "2", "3", 0, {{KEY_RIGHTBRACE, 4}, {KEY_LEFTBRACE, 1}}},
        {"right, brush size", "touch-strip-2", "2", "5", 0, {{KEY_LEFTBRACE, 4}}},
        {"left, rotate", "touch-strip-1", "4", "3", 0, {{KEY_4, 4}, {KEY_6, 1}}},
        {"right, rotate", "touch-strip-2", "4", "3", 0, {{KEY_6, 4}}},
        {"left, off", "touch-strip-1", "3", "3", 0, {}},
    };
    Attach("strips-pad.evemu");
    EXPECT_EQ(Get("touch-strip-1"), "0");
    EXPECT_EQ(Get("touch-strip-2-speed"), "3");
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        const std::string other =
            std::string(test.strip) == "touch-strip-1" ? "touch-strip-2" : "touch-strip-1";
        Set(other, "3");
        Set(test.strip, test.function);
        Set(std::string(test.strip) + "-speed", test.speed);
        const SSent sent = Play();
        EXPECT_EQ(sent.wheel, test.wheel);
        EXPECT_EQ(Count(sent.keys), test.keys);
        EXPECT_TRUE(sent.buttons.empty());
    }
}

TEST_F(PadControlsTest, AStripTypesTheKeystrokeOfEachDirection)
{
    Attach("strips-pad.evemu");
    Set("touch-strip-2", "3");
    Set("touch-strip-1", "5");
    Set("touch-strip-1-up-keys", "ctrl+#6:z");
    Set("touch-strip-1-down-keys", "ctrl+shift+#6:z");
    EXPECT_EQ(Get("touch-strip-1-up-keys"), "ctrl+#6:z");
    // Four places up, then one down: each step types its keystroke whole.
    const std::vector<std::uint16_t> want = {KEY_LEFTCTRL, KEY_Z, KEY_LEFTCTRL, KEY_Z,
                                             KEY_LEFTCTRL, KEY_Z, KEY_LEFTCTRL, KEY_Z,
                                             KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_Z};
    EXPECT_EQ(Play().keys, want);

    // Without a keystroke for a direction its steps type nothing.
    Set("touch-strip-1-down-keys", "");
    EXPECT_EQ(Count(Play().keys), (std::map<std::uint16_t, int>{{KEY_LEFTCTRL, 4}, {KEY_Z, 4}}));
}

TEST_F(PadControlsTest, AStripFunctionOutsideTheListIsOff)
{
    Attach("strips-pad.evemu");
    std::string out, err;
    EXPECT_NE(Ctl({"set", "tablet:0", "touch-strip-1", "6"}, out, &err), 0)
        << "tabletctl takes only the functions there are";
    // The pane's requests are not bound to the list: the driver stores any number.
    const KeyPath function{K(2, 0),          K(23, 0), K(24, 1, kAddrByKind),
                           K(11, 4, kAddrByKind), K(11, 0), K(41)};
    for (std::uint32_t number : {6U, 9U, 0xFFFFFFFFU})
    {
        SCOPED_TRACE(number);
        ASSERT_EQ(Set(function, number), kNoErr);
        Set("touch-strip-2", "3");
        const SSent sent = Play();
        EXPECT_EQ(sent.wheel, 0);
        EXPECT_TRUE(sent.keys.empty());
    }
}

TEST_F(PadControlsTest, APadWithAStripAndNoButtonsScrollsWithIt)
{
    Attach("strip-only-pad.evemu");
    EXPECT_EQ(Get("model"), "270");
    EXPECT_EQ(Get("touch-strip-1"), "0");
    std::string out, err;
    EXPECT_NE(Ctl({"get", "tablet:0", "touch-strip-2"}, out, &err), 0) << "one strip only";
    EXPECT_NE(Ctl({"get", "tablet:0", "tablet-button-1"}, out, &err), 0) << "no buttons";
    EXPECT_EQ(Play().wheel, -3 * 120);
}

TEST_F(PadControlsTest, TheRingsModeButtonStepsItsModes)
{
    // The recorded ring turns two steps clockwise five times, with its centre button pressed
    // between the turns; then the first button beside the ring is pressed.
    struct SCase
    {
        const char* function;
        const char* modes;
        std::int32_t wheel;
        std::vector<std::uint16_t> keys;
    };
    const SCase cases[] = {
        // Scroll, zoom, rotate, brush size, and round to scroll.
        {"0", "4", -3 * 240,
         {KEY_LEFTCTRL, KEY_LEFTCTRL, KEY_6, KEY_6, KEY_LEFTBRACE, KEY_LEFTBRACE, KEY_LEFTCTRL,
          KEY_C}},
        // Brush size and scroll by turns.
        {"3", "2", -2 * 240,
         {KEY_LEFTBRACE, KEY_LEFTBRACE, KEY_LEFTBRACE, KEY_LEFTBRACE, KEY_LEFTBRACE,
          KEY_LEFTBRACE, KEY_LEFTCTRL, KEY_C}},
        // One mode: the button changes nothing.
        {"2", "1", 0,
         {KEY_6, KEY_6, KEY_6, KEY_6, KEY_6, KEY_6, KEY_6, KEY_6, KEY_6, KEY_6, KEY_LEFTCTRL,
          KEY_C}},
    };
    Attach("ring-modes-pad.evemu");
    EXPECT_EQ(Get("touch-ring-modes"), "4");
    // The centre button is none of the tablet's buttons: the first is the one beside the ring.
    Set("tablet-button-1", "39"); // copy
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(std::string("function ") + test.function + ", modes " + test.modes);
        Set("touch-ring", test.function);
        Set("touch-ring-modes", test.modes);
        // Each play presses the centre button four times: every case ends where it began, in
        // the first mode.
        const SSent sent = Play();
        EXPECT_EQ(sent.wheel, test.wheel);
        EXPECT_EQ(sent.keys, test.keys);
    }
}

TEST_F(PadControlsTest, AFiveButtonRingPadHasItsButtonsAndRingOnTheFiveButtonPage)
{
    Attach("five-buttons-ring-pad.evemu");
    EXPECT_EQ(Get("model"), "95");
    EXPECT_EQ(Get("touch-ring"), "0");
    std::string out, err;
    EXPECT_NE(Ctl({"get", "tablet:0", "tablet-button-6"}, out, &err), 0) << "five buttons";
    // Undo, back, redo, forward, cut; the ring zooms.
    const std::pair<const char*, const char*> functions[] = {
        {"tablet-button-1", "35"}, {"tablet-button-2", "19"}, {"tablet-button-3", "36"},
        {"tablet-button-4", "20"}, {"tablet-button-5", "38"}, {"touch-ring", "1"}};
    for (const auto& [name, value] : functions)
        Set(name, value);
    const SSent sent = Play();
    EXPECT_EQ(sent.keys, (std::vector<std::uint16_t>{KEY_LEFTCTRL, KEY_Z, KEY_LEFTCTRL,
                                                     KEY_LEFTSHIFT, KEY_Z, KEY_LEFTCTRL, KEY_X,
                                                     KEY_LEFTCTRL, KEY_LEFTCTRL}));
    EXPECT_EQ(sent.buttons, (std::vector<std::uint16_t>{BTN_SIDE, BTN_EXTRA}));
    EXPECT_EQ(sent.wheel, 2 * 120) << "counter-clockwise zooms in";
}

TEST(PadClassifierTest, ARingPadsCentreButtonStepsModesAndIsNoneOfTheTabletsButtons)
{
    SInputDevice pen, pad;
    EventsOf(Recording("pen-tablet.evemu"), &pen);
    EventsOf(Recording("five-buttons-ring-pad.evemu"), &pad);
    struct SCase
    {
        const char* what;
        int buttons; ///< BTN_0 on
        bool ring;
        std::uint16_t model, tabletButtons;
        int modeButton;
    };
    const SCase cases[] = {
        {"five and a ring", 5, true, 95, 5, -1},
        {"six and a ring", 6, true, 95, 6, -1},
        {"seven and a ring: the centre and six", 7, true, 95, 6, 6},
        {"nine and a ring: the centre and eight", 9, true, 95, 8, 8},
        {"seven without a ring", 7, false, 85, 7, -1},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        SInputDevice device = pad;
        for (unsigned code = BTN_0; code <= BTN_9; ++code)
            device.keys.reset(code);
        for (int i = 0; i < test.buttons; ++i)
            device.Enable(EV_KEY, static_cast<std::uint16_t>(BTN_0 + i));
        if (!test.ring)
            device.absolute.reset(ABS_WHEEL);
        SClassifiedTablet tablet;
        std::string error;
        ASSERT_TRUE(CTabletClassifier::Classify({pen, device}, tablet, error)) << error;
        EXPECT_EQ(tablet.profile.model, test.model);
        ASSERT_FALSE(tablet.profile.controls.empty());
        EXPECT_EQ(tablet.profile.controls[0].buttons, test.tabletButtons);
        EXPECT_EQ(tablet.profile.controls[0].ring, test.ring);
        EXPECT_EQ(CTabletClassifier::RingModeButton(device), test.modeButton);
        ASSERT_EQ(tablet.padButtons.size(), static_cast<std::size_t>(test.buttons));
        if (test.modeButton >= 0)
            EXPECT_EQ(tablet.padButtons[static_cast<std::size_t>(test.modeButton)], BTN_0);
        else
            EXPECT_EQ(tablet.padButtons.front(), BTN_0);
    }
}
} // namespace
