// Pop-up menus on recorded tablets: a button with the Pop-up Menu function starts the pop-up
// program, and the driver performs the entries it is asked to.
#include "driver/devices/CEvemuRecording.h"
#include "driver/devices/CVirtualRecorder.h"
#include "link/DriverProtocol.h"
#include "link/ECommand.h"
#include "tests/driver/DriverTestSupport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace
{
// Joins the recordings directory and a file name with a slash, so every recording path the tests
// use comes from the one directory fixed at build time.
std::string Recording(const std::string& name)
{
    return std::string(PENVIA_RECORDINGS_DIR) + "/" + name;
}

// Flag and path pairs that give tablet 0 the recorded pen tablet and pad; both SetUp methods
// append them after the --virtual-record option.
const std::vector<std::string> kRecordings = {"--device-recording", Recording("pen-tablet.evemu"),
                                              "--device-recording", Recording("pad.evemu")};

/// Entry 0 of tablet 0's first menu, and the menu itself.
const KeyPath kMenu{K(kParamTablet, 0), K(kParamPopup, 0)};
// Starts from kMenu, adds one kParamEntry key per index to go down through sub-menus, then the
// final key; Entry({1, 0}, kParamPerformEntry) is tablet 0, menu 0, entry 1, its entry 0, perform.
KeyPath Entry(std::initializer_list<std::uint32_t> indexes, std::uint16_t last)
{
    KeyPath path = kMenu;
    for (std::uint32_t index : indexes)
        path.push_back(K(kParamEntry, index));
    path.push_back(K(last));
    return path;
}

/// The driver with the recorded tablet (tablet 0), its virtual devices written as recordings.
class PopupMenuDriverTest : public DriverProcessTest
{
protected:
    // --virtual-record makes the driver write each virtual device's output as a recording under
    // mOut, which Events reads back.
    void SetUp() override
    {
        std::vector<std::string> extra{"--virtual-record", mOut.Path()};
        extra.insert(extra.end(), kRecordings.begin(), kRecordings.end());
        StartDriver(extra);
    }
    /// Gives tablet 0 a menu for all applications with these entries, as an import.
    void SetEntries(const nlohmann::json& entries)
    {
        // Exports the whole preferences document and replaces only its "popup-menus" part, so the
        // import keeps every other setting as the driver had it.
        std::string out, err;
        ASSERT_EQ(Ctl({"export"}, out, &err), 0) << err;
        nlohmann::json document = nlohmann::json::parse(out);
        document["popup-menus"] = {
            {"tablet:0", {{{"application", 0}, {"entries", entries}}}}};
        const std::string file = mFolder.File("menus.json");
        std::ofstream(file) << document.dump();
        ASSERT_EQ(Ctl({"import", file}, out, &err), 0) << err;
    }
    // Rereads the device's recording each time, so it returns every event since the driver
    // started, not just the newest; tests compare sizes or counts for that reason. If the read
    // fails the test is marked failed and the vector is empty.
    std::vector<SInputEvent> Events(EVirtualDevice device)
    {
        SInputDevice described;
        std::vector<SInputEvent> events;
        std::string error;
        EXPECT_TRUE(CEvemuRecording::Read(CVirtualRecorder::PathOf(mOut.Path(), device),
                                          described, events, error))
            << error;
        return events;
    }
    void Play()
    {
        std::string out, err;
        ASSERT_EQ(Ctl({"play", Recording("pen-tablet.evemu")}, out, &err), 0) << err;
    }
    CTempFolder mOut;
};

TEST_F(PopupMenuDriverTest, PerformsTheEntryAtItsPathAndRefusesWhatIsNoEntry)
{
    // Entry 0 is a keystroke entry; entry 1 has kind 7 and holds its own "entries", so it is a
    // sub-menu reached by Entry({1, 0}, ...).
    SetEntries({{{"kind", 0}, {"title", "Copy"}, {"keys", "ctrl+#8:c"}},
                {{"kind", 7}, {"entries", {{{"kind", 0}, {"keys", "#6:z"}}}}}});
    // The one-byte value is used only by the "with data" case, which must be refused as malformed.
    std::vector<std::uint8_t> none, one(1);
    // A keystroke entry, at the top and in a sub-menu: every key pressed and let go.
    ASSERT_EQ(Send(kCmdSet, Entry({0}, kParamPerformEntry), none), kNoErr);
    ASSERT_EQ(Send(kCmdSet, Entry({1, 0}, kParamPerformEntry), none), kNoErr);
    std::vector<std::pair<std::uint16_t, std::int32_t>> keys;
    for (const SInputEvent& event : Events(EVirtualDevice::kKeyboard))
        if (event.type == EV_KEY)
            keys.emplace_back(event.code, event.value);
    EXPECT_EQ(keys, (std::vector<std::pair<std::uint16_t, std::int32_t>>{
                        {KEY_LEFTCTRL, 1}, {KEY_C, 1}, {KEY_C, 0}, {KEY_LEFTCTRL, 0},
                        {KEY_Z, 1}, {KEY_Z, 0}}));

    std::vector<std::uint8_t> title(256);
    // Reading key 189 of an entry that does not exist gives the error the driver uses for a
    // missing entry; it is kept and expected again below, so the test checks that performing
    // agrees with reading without fixing the code's value.
    const OSErr16 noEntry = Send(kCmdGet, Entry({5}, 189), title);
    ASSERT_NE(noEntry, kNoErr);
    struct SCase
    {
        const char* what;
        ECommand command;
        KeyPath path;
        std::vector<std::uint8_t> value;
        OSErr16 result;
    };
    const SCase cases[] = {
        {"the menu itself", kCmdSet, {K(kParamTablet, 0), K(kParamPopup, 0), K(kParamPerformEntry)},
         none, kErrNotFound},
        {"an entry that is not there", kCmdSet, Entry({5}, kParamPerformEntry), none, noEntry},
        {"a tablet that is not there", kCmdSet,
         {K(kParamTablet, 9), K(kParamPopup, 0), K(kParamEntry, 0), K(kParamPerformEntry)}, none,
         noEntry},
        {"with data", kCmdSet, Entry({0}, kParamPerformEntry), one, kErrMalformed},
        {"a read", kCmdGet, Entry({0}, kParamPerformEntry), none, kErrNotSupported},
    };
    // Counted before the refused requests, so an equal count afterwards shows that none of them
    // typed a key.
    const std::size_t typed = Events(EVirtualDevice::kKeyboard).size();
    for (const SCase& test : cases)
    {
        std::vector<std::uint8_t> value = test.value;
        EXPECT_EQ(Send(test.command, test.path, value), test.result) << test.what;
    }
    EXPECT_EQ(Events(EVirtualDevice::kKeyboard).size(), typed) << "nothing was typed";
}

TEST_F(PopupMenuDriverTest, MouseModeAndPenModeEntriesSwitchHowThePenMoves)
{
    SetEntries({{{"kind", 3}}, {{"kind", 2}}});
    // Counts REL_X and REL_Y events over the whole mouse recording; because the recording only
    // grows, an unchanged count after the second Play means the pen made no relative motion.
    auto relative = [&]
    {
        std::size_t moves = 0;
        for (const SInputEvent& event : Events(EVirtualDevice::kMouse))
            moves += event.type == EV_REL && (event.code == REL_X || event.code == REL_Y) ? 1 : 0;
        return moves;
    };
    std::vector<std::uint8_t> none;
    ASSERT_EQ(Send(kCmdSet, Entry({0}, kParamPerformEntry), none), kNoErr);
    Play();
    const std::size_t inMouseMode = relative();
    EXPECT_GT(inMouseMode, 0U) << "the pen moves the pointer relatively";
    ASSERT_EQ(Send(kCmdSet, Entry({1}, kParamPerformEntry), none), kNoErr);
    Play();
    EXPECT_EQ(relative(), inMouseMode) << "back in pen mode, the mouse does not move";
}

// This profile gives no recorded devices, so the request is refused as not supported even though
// the path has the same shape as in the tests above.
TEST_F(DriverProcessTest, PerformingOnATabletWithoutDevicesIsRefused)
{
    RestartDriver({"--profile", PENVIA_SOURCE_DIR "/driver/profiles/five-buttons-ring.json"});
    std::vector<std::uint8_t> none;
    EXPECT_EQ(Send(kCmdSet, Entry({0}, kParamPerformEntry), none), kErrNotSupported);
}

// ---------------------------------------------------------------------------------------------
// The Pop-up Menu function: a copy of the driver with a stand-in pop-up program beside it,
// which writes its process and arguments and stays until the test lets it go.

class PopupProgramTest : public PopupMenuDriverTest
{
protected:
    // Replaces the parent's SetUp rather than calling it: the driver binary is copied into mBin
    // next to a shell script that appends its process id and arguments to the started file, then
    // polls every 0.02 s until the release file exists.
    void SetUp() override
    {
        namespace fs = std::filesystem;
        const std::string driver = mBin.File("tabletdriverd");
        fs::copy_file(CTabletDriverProcess::DriverPath(), driver);
        const std::string popup = mBin.File("penvia-popup");
        std::ofstream(popup) << "#!/bin/sh\necho \"$$ $*\" >> '" << Started()
                             << "'\nwhile [ ! -e '" << Release()
                             << "' ]; do sleep 0.02; done\n";
        // owner_all includes execute permission, which the driver needs to run the script.
        fs::permissions(popup, fs::perms::owner_all);
        std::vector<std::string> extra{"--virtual-record", mOut.Path()};
        extra.insert(extra.end(), kRecordings.begin(), kRecordings.end());
        ASSERT_TRUE(mDriver.Start(mEnv.PortDirectory(), PrefsPath(), extra, driver))
            << mDriver.Log();
        std::string out, err;
        ASSERT_EQ(Ctl({"set", "pen", "side-switch-1", "13"}, out, &err), 0) << err;
    }
    std::string Started() const { return mBin.File("started"); }
    std::string Release() const { return mBin.File("release"); }
    // Polls up to 1000 times, 10 ms apart, rereading the whole file each time; when time runs out
    // it returns whatever lines it has, so callers check the size.
    std::vector<std::string> StartedLines(std::size_t atLeast)
    {
        std::vector<std::string> lines;
        for (int wait = 0; wait < 1000; ++wait)
        {
            lines.clear();
            std::ifstream in(Started());
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            if (lines.size() >= atLeast)
                break;
            ::usleep(10000);
        }
        return lines;
    }
    static bool Ended(pid_t pid)
    {
        // Ended but not reaped: the driver reaps it at the next press.
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The state letter follows ") " after the command name; searching from the last ')' keeps
        // a ')' inside the name from misleading it. A missing file leaves the line empty, which
        // counts as ended.
        const std::size_t close = line.rfind(')');
        return close == std::string::npos || line.substr(close + 2, 1) == "Z";
    }
    CTempFolder mBin;
};

TEST_F(PopupProgramTest, APressStartsThePopupProgramAndNoSecondWhileItIsOpen)
{
    // The recorded stroke presses the lower side switch once.
    Play();
    std::vector<std::string> lines = StartedLines(1);
    ASSERT_EQ(lines.size(), 1U);
    const pid_t first = std::stoi(lines[0]);
    // The line is "pid args": std::stoi stops at the space, and everything after the first space
    // is the argument list.
    const std::string args = lines[0].substr(lines[0].find(' ') + 1);
    // rfind with position 0 is a starts-with test.
    EXPECT_EQ(args.rfind("--port-dir " + mEnv.PortDirectory() + " --port ", 0), 0U) << args;
    EXPECT_EQ(args.substr(args.size() - 4), " 0 0") << "tablet 0, all applications: " << args;

    // A second press while the first program is still waiting should only be logged; the started
    // file must still have one line.
    Play();
    for (int wait = 0; wait < 1000 && mDriver.Log().find("still open") == std::string::npos;
         ++wait)
        ::usleep(10000);
    EXPECT_NE(mDriver.Log().find("still open"), std::string::npos) << mDriver.Log();
    EXPECT_EQ(StartedLines(1).size(), 1U);

    // Creating the release file ends the script's loop, letting the first program exit.
    std::ofstream(Release()) << "";
    for (int wait = 0; wait < 1000 && !Ended(first); ++wait)
        ::usleep(10000);
    ASSERT_TRUE(Ended(first));
    // After the exit, a press both starts a second program and reaps the first, so its /proc entry
    // is gone.
    Play();
    lines = StartedLines(2);
    ASSERT_EQ(lines.size(), 2U) << "a press after the menu closed shows it again";
    EXPECT_TRUE(std::filesystem::exists("/proc/" + std::to_string(first)) == false)
        << "the program that ended was reaped";
}
} // namespace
