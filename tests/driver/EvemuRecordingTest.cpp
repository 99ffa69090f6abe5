// Reading and writing recordings of event devices: the shipped recordings, round trips, bad input.
#include "driver/devices/CEvemuRecording.h"
#include "tests/support/CTempFolder.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace
{
std::string RecordingPath(const std::string& file)
{
    // PENVIA_RECORDINGS_DIR comes from the build; the result is that directory, a slash, and the
    // file name.
    return std::string(PENVIA_RECORDINGS_DIR) + "/" + file;
}

void WriteFile(const std::string& path, const std::string& content)
{
    // Binary mode writes the content byte for byte, which the broken-input cases rely on; the
    // ASSERT returns only from this helper.
    std::ofstream out(path, std::ios::binary);
    out << content;
    ASSERT_TRUE(out.good()) << path;
}

/// Every field that a recording carries, and the node when asked.
void ExpectSameDevice(const SInputDevice& expected, const SInputDevice& actual)
{
    EXPECT_EQ(actual.name, expected.name);
    EXPECT_EQ(actual.bus, expected.bus);
    EXPECT_EQ(actual.vendor, expected.vendor);
    EXPECT_EQ(actual.product, expected.product);
    EXPECT_EQ(actual.version, expected.version);
    EXPECT_EQ(actual.properties, expected.properties);
    EXPECT_EQ(actual.types, expected.types);
    EXPECT_EQ(actual.keys, expected.keys);
    EXPECT_EQ(actual.relative, expected.relative);
    EXPECT_EQ(actual.absolute, expected.absolute);
    EXPECT_EQ(actual.misc, expected.misc);
    // Axes are compared code by code over the whole table up to ABS_CNT, so a failure names the
    // axis that differs.
    for (unsigned code = 0; code < ABS_CNT; ++code)
        EXPECT_EQ(actual.axes[code], expected.axes[code]) << "axis " << code;
}

/// A full recording of the device and events, as the driver writes them.
std::string Record(const SInputDevice& device, const std::vector<SInputEvent>& events)
{
    // The description comes first and then one appended line per event, in order, giving the same
    // text the reader parses.
    std::string text = CEvemuRecording::Describe(device);
    for (const SInputEvent& event : events)
        CEvemuRecording::AppendEvent(text, event);
    return text;
}

// ---------------------------------------------------------------------------------------------
// The shipped recordings

struct SShippedRecording
{
    const char* file;
    const char* name;
    std::uint16_t bus, vendor, product;
    std::vector<unsigned> properties;
    std::vector<unsigned> keys;
    std::map<unsigned, SAxisRange> axes;
    // When true, the device also has EV_MSC with MSC_SERIAL.
    bool serial;
    /// How many times each of these keys goes down in the events.
    std::map<unsigned, int> presses;
};

/// Names the row by its file in test output.
void PrintTo(const SShippedRecording& row, std::ostream* out)
{
    *out << row.file;
}

// Shared by both tilt axes of both pens, and compared field by field against what the recording
// declares.
const SAxisRange kTilt{-64, 63, 0, 0, 57};
// All zeros, so its minimum equals its maximum; the sequence test therefore skips the range check
// of any axis declared like this.
const SAxisRange kToolId{0, 0, 0, 0, 0};

// One row per shipped recording. In presses, a count of 0 demands that the key never goes down,
// and keys that are not listed are not checked.
const SShippedRecording kShipped[] = {
    {"pen-tablet.evemu",
     "Generic Pen Tablet Pen",
     BUS_USB,
     0x1d1f,
     0x0001,
     {INPUT_PROP_POINTER},
     {BTN_TOOL_PEN, BTN_TOOL_RUBBER, BTN_TOUCH, BTN_STYLUS, BTN_STYLUS2},
     {{ABS_X, {0, 44704, 4, 0, 200}},
      {ABS_Y, {0, 27940, 4, 0, 200}},
      {ABS_PRESSURE, {0, 8191, 0, 0, 0}},
      {ABS_DISTANCE, {0, 63, 0, 0, 0}},
      {ABS_TILT_X, kTilt},
      {ABS_TILT_Y, kTilt},
      {ABS_MISC, kToolId}},
     true,
     {{BTN_TOOL_PEN, 1}, {BTN_TOOL_RUBBER, 1}, {BTN_TOUCH, 2}, {BTN_STYLUS, 1}, {BTN_STYLUS2, 0}}},
    {"pen-display.evemu",
     "Generic Pen Display Pen",
     BUS_I2C,
     0x1d1f,
     0x0002,
     {INPUT_PROP_DIRECT},
     {BTN_TOOL_PEN, BTN_TOUCH, BTN_STYLUS, BTN_STYLUS2},
     {{ABS_X, {0, 59552, 4, 0, 200}},
      {ABS_Y, {0, 33848, 4, 0, 200}},
      {ABS_PRESSURE, {0, 4095, 0, 0, 0}},
      {ABS_TILT_X, kTilt},
      {ABS_TILT_Y, kTilt}},
     false,
     {{BTN_TOOL_PEN, 1}, {BTN_TOUCH, 1}}},
    {"pad.evemu",
     "Generic Pen Tablet Pad",
     BUS_USB,
     0x1d1f,
     0x0001,
     {},
     {BTN_0, BTN_1, BTN_2, BTN_3, BTN_4, BTN_5, BTN_6, BTN_7, BTN_STYLUS},
     {{ABS_X, {0, 1, 0, 0, 0}},
      {ABS_Y, {0, 1, 0, 0, 0}},
      {ABS_RX, {0, 4096, 0, 0, 0}},
      {ABS_RY, {0, 4096, 0, 0, 0}},
      {ABS_WHEEL, {0, 71, 0, 0, 0}},
      {ABS_MISC, kToolId}},
     true,
     {{BTN_0, 1}, {BTN_3, 1}, {BTN_1, 0}, {BTN_STYLUS, 0}}},
};

class EvemuShippedRecordingTest : public ::testing::TestWithParam<SShippedRecording>
{
protected:
    void SetUp() override
    {
        mPath = RecordingPath(GetParam().file);
        std::string error;
        // Read must succeed and also leave error empty, so a message on success fails the test as
        // well.
        ASSERT_TRUE(CEvemuRecording::Read(mPath, mDevice, mEvents, error)) << error;
        EXPECT_TRUE(error.empty()) << error;
    }

    std::string mPath;
    SInputDevice mDevice;
    std::vector<SInputEvent> mEvents;
};

TEST_P(EvemuShippedRecordingTest, ReadsAsTheDeviceItRecords)
{
    const SShippedRecording& row = GetParam();
    // Version 0x0100 and EV_SYN are expected of every shipped recording; every other type bit has
    // to come from the Enable and EnableAxis calls for the comparison of the types bitsets to
    // pass.
    SInputDevice expected;
    expected.name = row.name;
    expected.bus = row.bus;
    expected.vendor = row.vendor;
    expected.product = row.product;
    expected.version = 0x0100;
    expected.types.set(EV_SYN);
    for (unsigned property : row.properties)
        expected.properties.set(property);
    for (unsigned key : row.keys)
        expected.Enable(EV_KEY, key);
    for (const auto& [code, range] : row.axes)
        expected.EnableAxis(code, range);
    if (row.serial)
        expected.Enable(EV_MSC, MSC_SERIAL);
    ExpectSameDevice(expected, mDevice);
    // A device read from a file takes the file's path as its node.
    EXPECT_EQ(mDevice.node, mPath);
}

TEST_P(EvemuShippedRecordingTest, PlaysAPlausibleSequenceOfFrames)
{
    const SShippedRecording& row = GetParam();
    ASSERT_FALSE(mEvents.empty());
    // Times count from the first event, so the first one is always at 0.
    EXPECT_EQ(mEvents.front().micros, 0u);
    const SInputEvent& last = mEvents.back();
    EXPECT_TRUE(last.type == EV_SYN && last.code == SYN_REPORT) << "the last frame is not closed";

    std::map<unsigned, int> presses;
    std::map<unsigned, std::int32_t> keyState, axisState;
    std::uint64_t previous = 0;
    for (std::size_t index = 0; index < mEvents.size(); ++index)
    {
        const SInputEvent& event = mEvents[index];
        SCOPED_TRACE("event " + std::to_string(index));
        // Times may repeat but must never decrease; previous starts at 0, which the first event
        // meets.
        EXPECT_GE(event.micros, previous);
        previous = event.micros;
        EXPECT_TRUE(mDevice.Has(event.type, event.code)) << event.type << "/" << event.code;
        if (event.type == EV_KEY)
        {
            // Only value 1 counts as a press, so a value of 2 (key repeat in evdev) is not
            // counted, though it still sets keyState.
            if (event.value == 1)
                ++presses[event.code];
            keyState[event.code] = event.value;
        }
        if (event.type == EV_ABS)
        {
            axisState[event.code] = event.value;
            const SAxisRange& range = mDevice.Axis(event.code);
            // An axis whose minimum is not below its maximum gets no bounds check.
            if (range.minimum < range.maximum) // the tool id axis has none, as the kernel says
            {
                EXPECT_GE(event.value, range.minimum) << "axis " << event.code;
                EXPECT_LE(event.value, range.maximum) << "axis " << event.code;
            }
        }
    }
    // operator[] inserts 0 for a key that never went down, so a row's 0 entries test that the key
    // is absent.
    for (const auto& [key, count] : row.presses)
        EXPECT_EQ(presses[key], count) << "presses of key " << key;
    // The last value seen for each key and axis must be 0, so every recording ends with keys up
    // and axes back at 0.
    for (const auto& [key, value] : keyState)
        EXPECT_EQ(value, 0) << "key " << key << " is left down";
    for (const auto& [axis, value] : axisState)
        EXPECT_EQ(value, 0) << "axis " << axis << " is not back to 0 at the end";
}

TEST_P(EvemuShippedRecordingTest, WritesBackAsAnEqualRecording)
{
    // The round trip happens twice: first the description alone is read back under the node name
    // "described" and must yield no events, then a file with the description and every event must
    // read back equal.
    const std::string description = CEvemuRecording::Describe(mDevice);
    SInputDevice described;
    std::vector<SInputEvent> none;
    std::string error;
    ASSERT_TRUE(CEvemuRecording::ReadText(description, "described", described, none, error))
        << error << "\n"
        << description;
    ExpectSameDevice(mDevice, described);
    EXPECT_EQ(described.node, "described");
    EXPECT_TRUE(none.empty());

    CTempFolder folder;
    const std::string copy = folder.File("copy.evemu");
    WriteFile(copy, Record(mDevice, mEvents));
    SInputDevice device;
    std::vector<SInputEvent> events;
    ASSERT_TRUE(CEvemuRecording::Read(copy, device, events, error)) << error;
    ExpectSameDevice(mDevice, device);
    EXPECT_EQ(events, mEvents);
}

INSTANTIATE_TEST_SUITE_P(EvemuShipped, EvemuShippedRecordingTest, ::testing::ValuesIn(kShipped),
                         [](const ::testing::TestParamInfo<SShippedRecording>& info)
                         {
                             std::string name = info.param.file;
                             // Test names allow only letters, digits and underscores, so
                             // "pen-tablet.evemu" becomes "pen_tablet_evemu".
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// ---------------------------------------------------------------------------------------------
// Writing: the description and event lines read back as what was written

/// A device with the highest codes of every kept type, every property and extreme ranges.
SInputDevice EveryCornerDevice()
{
    SInputDevice device;
    // A tab, '#', non-ASCII bytes and trailing spaces must all come back unchanged, since
    // ExpectSameDevice compares the names exactly.
    device.name = "Corner \t# device \xff\xfe trailing  ";
    device.bus = 0xffff;
    device.vendor = 0x0001;
    device.product = 0xfedc;
    device.version = 0x8000;
    device.types.set(EV_SYN);
    // With no argument, set() turns on every property bit up to INPUT_PROP_MAX.
    device.properties.set();
    // The codes sit on both sides of the 8-bit and 64-bit boundaries (7 and 8, 63 and 64) and at
    // the top of the range, so a mask written one bit or byte off shows up.
    for (unsigned key : {0u, 1u, 7u, 8u, 63u, 64u, unsigned{BTN_MISC}, unsigned{BTN_STYLUS3},
                         unsigned{KEY_MAX} - 1, unsigned{KEY_MAX}})
        device.Enable(EV_KEY, key);
    for (unsigned rel : {0u, unsigned{REL_MAX}})
        device.Enable(EV_REL, rel);
    for (unsigned misc = 0; misc < MSC_CNT; ++misc)
        device.Enable(EV_MSC, misc);
    // ABS_X spans the whole int32 range and ABS_Y crosses zero, so both signed extremes pass
    // through the A: lines.
    device.EnableAxis(ABS_X, {INT32_MIN, INT32_MAX, 0, 0, 0});
    device.EnableAxis(ABS_Y, {-1, 0, 0, 0, 1});
    device.EnableAxis(ABS_PRESSURE, {0, 1, 0, 0, 0});
    // Every axis from ABS_MT_SLOT to ABS_MAX gets a range of minus to plus its own code, plus
    // extreme values in the last three fields, so each line is distinct.
    for (unsigned code = ABS_MT_SLOT; code <= ABS_MAX; ++code)
        device.EnableAxis(code, {-static_cast<std::int32_t>(code), static_cast<std::int32_t>(code),
                                 -3, INT32_MAX, INT32_MIN});
    return device;
}

TEST(EvemuWriteTest, DescribeReadsBackAsAnEqualDevice)
{
    const SInputDevice device = EveryCornerDevice();
    const std::string text = CEvemuRecording::Describe(device);
    SInputDevice read;
    std::vector<SInputEvent> events;
    std::string error;
    ASSERT_TRUE(CEvemuRecording::ReadText(text, "corners", read, events, error)) << error << "\n"
                                                                                 << text;
    ExpectSameDevice(device, read);
    EXPECT_TRUE(read.HasKey(KEY_MAX));
    EXPECT_TRUE(read.HasAbsolute(ABS_MT_TOOL_Y));
    EXPECT_TRUE(read.HasProperty(INPUT_PROP_MAX));
}

TEST(EvemuWriteTest, NamesThatALineCannotHoldAreWrittenReadably)
{
    struct SCase
    {
        std::string name;
        std::string readBack;
    };
    // Newlines and NUL bytes read back as spaces, leading blanks are dropped but a trailing space
    // is kept, an empty or newline-only name reads as "unnamed device", and a 1000-character name
    // survives whole.
    const SCase cases[] = {
        {"Pen\nwith a newline\n", "Pen with a newline "},
        {std::string("nul\0inside", 10), "nul inside"},
        {" \t leading blanks", "leading blanks"},
        {"", "unnamed device"},
        {"\n", "unnamed device"},
        {std::string(1000, 'x'), std::string(1000, 'x')},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE("name \"" + c.name + "\"");
        SInputDevice device;
        device.name = c.name;
        // One event type and one key are enough for the reader to accept the description; a device
        // with none is refused.
        device.types.set(EV_SYN);
        device.Enable(EV_KEY, BTN_0);
        SInputDevice read;
        std::vector<SInputEvent> events;
        std::string error;
        const std::string text = CEvemuRecording::Describe(device);
        ASSERT_TRUE(CEvemuRecording::ReadText(text, "names", read, events, error)) << error << "\n"
                                                                                   << text;
        EXPECT_EQ(read.name, c.readBack);
        EXPECT_TRUE(read.HasKey(BTN_0));
    }
}

// Each line gives seconds with exactly six digits of microseconds, type and code as four lowercase
// hex digits, and the value in signed decimal; for example, 2^40 + 7 microseconds is
// 1099511627783, written as 1099511.627783.
TEST(EvemuWriteTest, EventLinesReadBackAsTheEventsWritten)
{
    struct SCase
    {
        SInputEvent event;
        const char* line;
    };
    // Times count from the first event, which is at 0, so that the others read back unchanged.
    const SCase cases[] = {
        {{0, EV_KEY, BTN_TOUCH, 1}, "E: 0.000000 0001 014a 1\n"},
        {{5, EV_ABS, ABS_TILT_X, -64}, "E: 0.000005 0003 001a -64\n"},
        {{999999, EV_ABS, ABS_X, INT32_MAX}, "E: 0.999999 0003 0000 2147483647\n"},
        {{1000000, EV_MSC, MSC_SERIAL, -1}, "E: 1.000000 0004 0000 -1\n"},
        {{1500000, EV_ABS, ABS_Y, INT32_MIN}, "E: 1.500000 0003 0001 -2147483648\n"},
        {{(std::uint64_t{1} << 40) + 7, 0xffff, 0xffff, 0}, "E: 1099511.627783 ffff ffff 0\n"},
        {{UINT64_MAX, EV_SYN, SYN_REPORT, 0}, "E: 18446744073709.551615 0000 0000 0\n"},
    };
    SInputDevice device;
    device.name = "Events";
    device.types.set(EV_SYN);
    device.Enable(EV_KEY, BTN_TOUCH);
    std::vector<SInputEvent> written;
    // Each line is checked on its own first; then all the events go into one file and read back
    // equal, which holds only because the first is at 0.
    for (const SCase& c : cases)
    {
        std::string line;
        CEvemuRecording::AppendEvent(line, c.event);
        EXPECT_EQ(line, c.line);
        written.push_back(c.event);
    }
    CTempFolder folder;
    const std::string path = folder.File("events.evemu");
    WriteFile(path, Record(device, written));
    SInputDevice read;
    std::vector<SInputEvent> events;
    std::string error;
    ASSERT_TRUE(CEvemuRecording::Read(path, read, events, error)) << error;
    EXPECT_EQ(events, written);
}

TEST(EvemuReadTest, TimesCountFromTheFirstEventAndNeverGoBack)
{
    SInputDevice device;
    device.name = "Times";
    device.types.set(EV_SYN);
    device.Enable(EV_KEY, BTN_0);
    // The first event, at 1700000000.25 s, becomes 0; the third is stamped 1 ms before the second
    // and is held at the second's 5000 µs; the fourth is 2 s after the first. The comment line
    // between events is skipped.
    const std::string text = CEvemuRecording::Describe(device) +
                             "E: 1700000000.250000 0001 0100 1\n"
                             "# a comment between events\n"
                             "E: 1700000000.255000 0000 0000 0\n"
                             "E: 1700000000.254000 0001 0100 0\n"
                             "E: 1700000002.250000 0000 0000 0\n";
    SInputDevice read;
    std::vector<SInputEvent> events;
    std::string error;
    ASSERT_TRUE(CEvemuRecording::ReadText(text, "times", read, events, error)) << error;
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].micros, 0u);
    EXPECT_EQ(events[1].micros, 5000u);
    EXPECT_EQ(events[2].micros, 5000u) << "an event stamped earlier than the one before it";
    EXPECT_EQ(events[3].micros, 2000000u);
}

// ---------------------------------------------------------------------------------------------
// Refusing what is not a usable recording

/// The description of a small pen, with the given axis lines, for the broken inputs below.
std::string PenHeader(const std::string& axes = "A: 00 0 100 0 0 10\nA: 01 0 50 0 0 10\n")
{
    return "# EVEMU 1.3\n"
           "N: Broken Pen\n"
           "I: 0003 1d1f 0001 0100\n"
           "P: 01 00 00 00 00 00 00 00\n"
           "B: 00 0b 00 00 00 00 00 00 00\n"
           "B: 01 00 00 00 00 00 00 00 00\n" // line 6
           "B: 01 00 00 00 00 00 00 00 00\n"
           "B: 01 00 00 00 00 00 00 00 00\n"
           "B: 01 00 00 00 00 00 00 00 00\n"
           "B: 01 00 00 00 00 00 00 00 00\n"
           "B: 01 00 04 00 00 00 00 00 00\n" // line 11: BTN_TOUCH
           "B: 03 03 00 00 01 00 00 00 00\n" // ABS_X, ABS_Y, ABS_PRESSURE
           "A: 18 0 1023 0 0 0\n" +
           axes; // lines 14 and 15
}

TEST(EvemuReadTest, BrokenInputsAreRefusedNamingTheFile)
{
    struct SCase
    {
        const char* label;
        std::string text;
        std::string says;
    };
    const std::string frame = "E: 0.000000 0003 0000 5\nE: 0.000000 0000 0000 0\n"; // 16, 17
    const std::string notRecording = "not an event device recording";
    const SCase cases[] = {
        {"empty", "", notRecording},
        {"binary junk",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0\xff\xfe\n\x80\x81",
                     16),
         notRecording},
        {"text of another kind", "[settings]\nkey=value\n", notRecording},
        {"comments only", "# EVEMU 1.3\n# nothing else\n", notRecording},
        {"no N: line", "# EVEMU 1.3\nI: 0003 1d1f 0001 0100\nB: 01 00 00 00 00 00 00 00 01\n",
         notRecording},
        {"no I: line", "# EVEMU 1.3\nN: Pen\nB: 01 00 00 00 00 00 00 00 01\n", notRecording},
        {"empty name", "# EVEMU 1.3\nN: \nI: 0003 1d1f 0001 0100\n", notRecording},
        {"truncated B: line", "# EVEMU 1.3\nN: Pen\nI: 0003 1d1f 0001 0100\nB: 01 00 00 00\n",
         notRecording},
        {"B: line of an unknown type",
         "# EVEMU 1.3\nN: Pen\nI: 0003 1d1f 0001 0100\nB: 20 01 00 00 00 00 00 00 00\n",
         notRecording},
        {"A: line without its resolution", PenHeader("A: 00 0 100 0 0\nA: 01 0 50 0 0 10\n"),
         notRecording},
        {"no event types", "# EVEMU 1.3\nN: Pen\nI: 0003 1d1f 0001 0100\n", "no event types"},
        {"only empty bit masks",
         "# EVEMU 1.3\nN: Pen\nI: 0003 1d1f 0001 0100\nB: 00 0b 00 00 00 00 00 00 00\n"
         "B: 01 00 00 00 00 00 00 00 00\n",
         "no event types"},
        {"ABS_X without range", PenHeader("A: 00 0 0 0 0 10\nA: 01 0 50 0 0 10\n"),
         "axis ABS_X has no range (minimum 0, maximum 0)"},
        {"ABS_Y inverted", PenHeader("A: 00 0 100 0 0 10\nA: 01 50 -50 0 0 10\n"),
         "axis ABS_Y has no range (minimum 50, maximum -50)"},
        {"ABS_PRESSURE without range", PenHeader() + "A: 18 7 7 0 0 0\n",
         "axis ABS_PRESSURE has no range"},
        {"bad E: line", PenHeader() + frame + "E: 0.005000 0003 oops\n" + frame,
         "line 18 is not an event line (2 events read before it)"},
        {"E: line without value", PenHeader() + "E: 0.000000 0003 0000\n" + frame,
         "line 16 is not an event line (0 events read before it)"},
        {"bad last line without newline", PenHeader() + frame + "E: x",
         "line 18 is not an event line (2 events read before it)"},
        {"negative time", PenHeader() + frame + "E: -1.000000 0003 0000 5\n",
         "line 18: event time out of range"},
        {"microseconds out of range", PenHeader() + "E: 1.-5 0003 0000 5\n",
         "line 16: event time out of range"},
        {"seconds out of range", PenHeader() + "E: 18446744073710.000000 0003 0000 5\n",
         "line 16: event time out of range"},
    };
    CTempFolder folder;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        SInputDevice device;
        std::vector<SInputEvent> events;
        std::string error;
        EXPECT_FALSE(CEvemuRecording::ReadText(c.text, "memory.evemu", device, events, error));
        // rfind with position 0 tests whether the error starts with the name given to ReadText.
        EXPECT_EQ(error.rfind("memory.evemu: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;

        // The same file name is rewritten for each case, so every case is also read from disk and
        // must name the path in its error.
        const std::string path = folder.File("broken.evemu");
        WriteFile(path, c.text);
        error.clear();
        EXPECT_FALSE(CEvemuRecording::Read(path, device, events, error));
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(EvemuReadTest, FilesThatCannotBeRecordingsAreRefusedBeforeReading)
{
    CTempFolder folder;
    struct SCase
    {
        const char* label;
        std::function<std::string()> make;
        std::string says;
    };
    // Each case makes its path only when run, in the same temporary folder.
    const SCase cases[] = {
        {"missing file", [&] { return folder.File("missing.evemu"); }, "cannot open"},
        {"folder",
         [&]
         {
             std::filesystem::create_directory(folder.File("folder.evemu"));
             return folder.File("folder.evemu");
         },
         "not a regular file"},
        {"pipe without a writer, which must not be waited on",
         [&]
         {
             const std::string path = folder.File("pipe.evemu");
             // Opening a FIFO for reading blocks until a writer appears, so the reader must refuse
             // it by its type before opening it for reading.
             EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
             return path;
         },
         "not a regular file"},
        {"over 64 MiB",
         [&]
         {
             // A valid recording made huge by a sparse tail: refused by its size alone.
             const std::string path = folder.File("huge.evemu");
             WriteFile(path, PenHeader());
             // Extends the file with zero bytes to one byte past the limit, so only its size can
             // refuse it.
             std::filesystem::resize_file(path, CEvemuRecording::kMaxBytes + 1);
             return path;
         },
         "larger than 64 MiB"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        const std::string path = c.make();
        SInputDevice device;
        std::vector<SInputEvent> events;
        std::string error;
        EXPECT_FALSE(CEvemuRecording::Read(path, device, events, error));
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }

    std::string huge = PenHeader();
    // Text in memory has the same cap: padded with newlines to kMaxBytes + 1, it is refused with
    // exactly this message.
    huge.resize(CEvemuRecording::kMaxBytes + 1, '\n');
    SInputDevice device;
    std::vector<SInputEvent> events;
    std::string error;
    EXPECT_FALSE(CEvemuRecording::ReadText(huge, "huge text", device, events, error));
    EXPECT_EQ(error, "huge text: larger than 64 MiB; not read");
}

TEST(EvemuReadTest, RecordingsCutShortOrDamagedAnywhereNeverCrash)
{
    std::ifstream in(RecordingPath("pen-tablet.evemu"), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Over 2000 bytes guarantees that the places past 1400 exist and that every place is inside
    // the text.
    ASSERT_GT(whole.size(), 2000u);
    // Cut at and flip bytes of many places, densest in the description where most parsing is.
    std::vector<std::size_t> places;
    // Every 37 bytes up to 1400, then every 997 bytes to the end.
    for (std::size_t at = 0; at < 1400; at += 37)
        places.push_back(at);
    for (std::size_t at = 1400; at < whole.size(); at += 997)
        places.push_back(at);
    for (std::size_t at : places)
    {
        SCOPED_TRACE("at byte " + std::to_string(at));
        for (int damage = 0; damage < 2; ++damage)
        {
            // damage 0 cuts the text to its first at bytes (empty at 0); damage 1 keeps the whole
            // text and flips bits of byte at with XOR 0x5a.
            std::string text = whole.substr(0, damage == 0 ? at : whole.size());
            if (damage == 1)
                text[at] = static_cast<char>(text[at] ^ 0x5a);
            SInputDevice device;
            std::vector<SInputEvent> events;
            std::string error;
            // Either outcome is allowed, but a success must leave no message and a failure must
            // name the input.
            if (CEvemuRecording::ReadText(text, "damaged", device, events, error))
                EXPECT_TRUE(error.empty()) << error;
            else
                EXPECT_EQ(error.rfind("damaged: ", 0), 0u) << error;
        }
    }
}
} // namespace
