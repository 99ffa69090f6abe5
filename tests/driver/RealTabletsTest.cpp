// Recorded tablets attached to the driver: what they become, what playing them sends to the
// virtual pen, and how they come and go.
#include "driver/CPreferencesCodec.h"
#include "driver/CSettingsStore.h"
#include "driver/devices/CEvemuRecording.h"
#include "driver/devices/CFrameAssembler.h"
#include "driver/devices/CFrameTranslator.h"
#include "driver/devices/CRealTablets.h"
#include "driver/devices/CTabletClassifier.h"
#include "driver/devices/CVirtualRecorder.h"
#include "link/ECommand.h"
#include "tests/driver/DriverTestSupport.h"

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace
{
std::string Recording(const std::string& name)
{
    return std::string(PENVIA_RECORDINGS_DIR) + "/" + name;
}

struct SRecorded
{
    SInputDevice device;
    std::vector<SInputEvent> events;
};

SRecorded Read(const std::string& path)
{
    SRecorded recorded;
    std::string error;
    EXPECT_TRUE(CEvemuRecording::Read(path, recorded.device, recorded.events, error)) << error;
    return recorded;
}

/// The state of a device after each of its frames.
std::vector<STabletFrame> FramesOf(const SRecorded& recorded)
{
    CFrameAssembler::SRanges ranges;
    CFrameAssembler assembler(ranges, {});
    std::vector<STabletFrame> frames;
    for (const SInputEvent& event : recorded.events)
        if (assembler.Add(event))
            frames.push_back(assembler.Frame());
    return frames;
}

/// A device axis value scaled to a virtual axis, rounded: what the virtual pen must show.
std::int32_t Scaled(std::int32_t value, const SAxisRange& from, const SAxisRange& to)
{
    const double share = double(value - from.minimum) / (from.maximum - from.minimum);
    return static_cast<std::int32_t>(std::lround(to.minimum + share * (to.maximum - to.minimum)));
}

/// What the virtual pen shows for a frame of the tablet's pen, in the fields compared.
struct SShown
{
    std::uint16_t tool = 0;
    bool touch = false;
    std::uint32_t buttons = 0;
    std::int32_t x = 0, y = 0, pressure = 0, tiltX = 0, tiltY = 0;
    friend bool operator==(const SShown&, const SShown&) = default;
};

SShown Shown(const STabletFrame& frame)
{
    return SShown{frame.tool, frame.touch, frame.buttons, frame.x, frame.y,
                  frame.pressure, frame.tiltX, frame.tiltY};
}

std::string Describe(const SShown& s)
{
    return "tool " + std::to_string(s.tool) + " touch " + std::to_string(s.touch) + " buttons " +
           std::to_string(s.buttons) + " at " + std::to_string(s.x) + "," + std::to_string(s.y) +
           " pressure " + std::to_string(s.pressure) + " tilt " + std::to_string(s.tiltX) + "," +
           std::to_string(s.tiltY);
}

/// A recording of the start of a recorded stroke, up to the first frame that until accepts,
/// and that frame.
std::string PartOf(const SRecorded& input, const std::function<bool(const STabletFrame&)>& until,
                   STabletFrame& last)
{
    std::string text = CEvemuRecording::Describe(input.device);
    CFrameAssembler::SRanges ranges;
    CFrameAssembler assembler(ranges, {});
    for (const SInputEvent& event : input.events)
    {
        CEvemuRecording::AppendEvent(text, event);
        if (assembler.Add(event) && until(assembler.Frame()))
        {
            last = assembler.Frame();
            break;
        }
    }
    return text;
}

/// Whether a device's events leave every key up.
bool HoldsNothing(const std::vector<SInputEvent>& events)
{
    std::map<std::uint16_t, std::int32_t> keys;
    for (const SInputEvent& event : events)
        if (event.type == EV_KEY)
            keys[event.code] = event.value;
    return std::all_of(keys.begin(), keys.end(), [](const auto& key) { return key.second == 0; });
}

/// A 4-byte value of a store at a path: written from value (kCmdSet) or read into it.
OSErr16 Value32(CSettingsStore& store, const KeyPath& path, ECommand command,
                std::int32_t& number)
{
    OBJECT_KEY keys[kKeySlots];
    ResetObjectKey(keys, kKeySlots);
    std::copy(path.begin(), path.end(), keys);
    std::vector<std::uint8_t> value(4);
    std::memcpy(value.data(), &number, 4);
    const OSErr16 result = store.Execute(command, keys, value);
    std::memcpy(&number, value.data(), 4);
    return result;
}

/// The pan and scroll speed of a tablet's mappings, and the double-click distance of its first
/// record: settings of the tablet and of its pen.
const KeyPath kPanSpeed{K(2, 0), K(12, 0), K(276)};
const KeyPath kPenDoubleClick{K(2, 0), K(4, 0), K(255)};

/// Keeps the virtual devices' events in memory.
class CMemoryDevices : public IVirtualDevices
{
public:
    bool Open(const SInputDevice (&)[kVirtualDeviceCount], std::string&) override { return true; }
    void Emit(EVirtualDevice device, const SInputEvent& event) override
    {
        if (device == EVirtualDevice::kPen)
            pen.push_back(event);
    }
    /// Whether the pen's last events let go of everything: no touch, no button, no tool.
    bool PenHoldsNothing() const { return HoldsNothing(pen); }
    std::vector<SInputEvent> pen;
};

// ---------------------------------------------------------------------------------------------
// The driver with recorded tablets, spoken to through tabletctl.

struct STabletCase
{
    const char* what;
    std::vector<std::string> recordings;
    std::string played; ///< the pen's recording
    const char* treeLine;
};

class RecordedTabletTest : public DriverProcessTest, public ::testing::WithParamInterface<STabletCase>
{
protected:
    void SetUp() override
    {
        std::vector<std::string> extra{"--virtual-record", Out()};
        for (const std::string& name : GetParam().recordings)
            extra.insert(extra.end(), {"--device-recording", Recording(name)});
        StartDriver(extra);
    }
    std::string Out() const { return mOut.Path(); }
    CTempFolder mOut;
};

TEST_P(RecordedTabletTest, AppearsAndPlaysFrameForFrameOnTheVirtualPen)
{
    std::string out, err;
    ASSERT_EQ(Ctl({"tree"}, out), 0);
    EXPECT_NE(out.find(GetParam().treeLine), std::string::npos) << out;
    // The side switches click the stylus buttons, so that each shows as a button held.
    ASSERT_EQ(Ctl({"set", "pen", "side-switch-1", "7"}, out, &err), 0) << err;
    ASSERT_EQ(Ctl({"set", "pen", "side-switch-2", "3"}, out, &err), 0) << err;

    ASSERT_EQ(Ctl({"play", Recording(GetParam().played)}, out, &err), 0) << err;
    const SRecorded input = Read(Recording(GetParam().played));
    const SRecorded output = Read(CVirtualRecorder::PathOf(Out(), EVirtualDevice::kPen));
    ASSERT_EQ(output.device.name, "Tablet Driver Virtual Pen");

    // Every frame of the stroke that changes what the pen shows is one frame of the virtual
    // pen: the position on the whole desktop, tilt scaled, the same tool and buttons, and the
    // tip touching from the default click threshold (6 % of the pressure range) until a
    // quarter below it, with a pressure that clears the desktop's own touch level.
    const bool hasPressure = input.device.HasAbsolute(ABS_PRESSURE);
    const std::int32_t maxPressure = hasPressure ? input.device.Axis(ABS_PRESSURE).maximum : 0;
    const std::int32_t on = std::max((6 * maxPressure + 50) / 100, 1);
    const std::int32_t off = std::max(on - std::max(on / 4, 1), 1);
    const std::vector<STabletFrame> sent = FramesOf(output);
    std::size_t next = 0;
    SShown before;
    bool proximityIn = false, proximityOut = false, touched = false;
    for (const STabletFrame& frame : FramesOf(input))
    {
        SShown want = before;
        if (frame.InProximity())
        {
            want.tool = frame.tool;
            want.touch = hasPressure ? frame.pressure >= (before.touch ? off : on) : frame.touch;
            want.buttons = frame.buttons & 3U;
            want.x = Scaled(frame.x, input.device.Axis(ABS_X), output.device.Axis(ABS_X));
            want.y = Scaled(frame.y, input.device.Axis(ABS_Y), output.device.Axis(ABS_Y));
            const double perDegree = input.device.Axis(ABS_TILT_X).resolution * M_PI / 180;
            want.tiltX = static_cast<std::int32_t>(std::lround(frame.tiltX / perDegree));
            want.tiltY = static_cast<std::int32_t>(std::lround(frame.tiltY / perDegree));
        }
        else
            want.tool = 0, want.touch = false, want.buttons = 0;
        // Pressure is the curve's: compared by what it must be, not by its value.
        want.pressure = 0;
        if (want == before && !(want.touch && frame.pressure != 0))
            continue;
        ASSERT_LT(next, sent.size()) << "no virtual frame for " << Describe(want);
        SShown shown = Shown(sent[next]);
        if (shown.touch)
            EXPECT_GE(shown.pressure, CFrameTranslator::kTouchPressureFloor) << next;
        else
            EXPECT_EQ(shown.pressure, 0) << next;
        shown.pressure = 0;
        if (shown != want && want == before)
            continue; // a pressure change that the curve left where it was
        EXPECT_EQ(shown, want) << "virtual frame " << next << ": " << Describe(shown)
                               << "\nwanted " << Describe(want);
        proximityIn |= want.tool != 0 && before.tool == 0;
        proximityOut |= want.tool == 0 && before.tool != 0;
        touched |= want.touch;
        before = want;
        ++next;
    }
    EXPECT_EQ(next, sent.size()) << "the virtual pen sent frames the stroke does not have";
    EXPECT_TRUE(proximityIn && proximityOut && touched);
}

TEST_P(RecordedTabletTest, DiagnosticsShowThePensReadingsMidStroke)
{
    // The stroke up to its first frame with pressure, played from a recording of that part.
    const SRecorded input = Read(Recording(GetParam().played));
    STabletFrame last;
    const std::string part = mOut.File("part.evemu");
    std::ofstream(part) << PartOf(input, [](const STabletFrame& f) { return f.touch; }, last);
    ASSERT_GT(last.pressure, 0);
    std::string out, err;
    ASSERT_EQ(Ctl({"play", part}, out, &err), 0) << err;
    ASSERT_EQ(Ctl({"tool", "0", "show"}, out, &err), 0) << err;
    const SAxisRange& x = input.device.Axis(ABS_X);
    for (const std::string& line :
         {std::string("in proximity: 1"), "x: " + std::to_string(last.x - x.minimum),
          "pressure: " + std::to_string(last.pressure), "tilt x: " + std::to_string(last.tiltX)})
        EXPECT_NE(out.find(line + "\n"), std::string::npos) << line << " in\n" << out;

    // Its end takes the pen away.
    ASSERT_EQ(Ctl({"play", Recording(GetParam().played)}, out, &err), 0) << err;
    ASSERT_EQ(Ctl({"tool", "0", "show"}, out, &err), 0) << err;
    EXPECT_NE(out.find("in proximity: 0"), std::string::npos) << out;
}

TEST_P(RecordedTabletTest, StoppingTheDriverMidStrokeLetsGoOfEverything)
{
    const SRecorded input = Read(Recording(GetParam().played));
    STabletFrame last;
    const std::string part = mOut.File("part.evemu");
    std::ofstream(part) << PartOf(input, [](const STabletFrame& f) { return f.touch; }, last);
    std::string out, err;
    ASSERT_EQ(Ctl({"play", part}, out, &err), 0) << err;
    const std::string pen = CVirtualRecorder::PathOf(Out(), EVirtualDevice::kPen);
    ASSERT_FALSE(HoldsNothing(Read(pen).events)) << "the pen touches when the driver stops";
    EXPECT_EQ(mDriver.Stop(), 0);
    EXPECT_TRUE(HoldsNothing(Read(pen).events));
}

TEST_P(RecordedTabletTest, PlayingADeviceThatIsNotAttachedFailsWithItsName)
{
    std::string out, err;
    const std::string other = GetParam().played == "pen-display.evemu" ? "pen-tablet.evemu"
                                                                       : "pen-display.evemu";
    EXPECT_EQ(Ctl({"play", Recording(other)}, out, &err), 1);
    EXPECT_NE(err.find("no attached device is named \"Generic"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, RecordedTabletTest,
    ::testing::Values(
        STabletCase{"PenTabletWithPad",
                    {"pen-tablet.evemu", "pad.evemu"},
                    "pen-tablet.evemu",
                    "tablet 0: Generic Pen Tablet, model 95"},
        STabletCase{"PenDisplay", {"pen-display.evemu"}, "pen-display.evemu",
                    "tablet 0: Generic Pen Display, model 224"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(DriverProcessTest, RecordingThatIsNoneStopsTheDriverWithTheFileNamed)
{
    CTempFolder folder;
    const std::string junk = folder.File("junk.evemu");
    std::ofstream(junk) << "this is no recording\n";
    CTabletDriverProcess driver;
    EXPECT_FALSE(driver.Start(mEnv.PortDirectory() + "-junk", folder.File("prefs.json"),
                              {"--device-recording", junk}));
    EXPECT_NE(driver.Log().find("junk.evemu"), std::string::npos) << driver.Log();
}

// ---------------------------------------------------------------------------------------------
// Settings applied to a recorded tablet, changed through tabletctl and the pane's requests.

class AppliedSettingsTest : public DriverProcessTest
{
protected:
    void SetUp() override
    {
        StartDriver({"--virtual-record", mOut.Path(), "--device-recording",
                     Recording("pen-tablet.evemu"), "--device-recording", Recording("pad.evemu")});
    }
    void Play()
    {
        std::string out, err;
        ASSERT_EQ(Ctl({"play", Recording("pen-tablet.evemu")}, out, &err), 0) << err;
    }
    void Set(const std::string& name, const std::string& value)
    {
        std::string out, err;
        ASSERT_EQ(Ctl({"set", "pen", name, value}, out, &err), 0) << name << ": " << err;
    }
    std::vector<SInputEvent> Events(EVirtualDevice device)
    {
        return Read(CVirtualRecorder::PathOf(mOut.Path(), device)).events;
    }
    static std::vector<std::pair<std::uint16_t, std::int32_t>> Keys(
        const std::vector<SInputEvent>& events)
    {
        std::vector<std::pair<std::uint16_t, std::int32_t>> keys;
        for (const SInputEvent& event : events)
            if (event.type == EV_KEY)
                keys.emplace_back(event.code, event.value);
        return keys;
    }
    CTempFolder mOut;
};

TEST_F(AppliedSettingsTest, ASettingChangedBetweenTwoStrokesAppliesToTheSecond)
{
    // The recorded stroke presses the lower side switch once. First as it comes (a double
    // click), then as the keystroke ctrl+shift+z, set with tabletctl in between.
    Play();
    EXPECT_TRUE(Keys(Events(EVirtualDevice::kKeyboard)).empty());
    std::size_t touches = 0;
    for (const auto& [code, value] : Keys(Events(EVirtualDevice::kPen)))
        touches += code == BTN_TOUCH && value == 1 ? 1 : 0;
    EXPECT_GE(touches, 3U) << "two strokes' touches and the switch's two clicks";

    Set("side-switch-1", "8");
    Set("side-switch-1-keys", "ctrl+shift+#6:z");
    Play();
    const std::vector<std::pair<std::uint16_t, std::int32_t>> want = {
        {KEY_LEFTCTRL, 1}, {KEY_LEFTSHIFT, 1}, {KEY_Z, 1},
        {KEY_Z, 0},        {KEY_LEFTSHIFT, 0}, {KEY_LEFTCTRL, 0}};
    EXPECT_EQ(Keys(Events(EVirtualDevice::kKeyboard)), want);
}

TEST_F(AppliedSettingsTest, OpenRunStartsTheProgramAsChosenAndLogsOneThatIsNotThere)
{
    // A program whose path has spaces, quotes and what a shell would expand.
    const std::string folder = mOut.File("my \"apps\" $(x); 'here'");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string program = folder + "/paint it";
    const std::string marker = mOut.File("ran");
    std::ofstream(program) << "#!/bin/sh\necho \"$0\" > '" << marker << "'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    Set("side-switch-1", "23");
    Set("side-switch-1-program", program);
    Play();
    std::string ran;
    for (int wait = 0; wait < 500 && ran.empty(); ++wait)
    {
        std::ifstream in(marker);
        std::getline(in, ran);
        if (ran.empty())
            ::usleep(10000);
    }
    EXPECT_EQ(ran, program);

    Set("side-switch-1-program", folder + "/not there");
    Play();
    for (int wait = 0; wait < 500 && mDriver.Log().find("not there") == std::string::npos; ++wait)
        ::usleep(10000);
    EXPECT_NE(mDriver.Log().find("not there"), std::string::npos) << mDriver.Log();
}

TEST_F(AppliedSettingsTest, TheTabletsOwnButtonsDoTheirFunctionsWithThePenAway)
{
    // The recorded pad presses its first button, then its fourth.
    std::string out, err;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"set", "tablet:0", "tablet-button-1", "8"},
          {"set", "tablet:0", "tablet-button-1-keys", "ctrl+#6:z"},
          {"set", "tablet:0", "tablet-button-4", "3"}})
        ASSERT_EQ(Ctl(args, out, &err), 0) << err;
    ASSERT_EQ(Ctl({"play", Recording("pad.evemu")}, out, &err), 0) << err;
    EXPECT_EQ(Keys(Events(EVirtualDevice::kKeyboard)),
              (std::vector<std::pair<std::uint16_t, std::int32_t>>{
                  {KEY_LEFTCTRL, 1}, {KEY_Z, 1}, {KEY_Z, 0}, {KEY_LEFTCTRL, 0}}));
    EXPECT_EQ(Keys(Events(EVirtualDevice::kMouse)),
              (std::vector<std::pair<std::uint16_t, std::int32_t>>{{BTN_RIGHT, 1}, {BTN_RIGHT, 0}}));
}

TEST_F(AppliedSettingsTest, TheRingTurnsInEachOfItsFunctions)
{
    // The recorded ring turns clockwise by 45 of its 72 places (from 60 round to 33), a step
    // every 3 places, then the finger leaves: 15 steps of a wheel rolled down.
    struct SCase
    {
        const char* function;
        const char* speed;
        std::int32_t wheel; ///< high-resolution wheel units
        std::uint16_t key;  ///< each step's key, or Control held over the wheel
    };
    const SCase cases[] = {
        {"0", "3", -15 * 120, 0},
        {"0", "5", -15 * 200, 0},
        {"1", "3", -15 * 120, KEY_LEFTCTRL},
        {"2", "3", 0, KEY_6},
        {"3", "3", 0, KEY_LEFTBRACE},
    };
    std::size_t mouseSeen = 0, keyboardSeen = 0;
    // The recording's slide on the left strip would scroll too.
    std::string off, offErr;
    ASSERT_EQ(Ctl({"set", "tablet:0", "touch-strip-1", "3"}, off, &offErr), 0) << offErr;
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(std::string("function ") + test.function + " speed " + test.speed);
        std::string out, err;
        ASSERT_EQ(Ctl({"set", "tablet:0", "touch-ring", test.function}, out, &err), 0) << err;
        ASSERT_EQ(Ctl({"set", "tablet:0", "touch-ring-speed", test.speed}, out, &err), 0) << err;
        ASSERT_EQ(Ctl({"play", Recording("pad.evemu")}, out, &err), 0) << err;
        // What this play added to the recordings of the virtual devices.
        const std::vector<SInputEvent> mouse = Events(EVirtualDevice::kMouse);
        const std::vector<SInputEvent> keyboard = Events(EVirtualDevice::kKeyboard);
        std::int32_t wheel = 0;
        for (std::size_t i = mouseSeen; i < mouse.size(); ++i)
            wheel += mouse[i].type == EV_REL && mouse[i].code == REL_WHEEL_HI_RES ? mouse[i].value : 0;
        std::size_t presses = 0;
        for (std::size_t i = keyboardSeen; i < keyboard.size(); ++i)
            if (keyboard[i].type == EV_KEY && keyboard[i].value == 1)
                presses += keyboard[i].code == test.key ? 1 : 100;
        mouseSeen = mouse.size();
        keyboardSeen = keyboard.size();
        EXPECT_EQ(wheel, test.wheel);
        EXPECT_EQ(presses, test.key == 0 ? 0U : 15U);
    }
}

TEST_F(AppliedSettingsTest, TheTabletsButtonsToggleTheModeAndTheDisplayAsThePensDo)
{
    // The recorded pad presses its first button once; the stroke after it goes where the
    // button sent the pen.
    const auto pointerMoves = [&](std::size_t& penSeen, std::size_t& mouseSeen)
    {
        Play();
        const std::vector<SInputEvent> pen = Events(EVirtualDevice::kPen);
        const std::vector<SInputEvent> mouse = Events(EVirtualDevice::kMouse);
        std::size_t absolute = 0, relative = 0;
        for (std::size_t i = penSeen; i < pen.size(); ++i)
            absolute += pen[i].type == EV_ABS && pen[i].code == ABS_X ? 1 : 0;
        for (std::size_t i = mouseSeen; i < mouse.size(); ++i)
            relative += mouse[i].type == EV_REL && mouse[i].code == REL_X ? 1 : 0;
        penSeen = pen.size();
        mouseSeen = mouse.size();
        return std::make_pair(absolute, relative);
    };
    const auto pressButton = [&]
    {
        std::string out, err;
        ASSERT_EQ(Ctl({"play", Recording("pad.evemu")}, out, &err), 0) << err;
    };
    std::string out, err;
    ASSERT_EQ(Ctl({"set", "tablet:0", "tablet-button-1", "11"}, out, &err), 0) << err;
    std::size_t penSeen = 0, mouseSeen = 0;
    auto [absolute, relative] = pointerMoves(penSeen, mouseSeen);
    EXPECT_GT(absolute, 10U);
    EXPECT_EQ(relative, 0U) << "pen mode as set";
    pressButton();
    std::tie(absolute, relative) = pointerMoves(penSeen, mouseSeen);
    EXPECT_EQ(absolute, 0U);
    EXPECT_GT(relative, 10U) << "the mode toggled by the tablet's button";
    pressButton();
    std::tie(absolute, relative) = pointerMoves(penSeen, mouseSeen);
    EXPECT_GT(absolute, 10U) << "toggled back";
    EXPECT_EQ(relative, 0U);

    // The display toggle, with the pane's two screens: the first screen, then the desktop.
    std::vector<std::uint8_t> screens(32);
    const std::int32_t numbers[] = {0, 0, 1600, 1200, 1600, 0, 1600, 1200};
    std::memcpy(screens.data(), numbers, sizeof numbers);
    ASSERT_EQ(Send(kCmdSet, {K(1, 0), K(16, 0), K(283)}, screens), kNoErr);
    ASSERT_EQ(Ctl({"set", "tablet:0", "tablet-button-1", "31"}, out, &err), 0) << err;
    // The share of the desktop's width the next stroke covers, from its left to its right.
    std::size_t framesSeen =
        FramesOf(Read(CVirtualRecorder::PathOf(mOut.Path(), EVirtualDevice::kPen))).size();
    const auto across = [&]
    {
        Play();
        const SRecorded pen = Read(CVirtualRecorder::PathOf(mOut.Path(), EVirtualDevice::kPen));
        const double width = pen.device.Axis(ABS_X).maximum + 1.0;
        double left = 1, right = 0;
        const std::vector<STabletFrame> frames = FramesOf(pen);
        for (std::size_t i = framesSeen; i < frames.size(); ++i)
            if (frames[i].InProximity())
            {
                left = std::min(left, frames[i].x / width);
                right = std::max(right, frames[i].x / width);
            }
        framesSeen = frames.size();
        return std::make_pair(left, right);
    };
    // The mapping picture's screen rectangle (top, left, bottom, right) of the pen's mapping.
    const auto pictured = [&]
    {
        std::array<std::int32_t, 4> rect{};
        EXPECT_EQ(Get({K(2, 0), K(12), K(5, 0, kAddrMode5), K(19, 0, kAddrMode5), K(21, 2), K(242)},
                      rect),
                  kNoErr);
        return rect;
    };
    auto [left, right] = across();
    EXPECT_LT(left, 0.5);
    EXPECT_GT(right, 0.5) << "the whole desktop, as set";
    pressButton();
    std::tie(left, right) = across();
    EXPECT_LE(right, 0.5 + 0.001) << "the first screen";
    EXPECT_EQ(pictured(), (std::array<std::int32_t, 4>{0, 0, 1199, 1599}));
    pressButton();
    std::tie(left, right) = across();
    EXPECT_GE(left, 0.5 - 0.001) << "the second screen";
    EXPECT_EQ(pictured(), (std::array<std::int32_t, 4>{0, 1600, 1199, 3199}));
    pressButton();
    std::tie(left, right) = across();
    EXPECT_LT(left, 0.5);
    EXPECT_GT(right, 0.5) << "the whole desktop again";
    EXPECT_EQ(pictured(), (std::array<std::int32_t, 4>{0, 0, 1199, 3199}));
    pressButton();
    EXPECT_EQ(pictured(), (std::array<std::int32_t, 4>{0, 0, 1199, 1599})) << "round again";
}

TEST_F(AppliedSettingsTest, AMonitorOfTheScreensThePaneReports)
{
    // The pane's screens: a 1280 by 1024 one left of and above the main 1920 by 1080 one.
    std::vector<std::uint8_t> screens(32);
    const std::int32_t numbers[] = {0, 0, 1920, 1080, -1280, -200, 1280, 1024};
    std::memcpy(screens.data(), numbers, sizeof numbers);
    ASSERT_EQ(Send(kCmdSet, {K(1, 0), K(16, 0), K(283)}, screens), kNoErr);
    std::uint16_t displays = 0;
    ASSERT_EQ(Get({K(1, 0), K(16, 0), K(270)}, displays), kNoErr);
    EXPECT_EQ(displays, 2) << "the monitor menu lists the screens the mapping uses";

    Set("screen-area", "1");
    Set("monitor", "2");
    Play();
    // The virtual pen covers the whole desktop, -1280,-200 to 1920,1080: the second screen is
    // its left part, 1280 of 3200 pixels wide, 1024 of 1280 high.
    const SRecorded pen = Read(CVirtualRecorder::PathOf(mOut.Path(), EVirtualDevice::kPen));
    const double width = pen.device.Axis(ABS_X).maximum + 1.0;
    const double height = pen.device.Axis(ABS_Y).maximum + 1.0;
    std::size_t seen = 0;
    for (const STabletFrame& frame : FramesOf(pen))
        if (frame.InProximity())
        {
            EXPECT_LE(frame.x / width, 1280.0 / 3200 + 0.001);
            EXPECT_LE(frame.y / height, 1024.0 / 1280 + 0.001);
            ++seen;
        }
    EXPECT_GT(seen, 10U);
}

// ---------------------------------------------------------------------------------------------
// Tablets plugged in and out, through the path udev's notices take.

class TabletPluggingTest : public ::testing::Test
{
protected:
    TabletPluggingTest() : mStore(ProfileWithoutTablets()), mTablets(mStore, [](const std::string&) {})
    {
        mTablets.UseOutput(mOut);
    }
    static SDeviceProfile ProfileWithoutTablets()
    {
        SDeviceProfile profile = CDeviceProfile::BuiltInDefault();
        profile.tablets.clear();
        return profile;
    }
    void Plug(const std::string& group, std::initializer_list<const char*> names)
    {
        std::vector<SInputDevice> devices;
        for (const char* name : names)
            devices.push_back(Read(Recording(name)).device);
        std::string error;
        ASSERT_TRUE(mTablets.Attach(group, std::move(devices), {}, error)) << error;
    }
    std::size_t Attached()
    {
        std::size_t count = 0;
        for (std::size_t i = 0; SSettingsNode* tablet = mStore.Tablet(i); ++i)
            count += tablet->gone ? 0 : 1;
        return count;
    }
    /// A driver started afresh without tablets, with what this one saves.
    std::unique_ptr<CSettingsStore> Restarted(CSettingsStore& from)
    {
        std::string saved, error;
        EXPECT_TRUE(CPreferencesCodec::Encode(from, saved, error)) << error;
        auto store = std::make_unique<CSettingsStore>(ProfileWithoutTablets());
        std::vector<std::string> warnings;
        EXPECT_TRUE(CPreferencesCodec::Decode(saved, *store, error, warnings)) << error;
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        return store;
    }

    CMemoryDevices mOut;
    CSettingsStore mStore;
    CRealTablets mTablets;
};

TEST_F(TabletPluggingTest, UnpluggedMidStrokeLetsGoAndComesBackWithItsSettings)
{
    Plug("usb-1", {"pen-tablet.evemu", "pad.evemu"});
    Plug("usb-2", {"pen-display.evemu"});
    ASSERT_EQ(Attached(), 2u);

    // The pen touches with its side switch down, and the tablet is pulled out.
    const SRecorded stroke = Read(Recording("pen-tablet.evemu"));
    std::vector<SInputEvent> pressed;
    bool touching = false, switched = false;
    for (const SInputEvent& event : stroke.events)
    {
        pressed.push_back(event);
        touching |= event.type == EV_KEY && event.code == BTN_TOUCH && event.value == 1;
        switched |= event.type == EV_KEY && event.code == BTN_STYLUS && event.value == 1;
        if (touching && switched && event.type == EV_SYN)
            break;
    }
    ASSERT_TRUE(touching && switched) << "the recording presses the side switch while touching";
    ASSERT_TRUE(mTablets.Play(stroke.device.name, pressed));
    ASSERT_FALSE(mOut.PenHoldsNothing());

    std::int32_t speed = 3 * 65536;
    ASSERT_EQ(Value32(mStore, kPanSpeed, kCmdSet, speed), kNoErr);
    mTablets.Detach("usb-1");
    EXPECT_TRUE(mOut.PenHoldsNothing()) << "touch, switch and tool are let go";
    EXPECT_EQ(Attached(), 1u);
    EXPECT_FALSE(mTablets.Play(stroke.device.name, pressed)) << "its devices left with it";

    // Back in the same port or another: the same tablet, with what was set.
    Plug("usb-3", {"pen-tablet.evemu", "pad.evemu"});
    EXPECT_EQ(Attached(), 2u);
    speed = 0;
    ASSERT_EQ(Value32(mStore, kPanSpeed, kCmdGet, speed), kNoErr);
    EXPECT_EQ(speed, 3 * 65536);
}

TEST_F(TabletPluggingTest, SettingsOfATabletNotPluggedInOutliveARestart)
{
    Plug("usb-1", {"pen-display.evemu"});
    std::int32_t speed = 2 * 65536;
    ASSERT_EQ(Value32(mStore, kPanSpeed, kCmdSet, speed), kNoErr);
    mTablets.Detach("usb-1");

    // A driver started without the tablet keeps its settings in its own saves, and gives them
    // to the tablet when it comes.
    std::unique_ptr<CSettingsStore> third = Restarted(*Restarted(mStore));
    CRealTablets tablets(*third, [](const std::string&) {});
    std::vector<SInputDevice> devices{Read(Recording("pen-display.evemu")).device};
    std::string error;
    ASSERT_TRUE(tablets.Attach("usb-9", std::move(devices), {}, error)) << error;
    speed = 0;
    ASSERT_EQ(Value32(*third, kPanSpeed, kCmdGet, speed), kNoErr);
    EXPECT_EQ(speed, 2 * 65536);
}

TEST_F(TabletPluggingTest, APenThatTellsItsSerialTakesOverThePenTheTabletCameWith)
{
    Plug("usb-1", {"pen-tablet.evemu", "pad.evemu"});
    SSettingsNode& tablet = *mStore.Tablet(0);
    ASSERT_EQ(tablet.entries.size(), 1u);
    ASSERT_EQ(tablet.entries[0]->serial, 0u) << "the pen before it is first used";
    // Set before the pen came near: the double-click distance of the pen's record.
    std::int32_t distance = 7;
    ASSERT_EQ(Value32(mStore, kPenDoubleClick, kCmdSet, distance), kNoErr);

    const SRecorded stroke = Read(Recording("pen-tablet.evemu"));
    ASSERT_TRUE(mTablets.Play(stroke.device.name, stroke.events));
    std::uint32_t serial = 0;
    for (const SInputEvent& event : stroke.events)
        if (event.type == EV_MSC && event.code == MSC_SERIAL)
            serial = static_cast<std::uint32_t>(event.value);
    ASSERT_NE(serial, 0u);
    ASSERT_EQ(tablet.entries.size(), 1u) << "one pen, one record";
    EXPECT_EQ(tablet.entries[0]->serial, serial);
    distance = 0;
    ASSERT_EQ(Value32(mStore, kPenDoubleClick, kCmdGet, distance), kNoErr);
    EXPECT_EQ(distance, 7);

    // After a restart the tablet comes with its pen, serial and setting, and nothing is lost.
    mTablets.Detach("usb-1");
    std::unique_ptr<CSettingsStore> restarted = Restarted(mStore);
    std::vector<std::string> warnings;
    CRealTablets tablets(*restarted, [&](const std::string& line) { warnings.push_back(line); });
    std::vector<SInputDevice> devices{stroke.device, Read(Recording("pad.evemu")).device};
    std::string error;
    ASSERT_TRUE(tablets.Attach("usb-2", std::move(devices), {}, error)) << error;
    for (const std::string& warning : warnings)
        EXPECT_EQ(warning.find("preferences"), std::string::npos) << warning;
    ASSERT_EQ(restarted->Tablet(0)->entries.size(), 1u);
    EXPECT_EQ(restarted->Tablet(0)->entries[0]->serial, serial);
    distance = 0;
    ASSERT_EQ(Value32(*restarted, kPenDoubleClick, kCmdGet, distance), kNoErr);
    EXPECT_EQ(distance, 7);
}

// ---------------------------------------------------------------------------------------------
// Bad input: devices and frames.

TEST(TabletClassifierTest, RefusesDevicesThatMakeNoTabletAndNamesWhy)
{
    SInputDevice pen = Read(Recording("pen-tablet.evemu")).device;
    struct SCase
    {
        const char* what;
        std::function<void(SInputDevice&)> spoil;
        const char* message;
    } cases[] = {
        {"no pen tool", [](SInputDevice& d) { d.keys.reset(BTN_TOOL_PEN), d.keys.reset(BTN_TOOL_RUBBER); },
         "has no pen"},
        {"X without range", [](SInputDevice& d) { d.axes[ABS_X].maximum = d.axes[ABS_X].minimum; },
         "axis ABS_X has no range"},
        {"Y inverted", [](SInputDevice& d) { d.axes[ABS_Y].minimum = 5, d.axes[ABS_Y].maximum = 1; },
         "axis ABS_Y has no range"},
        {"pressure without range", [](SInputDevice& d) { d.axes[ABS_PRESSURE].maximum = 0; },
         "axis ABS_PRESSURE has no range"},
    };
    for (const SCase& c : cases)
    {
        SInputDevice spoilt = pen;
        c.spoil(spoilt);
        SClassifiedTablet tablet;
        std::string error;
        EXPECT_FALSE(CTabletClassifier::Classify({spoilt}, tablet, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(FrameAssemblerTest, ClampsValuesAndLosesNothingStuckAfterADrop)
{
    CFrameAssembler::SRanges ranges;
    ranges.maxX = 1000;
    ranges.maxY = 500;
    ranges.maxPressure = 100;
    CFrameAssembler assembler(ranges, {});
    auto frame = [&](std::initializer_list<SInputEvent> events)
    {
        bool ended = false;
        for (const SInputEvent& event : events)
            ended = assembler.Add(event);
        return ended;
    };
    const SInputEvent syn{0, EV_SYN, SYN_REPORT, 0};
    ASSERT_TRUE(frame({{0, EV_KEY, BTN_TOOL_PEN, 1}, {0, EV_ABS, ABS_X, 5000},
                       {0, EV_ABS, ABS_Y, -7}, {0, EV_ABS, ABS_PRESSURE, 400},
                       {0, EV_KEY, BTN_TOUCH, 1}, {0, EV_KEY, BTN_STYLUS, 1}, syn}));
    EXPECT_EQ(assembler.Frame().x, 1000);
    EXPECT_EQ(assembler.Frame().y, 0);
    EXPECT_EQ(assembler.Frame().pressure, 100);

    // Events lost in the middle of the press: the partial frame is dropped, the last whole one
    // stands, and leaving proximity lets go of what the lost events would have.
    EXPECT_FALSE(frame({{0, EV_ABS, ABS_X, 10}, {0, EV_SYN, SYN_DROPPED, 0},
                        {0, EV_KEY, BTN_STYLUS, 0}, syn}));
    EXPECT_EQ(assembler.Frame().x, 1000);
    ASSERT_TRUE(frame({{0, EV_ABS, ABS_X, 20}, syn}));
    EXPECT_EQ(assembler.Frame().x, 20);
    EXPECT_TRUE(assembler.Frame().touch);
    ASSERT_TRUE(frame({{0, EV_KEY, BTN_TOOL_PEN, 0}, syn}));
    EXPECT_FALSE(assembler.Frame().InProximity());
    EXPECT_FALSE(assembler.Frame().touch);
    EXPECT_EQ(assembler.Frame().buttons, 0u);
    EXPECT_EQ(assembler.Frame().pressure, 0);
}
} // namespace
