// The layers that touch the kernel: udev, event devices, uinput, and the word on permissions.
#include "driver/devices/CEvdevDevice.h"
#include "driver/devices/CUdevTablets.h"
#include "driver/devices/CUinputDevices.h"
#include "driver/devices/UDeviceAccess.h"
#include "tests/support/CTempFolder.h"

#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <poll.h>
#include <regex>
#include <sstream>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace
{
// The uinput node. When it is absent, the virtual-device fixture skips, and Advice is expected to
// suggest loading the module only for ENOENT on this node.
constexpr const char* kUinput = "/dev/uinput";
// Whether this folder exists decides whether the udev tests run or skip. When it is missing, its
// name must appear in the error from CUdevTablets::Create.
constexpr const char* kUdevRuntime = "/run/udev";

// F_OK tests existence only, not whether the test may open the file.
bool Exists(const char* path)
{
    return ::access(path, F_OK) == 0;
}

// ---------------------------------------------------------------------------------------------
// The advice on a device file that cannot be opened.

TEST(DeviceAccess, AdviceNamesTheFileTheErrorAndTheRemedyForRefusalOnly)
{
    // One error on one node, with the substrings the advice must contain and the substrings it
    // must not.
    struct SCase
    {
        const char* node;
        int error;
        std::vector<const char*> says;
        std::vector<const char*> saysNot;
    };
    // All these remedy parts must appear for a refusal (EACCES or EPERM) and none of them for any
    // other error, as the last loop checks.
    const std::vector<const char*> remedy = {"70-tabletdriver.rules", "udevadm trigger",
                                             "usermod -aG tabletdriver", "log in again"};
    // Besides the node, each advice must carry the system's text for its error number. Only ENOENT
    // on the uinput node may mention modprobe, so neither a missing event node nor a refused
    // uinput may.
    const SCase cases[] = {
        {"/dev/input/event7", EACCES, {"/dev/input/event7", "Permission denied"}, {}},
        {kUinput, EPERM, {kUinput, "Operation not permitted"}, {"modprobe"}},
        {"/dev/input/event7",
         ENOENT,
         {"/dev/input/event7", "No such file or directory"},
         {"modprobe"}},
        {kUinput, ENOENT, {kUinput, "No such file or directory", "modprobe uinput"}, {}},
        {"/dev/input/event3", EIO, {"/dev/input/event3", "Input/output error"}, {}},
    };
    for (const SCase& test : cases)
    {
        // Advice is a function of node and error number alone: nothing is opened.
        const std::string advice = UDeviceAccess::Advice(test.node, test.error);
        SCOPED_TRACE(advice);
        const bool refused = test.error == EACCES || test.error == EPERM;
        for (const char* part : test.says)
            EXPECT_NE(advice.find(part), std::string::npos) << part;
        for (const char* part : test.saysNot)
            EXPECT_EQ(advice.find(part), std::string::npos) << part;
        // Comparing the found flag with refused checks both directions at once: present when
        // refused, absent otherwise.
        for (const char* part : remedy)
            EXPECT_EQ(advice.find(part) != std::string::npos, refused) << part;
    }
}

// ---------------------------------------------------------------------------------------------
// Which event nodes make one physical tablet.

TEST(RealDevicesGroup, EventNodesOfOnePhysicalTabletShareOneGroup)
{
    // Sysfs paths built as strings only; GroupOf gets the parent chains below and reads nothing
    // from the system.
    const std::string usb = "/sys/devices/pci0000:00/0000:00:14.0/usb1";
    const std::string bt = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-9/1-9:1.0/bluetooth/hci0";
    const std::string i2c = "/sys/devices/platform/i2c-host.1/i2c-1";
    const std::string uhid = "/sys/devices/virtual/misc/uhid";
    struct SCase
    {
        const char* what;
        std::vector<SDeviceLink> parents; // nearest first
        std::string group;
    };
    // The expected group for each case. For USB it is the nearest usb_device, never the interface
    // or the root hub, so pen and pad on 1-2:1.0 and 1-2:1.1 both give usb1/1-2. Bluetooth gives
    // the link, not the shared adapter. The others give the i2c node, the hid node under uhid, the
    // serio node, the input node itself when nothing is above it, and an empty string when there
    // are no parents.
    const SCase cases[] = {
        // Pen and pad on two interfaces of one USB device: the device, never the interface.
        {"usb pen",
         {{"input", "", usb + "/1-2/1-2:1.0/0003:1234:5678.0001/input/input5"},
          {"hid", "", usb + "/1-2/1-2:1.0/0003:1234:5678.0001"},
          {"usb", "usb_interface", usb + "/1-2/1-2:1.0"},
          {"usb", "usb_device", usb + "/1-2"},
          {"usb", "usb_device", usb}},
         usb + "/1-2"},
        {"usb pad",
         {{"input", "", usb + "/1-2/1-2:1.1/0003:1234:5678.0002/input/input6"},
          {"hid", "", usb + "/1-2/1-2:1.1/0003:1234:5678.0002"},
          {"usb", "usb_interface", usb + "/1-2/1-2:1.1"},
          {"usb", "usb_device", usb + "/1-2"},
          {"usb", "usb_device", usb}},
         usb + "/1-2"},
        // Over Bluetooth the USB adapter is shared by every device: the connection is the tablet.
        {"bluetooth",
         {{"input", "", bt + "/hci0:256/0005:1234:5678.0003/input/input7"},
          {"hid", "", bt + "/hci0:256/0005:1234:5678.0003"},
          {"bluetooth", "link", bt + "/hci0:256"},
          {"bluetooth", "host", bt},
          {"usb", "usb_interface", usb + "/1-9/1-9:1.0"},
          {"usb", "usb_device", usb + "/1-9"}},
         bt + "/hci0:256"},
        // A device that a USB driver serves without HID: the USB device too.
        {"usb without hid",
         {{"input", "", usb + "/1-3/1-3:1.0/input/input12"},
          {"usb", "usb_interface", usb + "/1-3/1-3:1.0"},
          {"usb", "usb_device", usb + "/1-3"},
          {"usb", "usb_device", usb}},
         usb + "/1-3"},
        {"i2c",
         {{"input", "", i2c + "/i2c-PNP0C50:00/0018:1234:5678.0004/input/input8"},
          {"hid", "", i2c + "/i2c-PNP0C50:00/0018:1234:5678.0004"},
          {"i2c", "", i2c + "/i2c-PNP0C50:00"},
          {"", "", i2c}},
         i2c + "/i2c-PNP0C50:00"},
        // Every user-space HID device hangs below one misc device: each is its own tablet.
        {"uhid",
         {{"input", "", uhid + "/0005:1234:5678.0005/input/input9"},
          {"hid", "", uhid + "/0005:1234:5678.0005"},
          {"misc", "", uhid}},
         uhid + "/0005:1234:5678.0005"},
        {"serial",
         {{"input", "", "/sys/devices/platform/serial8250/serio0/input/input10"},
          {"serio", "", "/sys/devices/platform/serial8250/serio0"},
          {"platform", "", "/sys/devices/platform/serial8250"}},
         "/sys/devices/platform/serial8250/serio0"},
        {"uinput",
         {{"input", "", "/sys/devices/virtual/input/input11"}},
         "/sys/devices/virtual/input/input11"},
        {"no parents", {}, ""},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        // GroupOf is static and works on the listed links alone.
        EXPECT_EQ(CUdevTablets::GroupOf(test.parents), test.group);
    }
}

// ---------------------------------------------------------------------------------------------
// The udev rule that comes with the driver.

TEST(RealDevicesRule, EveryLineIsUdevSyntaxAndBothWaysCoverTabletsPadsAndUinput)
{
    // PENVIA_SOURCE_DIR is joined to the path by string-literal concatenation, so the test reads
    // the rule file from the source tree.
    std::ifstream file(PENVIA_SOURCE_DIR "/driver/udev/70-tabletdriver.rules");
    ASSERT_TRUE(file) << "the rule file is missing";
    // Matches one comma-separated pair whole: group 1 is the key with an optional {name}, group 3
    // the operator and group 4 the quoted value. ENV{ID_INPUT_TABLET}=="1" gives key
    // ENV{ID_INPUT_TABLET}, operator == and value 1. A value cannot hold a quote or, since lines
    // are split on commas first, a comma.
    const std::regex pair(
        R"re(\s*([A-Z_]+(\{[A-Za-z_0-9]+\})?)\s*(==|!=|\+=|-=|:=|=)\s*"([^"]*)"\s*)re");
    // Per way of access (uaccess, group), the lines it has: key and value of each pair.
    std::map<std::string, std::vector<std::map<std::string, std::string>>> ways;
    std::string line;
    while (std::getline(file, line))
    {
        SCOPED_TRACE(line);
        // A line starting with #SUBSYSTEM is the commented-out group alternative. It loses its #
        // and is parsed like any rule; every other comment line and every empty line is skipped.
        const bool alternative = line.rfind("#SUBSYSTEM", 0) == 0;
        if (alternative)
            line.erase(0, 1);
        else if (line.empty() || line[0] == '#')
            continue;
        // Keyed by key and operator together, so TAG+= and a TAG== would stay apart; a repeated
        // key and operator keeps its last value.
        std::map<std::string, std::string> pairs;
        std::stringstream parts(line);
        for (std::string part; std::getline(parts, part, ',');)
        {
            std::smatch match;
            // ASSERT ends the whole test at the first pair that does not parse.
            ASSERT_TRUE(std::regex_match(part, match, pair)) << "not KEY op \"value\": " << part;
            pairs[match[1].str() + match[3].str()] = match[4];
        }
        ways[alternative ? "group" : "uaccess"].push_back(pairs);
    }
    // A missing key reads as (none), which fails the comparisons below with a readable value.
    const auto value = [](const std::map<std::string, std::string>& pairs, const char* key)
    {
        const auto found = pairs.find(key);
        return found == pairs.end() ? std::string("(none)") : found->second;
    };
    for (const std::string way : {"uaccess", "group"})
    {
        SCOPED_TRACE(way);
        // operator[] makes an empty list for a way the file lacks, and the size check below then
        // reports it.
        const auto& lines = ways[way];
        // Exactly three lines per way, in file order: tablets, pads, then uinput. The ASSERT also
        // guards the indexing that follows.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(value(lines[0], "ENV{ID_INPUT_TABLET}=="), "1");
        EXPECT_EQ(value(lines[1], "ENV{ID_INPUT_TABLET_PAD}=="), "1");
        EXPECT_EQ(value(lines[2], "KERNEL=="), "uinput");
        for (const auto& pairs : lines)
        {
            // Every line of a way must grant access, not just one: a uaccess tag, or group
            // tabletdriver with mode 0660. The group and mode are compared as one string so both
            // show in a failure.
            if (way == "uaccess")
                EXPECT_EQ(value(pairs, "TAG+="), "uaccess");
            else
                EXPECT_EQ(value(pairs, "GROUP=") + " " + value(pairs, "MODE="),
                          "tabletdriver 0660");
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Event devices and udev.

TEST(RealDevices, OpeningWhatIsNoEventDeviceSaysWhichFileAndWhy)
{
    CTempFolder folder;
    const std::string plain = folder.File("plain");
    std::ofstream(plain) << "not an event device\n";
    // A path that does not exist, a regular file, and /dev/null, a device node that is no event
    // device. Each must fail with the node and the reason in the error.
    const struct
    {
        std::string node;
        const char* why;
    } cases[] = {
        {folder.File("event99"), "No such file or directory"},
        {plain, "not an event device"},
        {"/dev/null", "not an event device"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.node);
        std::string error;
        EXPECT_EQ(CEvdevDevice::Open(test.node, error), nullptr);
        EXPECT_NE(error.find(test.node), std::string::npos) << error;
        EXPECT_NE(error.find(test.why), std::string::npos) << error;
    }
}

// Runs against the live system: with no tablet plugged in, the enumeration is empty and the loop
// checks nothing.
TEST(RealDevices, UdevListsOnlyTheEventNodesOfTablets)
{
    std::string error;
    const auto tablets = CUdevTablets::Create(error);
    // Without the udev runtime folder, Create must fail and name that folder; the test then skips
    // instead of enumerating.
    if (!Exists(kUdevRuntime))
    {
        EXPECT_EQ(tablets, nullptr);
        EXPECT_NE(error.find(kUdevRuntime), std::string::npos) << error;
        GTEST_SKIP() << "udev does not run here (no /run/udev): nothing to enumerate";
    }
    ASSERT_NE(tablets, nullptr) << error;
    EXPECT_GE(tablets->MonitorFd(), 0);
    // Every notice from enumeration must be an addition, on an event node, grouped by a sysfs
    // path.
    for (const STabletNotice& notice : tablets->Enumerate())
    {
        SCOPED_TRACE(notice.node);
        EXPECT_TRUE(notice.added);
        EXPECT_EQ(notice.node.rfind("/dev/input/event", 0), 0u);
        EXPECT_EQ(notice.group.rfind("/sys/", 0), 0u) << notice.group;
    }
}

// ---------------------------------------------------------------------------------------------
// The virtual devices, read back through the event devices the kernel makes of them.

class RealDevicesUinput : public ::testing::Test
{
protected:
    // A skip here also skips the test body. The three descriptions are filled in place through
    // their EVirtualDevice index, then opened together.
    void SetUp() override
    {
        if (!Exists(kUinput))
            GTEST_SKIP() << "no /dev/uinput here: virtual devices cannot be made";
        SInputDevice& pen = mDescriptions[static_cast<int>(EVirtualDevice::kPen)];
        pen.name = "tabletdriver test pen";
        pen.bus = BUS_VIRTUAL;
        pen.vendor = 0x1234;
        pen.product = 0x5678;
        pen.version = 3;
        pen.properties.set(INPUT_PROP_DIRECT);
        for (unsigned key : {BTN_TOOL_PEN, BTN_TOOL_RUBBER, BTN_TOUCH, BTN_STYLUS, BTN_STYLUS2})
            pen.Enable(EV_KEY, key);
        // The third value, 4, is the fuzz that the dropped-events test steps over with steps of
        // twice that.
        pen.EnableAxis(ABS_X, {0, 44704, 4, 0, 200});
        pen.EnableAxis(ABS_Y, {0, 27940, 4, 0, 200});
        pen.EnableAxis(ABS_PRESSURE, {0, 8191, 0, 0, 0});
        pen.EnableAxis(ABS_TILT_X, {-64, 63, 0, 0, 57});
        pen.EnableAxis(ABS_TILT_Y, {-64, 63, 0, 0, 57});
        // Enables the serial event that the test frame begins with.
        pen.Enable(EV_MSC, MSC_SERIAL);
        SInputDevice& mouse = mDescriptions[static_cast<int>(EVirtualDevice::kMouse)];
        mouse.name = "tabletdriver test mouse";
        mouse.bus = BUS_VIRTUAL;
        for (unsigned key : {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE, BTN_EXTRA})
            mouse.Enable(EV_KEY, key);
        for (unsigned axis : {REL_X, REL_Y, REL_WHEEL, REL_HWHEEL})
            mouse.Enable(EV_REL, axis);
        SInputDevice& keyboard = mDescriptions[static_cast<int>(EVirtualDevice::kKeyboard)];
        keyboard.name = "tabletdriver test keyboard";
        keyboard.bus = BUS_VIRTUAL;
        // Every key code from KEY_ESC through KEY_MICMUTE, taken as a contiguous range.
        for (unsigned key = KEY_ESC; key <= KEY_MICMUTE; ++key)
            keyboard.Enable(EV_KEY, key);
        keyboard.Enable(EV_MSC, MSC_SCAN);
        std::string error;
        // An ASSERT in SetUp stops the test before its body runs when the devices cannot be made.
        ASSERT_TRUE(mDevices->Open(mDescriptions, error)) << error;
    }

    // Uses EXPECT rather than ASSERT because a fatal assertion needs a void function; callers then
    // ASSERT on the result.
    std::unique_ptr<CEvdevDevice> OpenEventDevice(EVirtualDevice device)
    {
        std::string error;
        auto opened = CEvdevDevice::Open(mDevices->Node(device), error);
        EXPECT_NE(opened, nullptr) << error;
        return opened;
    }

    void Emit(EVirtualDevice device, std::initializer_list<SInputEvent> events)
    {
        for (const SInputEvent& event : events)
            mDevices->Emit(device, event);
    }

    // Indexed by EVirtualDevice cast to int; it has kVirtualDeviceCount entries.
    SInputDevice mDescriptions[kVirtualDeviceCount];
    // Held by pointer so a test can destroy the virtual devices with reset and make new ones.
    std::unique_ptr<CUinputDevices> mDevices = std::make_unique<CUinputDevices>();
};

// The leading field is the timestamp, which the read-back test zeroes, so expected events carry 0
// there.
SInputEvent Event(std::uint16_t type, std::uint16_t code, std::int32_t value)
{
    return {0, type, code, value};
}
// Ends a frame; it is also expected as the last event read after drops.
const SInputEvent kReport = Event(EV_SYN, SYN_REPORT, 0);

TEST_F(RealDevicesUinput, TheKernelSeesEachDeviceAsDescribedAndAFrameComesBackWhole)
{
    for (int index = 0; index < kVirtualDeviceCount; ++index)
    {
        const auto which = static_cast<EVirtualDevice>(index);
        const SInputDevice& wanted = mDescriptions[index];
        SCOPED_TRACE(wanted.name);
        const auto device = OpenEventDevice(which);
        ASSERT_NE(device, nullptr);
        const SInputDevice& seen = device->Description();
        EXPECT_EQ(seen.node, mDevices->Node(which));
        EXPECT_EQ(seen.name, wanted.name);
        EXPECT_EQ(std::tie(seen.bus, seen.vendor, seen.product, seen.version),
                  std::tie(wanted.bus, wanted.vendor, wanted.product, wanted.version));
        EXPECT_EQ(seen.properties, wanted.properties);
        // A subset check: every wanted event type must be seen, and extra type bits on the
        // kernel's side pass.
        EXPECT_EQ(seen.types & wanted.types, wanted.types);
        EXPECT_EQ(seen.keys, wanted.keys);
        EXPECT_EQ(seen.relative, wanted.relative);
        EXPECT_EQ(seen.absolute, wanted.absolute);
        EXPECT_EQ(seen.misc, wanted.misc);
        // Only the axes the description enables are compared.
        for (unsigned axis = 0; axis < ABS_CNT; ++axis)
        {
            if (wanted.HasAbsolute(axis))
            {
                EXPECT_EQ(seen.Axis(axis), wanted.Axis(axis)) << "axis " << axis;
            }
        }
    }

    const auto pen = OpenEventDevice(EVirtualDevice::kPen);
    ASSERT_NE(pen, nullptr);
    std::string error;
    // The grab must succeed before the frame is emitted.
    ASSERT_TRUE(pen->Grab(error)) << error;
    const std::vector<SInputEvent> frame = {
        Event(EV_MSC, MSC_SERIAL, 7),      Event(EV_KEY, BTN_TOOL_PEN, 1),
        Event(EV_ABS, ABS_X, 1000),        Event(EV_ABS, ABS_Y, 2000),
        Event(EV_ABS, ABS_PRESSURE, 4000), Event(EV_ABS, ABS_TILT_X, -20),
        Event(EV_KEY, BTN_TOUCH, 1),       kReport,
    };
    for (const SInputEvent& event : frame)
        mDevices->Emit(EVirtualDevice::kPen, event);
    std::vector<SInputEvent> read;
    ASSERT_TRUE(pen->ReadAvailable(read));
    // Timestamps come from the kernel and cannot match, so they are zeroed. The comparison then
    // covers type, code and value of the whole frame, in order.
    for (SInputEvent& event : read)
        event.micros = 0;
    EXPECT_EQ(read, frame);
}

TEST_F(RealDevicesUinput, AfterTheKernelDropsEventsTheStateComesBackWhole)
{
    const auto pen = OpenEventDevice(EVirtualDevice::kPen);
    ASSERT_NE(pen, nullptr);
    // Far more than an event device's buffer holds, with a button pressed early on: its press
    // is among the events the kernel drops.
    // Steps of twice the axis's fuzz, or the kernel would smooth them.
    constexpr int kFrames = 5000;
    constexpr int kStep = 8;
    Emit(EVirtualDevice::kPen, {Event(EV_KEY, BTN_TOOL_PEN, 1), kReport});
    for (int frame = 1; frame <= kFrames; ++frame)
    {
        mDevices->Emit(EVirtualDevice::kPen, Event(EV_ABS, ABS_X, frame * kStep));
        // The stylus press, the pen leaving at frame 20 and the rubber arriving at frame 21 all
        // come early. Their events are among those the kernel drops, so they can only come back
        // through the restored state.
        if (frame == 10)
            mDevices->Emit(EVirtualDevice::kPen, Event(EV_KEY, BTN_STYLUS, 1));
        if (frame == 20)
            mDevices->Emit(EVirtualDevice::kPen, Event(EV_KEY, BTN_TOOL_PEN, 0));
        if (frame == 21)
            mDevices->Emit(EVirtualDevice::kPen, Event(EV_KEY, BTN_TOOL_RUBBER, 1));
        mDevices->Emit(EVirtualDevice::kPen, kReport);
    }
    std::vector<SInputEvent> read;
    ASSERT_TRUE(pen->ReadAvailable(read));
    // Fewer than two events per frame read back proves that something was dropped; without a drop
    // the test would prove nothing.
    ASSERT_LT(read.size(), std::size_t{2 * kFrames}) << "the kernel dropped nothing";
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(read.back(), kReport);
    // Keeps the last value seen for each type and code, so later events override earlier ones.
    std::map<std::pair<int, int>, int> state;
    for (const SInputEvent& event : read)
    {
        // The reader must not pass on the drop marker; what follows the drop has to be the rebuilt
        // state.
        EXPECT_FALSE(event.type == EV_SYN && event.code == SYN_DROPPED);
        state[{event.type, event.code}] = event.value;
    }
    // state[] yields 0 for a key never read, so the pen check below also passes if no event for
    // that key comes back at all.
    EXPECT_EQ((state[{EV_KEY, BTN_STYLUS}]), 1);
    EXPECT_EQ((state[{EV_KEY, BTN_TOOL_PEN}]), 0);
    EXPECT_EQ((state[{EV_KEY, BTN_TOOL_RUBBER}]), 1);
    // The last frame's X is 5000 * 8 = 40000, inside the axis maximum of 44704.
    EXPECT_EQ((state[{EV_ABS, ABS_X}]), kFrames * kStep);
}

/// Waits for the monitor's notices until one is of node, and returns it.
STabletNotice AwaitNotice(CUdevTablets& tablets, const std::string& node, bool added)
{
    // A bound that only keeps a broken udev from hanging the test.
    for (int wait = 0; wait < 100; ++wait)
    {
        pollfd ready{tablets.MonitorFd(), POLLIN, 0};
        // Waits up to 100 ms; a timeout still goes on to read, while an error ends the wait. The
        // 100 rounds bound the whole wait near ten seconds.
        if (::poll(&ready, 1, 100) < 0)
            break;
        // Notices for other nodes, or in the other direction, are read and discarded.
        for (const STabletNotice& notice : tablets.ReadNotices())
            if (notice.node == node && notice.added == added)
                return notice;
    }
    // A non-fatal failure. The empty notice returned has an empty group, so the caller's
    // comparison fails as well.
    ADD_FAILURE() << "udev told nothing of " << node << (added ? " coming" : " going");
    return {};
}

TEST_F(RealDevicesUinput, UdevTellsAVirtualPenComingAndGoingWithOneGroup)
{
    if (!Exists(kUdevRuntime))
        GTEST_SKIP() << "udev does not run here (no /run/udev): no plugging to follow";
    // Devices made before the monitor listens would be told in its first notices: start anew.
    mDevices.reset();
    std::string error;
    auto tablets = CUdevTablets::Create(error);
    ASSERT_NE(tablets, nullptr) << error;
    // Enumerates once and discards the result, before any new device is made.
    tablets->Enumerate();
    // Made only after the monitor listens, so their arrival comes as a notice.
    mDevices = std::make_unique<CUinputDevices>();
    ASSERT_TRUE(mDevices->Open(mDescriptions, error)) << error;
    const std::string node = mDevices->Node(EVirtualDevice::kPen);
    // A uinput device has no parent device: it is a tablet of its own.
    const std::string group = mDevices->SysPath(EVirtualDevice::kPen);
    EXPECT_EQ(AwaitNotice(*tablets, node, true).group, group);
    // Destroying the devices must bring a removal notice with the same group.
    mDevices.reset();
    EXPECT_EQ(AwaitNotice(*tablets, node, false).group, group);
}
} // namespace
