// The desktop's screens: read from a real X server (Xvfb) through RandR and followed as they
// change; reported by a client to the driver; and the displays the driver serves.
#include "driver/CPreferencesCodec.h"
#include "driver/CSettingsStore.h"
#include "driver/devices/CDesktopScreens.h"
#include "link/DriverProtocol.h"
#include "link/ECommand.h"
#include "tests/driver/DriverTestSupport.h"
#include "tests/support/CXvfb.h"
#include "tests/support/StEnvironmentVariable.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace
{
/// A client of the test's own that changes the server's configuration through RandR, as a
/// desktop's display settings do.
class CRandrClient
{
public:
    // Connects at once; on a connection error every id stays XCB_NONE, so HasCrtc() is false and
    // the tests stop there instead of sending requests on a broken connection.
    explicit CRandrClient(const std::string& display)
        : mpConnection(xcb_connect(display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(mpConnection) != 0)
            return;
        mRoot = xcb_setup_roots_iterator(xcb_get_setup(mpConnection)).data->root;
        // Announces RandR 1.5 before any other RandR request, so that the server accepts the 1.5
        // monitor request AddMonitor sends; the version reply itself is not needed and is freed
        // unread.
        free(xcb_randr_query_version_reply(mpConnection,
                                           xcb_randr_query_version(mpConnection, 1, 5), nullptr));
        xcb_randr_get_screen_resources_current_reply_t* resources =
            xcb_randr_get_screen_resources_current_reply(
                mpConnection, xcb_randr_get_screen_resources_current(mpConnection, mRoot), nullptr);
        if (resources == nullptr)
            return;
        // Only the first CRTC and the first output are taken; a server that lists none of either
        // leaves both at XCB_NONE.
        if (xcb_randr_get_screen_resources_current_crtcs_length(resources) > 0 &&
            xcb_randr_get_screen_resources_current_outputs_length(resources) > 0)
        {
            mCrtc = xcb_randr_get_screen_resources_current_crtcs(resources)[0];
            mOutput = xcb_randr_get_screen_resources_current_outputs(resources)[0];
            // The configuration timestamp goes with every later CRTC set, which the server
            // compares with its own current configuration timestamp.
            mTimestamp = resources->config_timestamp;
        }
        free(resources);
    }
    ~CRandrClient() { xcb_disconnect(mpConnection); }
    CRandrClient(const CRandrClient&) = delete;
    CRandrClient& operator=(const CRandrClient&) = delete;

    bool HasCrtc() const { return mCrtc != XCB_NONE; }

    /// Shows the output in a new mode of width x height at (x, y) of the screen.
    bool ShowMode(int x, int y, std::uint16_t width, std::uint16_t height)
    {
        const std::string name = std::to_string(width) + "x" + std::to_string(height);
        xcb_randr_mode_info_t info{};
        info.width = width;
        info.height = height;
        // The totals equal the visible size, with no blanking, so refresh is dot_clock / (htotal *
        // vtotal); 60 * width * height gives 60 Hz, for 800 x 600 a clock of 28,800,000.
        info.htotal = width;
        info.vtotal = height;
        info.dot_clock = 60u * width * height;
        info.name_len = static_cast<std::uint16_t>(name.size());
        xcb_randr_create_mode_reply_t* mode = xcb_randr_create_mode_reply(
            mpConnection,
            xcb_randr_create_mode(mpConnection, mRoot, info,
                                  static_cast<std::uint32_t>(name.size()), name.c_str()),
            nullptr);
        if (mode == nullptr)
            return false;
        const xcb_randr_mode_t id = mode->mode;
        free(mode);
        // The added mode must be in the output's list before the CRTC can show it on that output.
        if (!Check(xcb_randr_add_output_mode_checked(mpConnection, mOutput, id)))
            return false;
        xcb_randr_set_crtc_config_reply_t* set = xcb_randr_set_crtc_config_reply(
            mpConnection,
            xcb_randr_set_crtc_config(mpConnection, mCrtc, XCB_CURRENT_TIME, mTimestamp,
                                      static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                      id, XCB_RANDR_ROTATION_ROTATE_0, 1, &mOutput),
            nullptr);
        // A missing reply and a reply whose status is not success both count as failure.
        const bool done = set != nullptr && set->status == XCB_RANDR_SET_CONFIG_SUCCESS;
        free(set);
        return done;
    }
    bool SetScreenSize(std::uint16_t width, std::uint16_t height)
    {
        // The physical size is a quarter of the pixel size, a fixed 4 pixels per millimetre: 800 x
        // 600 becomes 200 x 150 mm.
        return Check(xcb_randr_set_screen_size_checked(mpConnection, mRoot, width, height,
                                                       width / 4u, height / 4u));
    }
    /// Adds a monitor of no output, as a user splitting one screen does. The request is put
    /// together here: xcb_randr_set_monitor of libxcb 1.15 gets its padding wrong.
    bool AddMonitor(const char* name, int x, int y, std::uint16_t width, std::uint16_t height)
    {
        // A monitor is named by an atom, so the name is interned first; only_if_exists is 0, so
        // the atom is created when it is new.
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            mpConnection,
            xcb_intern_atom(mpConnection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        if (atom == nullptr)
            return false;
        xcb_randr_monitor_info_t monitor{};
        monitor.name = atom->atom;
        free(atom);
        monitor.x = static_cast<std::int16_t>(x);
        monitor.y = static_cast<std::int16_t>(y);
        monitor.width = width;
        monitor.height = height;
        // The fixed part of the request; libxcb fills in the major opcode from the extension, the
        // minor opcode from kRequest and the length in 4-byte units, so those fields start at
        // zero.
        struct
        {
            std::uint8_t major = 0, minor = 0;
            std::uint16_t length = 0;
            xcb_window_t window;
        } header{.window = mRoot};
        // Two iovecs, sent to the RandR extension as request XCB_RANDR_SET_MONITOR, with isvoid 1
        // because the request has no reply.
        static const xcb_protocol_request_t kRequest = {2, &xcb_randr_id, XCB_RANDR_SET_MONITOR, 1};
        // Four slots but only the last two filled: xcb_send_request is given parts + 2 and uses
        // the two slots before that pointer for its own data.
        iovec parts[4];
        parts[2] = {&header, sizeof header};
        parts[3] = {&monitor, sizeof monitor};
        const xcb_void_cookie_t cookie = {
            xcb_send_request(mpConnection, XCB_REQUEST_CHECKED, parts + 2, &kRequest)};
        // Sent checked, so Check waits for the server's verdict on the monitor.
        return Check(cookie);
    }
    bool MakePrimary()
    {
        // Making the output primary is a change RandR reports to the screens' reader, whereas the
        // added monitor alone is not.
        return Check(xcb_randr_set_output_primary_checked(mpConnection, mRoot, mOutput));
    }

private:
    /// Whether the server took the request. A request that could not be sent breaks the
    /// connection, and its check then finds no error.
    bool Check(xcb_void_cookie_t cookie)
    {
        xcb_generic_error_t* error = xcb_request_check(mpConnection, cookie);
        // Only whether an error came matters, so its contents are freed at once.
        free(error);
        // A connection broken by the send counts as failure too.
        return error == nullptr && xcb_connection_has_error(mpConnection) == 0;
    }

    xcb_connection_t* mpConnection;
    xcb_window_t mRoot = XCB_NONE;
    xcb_randr_crtc_t mCrtc = XCB_NONE;
    xcb_randr_output_t mOutput = XCB_NONE;
    xcb_timestamp_t mTimestamp = XCB_CURRENT_TIME;
};

::testing::AssertionResult IsScreen(const SDisplayProfile& screen, const char* name, int x, int y,
                                    int width, int height)
{
    // A gtest assertion result, so a mismatch prints both the screen found and the one expected
    // instead of a bare false.
    if (screen.name == name && screen.x == x && screen.y == y && screen.width == width &&
        screen.height == height)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << screen.name << "\" " << screen.width << "x" << screen.height << " at "
           << screen.x << "," << screen.y << "; expected \"" << name << "\" " << width << "x"
           << height << " at " << x << "," << y;
}

/// A version of RandR a server may offer, and what the screens are read from there.
struct SRandrCase
{
    // The label printed for the case and used as the test's name suffix.
    const char* what;
    // The RandR minor version passed to CDesktopScreens::ConnectX.
    std::uint32_t minor;
    const char* name; ///< of the one screen Xvfb shows
};

// Lets gtest print a case by its label instead of its raw bytes.
void PrintTo(const SRandrCase& row, std::ostream* out)
{
    *out << row.what;
}

class DesktopScreensTest : public ::testing::TestWithParam<SRandrCase>
{
protected:
    // Each test gets its own 1600 x 900 Xvfb, DISPLAY pointed at it for the test's lifetime, and a
    // reader connected through the RandR version of the case.
    void SetUp() override
    {
        if (!OnPath("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
        // Skipped rather than failed when Xvfb is absent, and asserted started, since every test
        // needs the server.
        mpServer = std::make_unique<CXvfb>(1600, 900);
        ASSERT_FALSE(mpServer->Display().empty()) << "Xvfb did not start";
        mpDisplay = std::make_unique<StEnvironmentVariable>("DISPLAY", mpServer->Display());
        std::string error;
        mpScreens = CDesktopScreens::ConnectX(error, Randr().minor);
        ASSERT_NE(mpScreens, nullptr) << error;
    }
    /// The newest RandR unless a test of every version asks for another.
    static SRandrCase Randr()
    {
        // GetParam() is only valid in a TEST_P; the TEST_F tests of this fixture have no
        // parameter, so they fall back to the newest version, whose one screen is called "screen".
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return test != nullptr && test->value_param() != nullptr
                   ? GetParam()
                   : SRandrCase{"monitors", CDesktopScreens::kRandrMinor, "screen"};
    }

    /// Waits on the connection's fd, as the driver's poll loop does, until ReadChanges tells of
    /// a change; whether one came within a few seconds.
    bool ChangeArrives()
    {
        // Five seconds in all, in polls of at most 200 ms, so about 25 rounds when nothing comes.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline)
        {
            // ReadChanges is tried before any wait, since a change may already be queued on the
            // connection and the fd would then not turn readable.
            if (mpScreens->ReadChanges())
                return true;
            // A negative fd means the connection is gone and no further change can come, so there
            // is nothing to wait on.
            if (mpScreens->Fd() < 0)
                return false;
            pollfd ready{mpScreens->Fd(), POLLIN, 0};
            ::poll(&ready, 1, 200);
        }
        return false;
    }

    // Declared in this order so they are destroyed in reverse: the reader first, then DISPLAY
    // restored, then the server stopped.
    std::unique_ptr<CXvfb> mpServer;
    std::unique_ptr<StEnvironmentVariable> mpDisplay;
    std::unique_ptr<CDesktopScreens> mpScreens;
};

TEST_P(DesktopScreensTest, TheOneScreenIsReadAndItsChangeNoticed)
{
    // Freshly connected: one screen covering the whole 1600 x 900 root, and no change pending.
    EXPECT_TRUE(mpScreens->Connected());
    EXPECT_GE(mpScreens->Fd(), 0);
    ASSERT_EQ(mpScreens->Screens().size(), 1u);
    EXPECT_TRUE(IsScreen(mpScreens->Screens()[0], GetParam().name, 0, 0, 1600, 900));
    EXPECT_FALSE(mpScreens->ReadChanges()) << "nothing changed";

    // As a display settings dialog makes it smaller: the output's mode, then the screen.
    CRandrClient desktop(mpServer->Display());
    // The mode is changed before the screen shrinks, since a screen smaller than the area its CRTC
    // shows would not be accepted.
    ASSERT_TRUE(desktop.HasCrtc());
    ASSERT_TRUE(desktop.ShowMode(0, 0, 800, 600));
    ASSERT_TRUE(desktop.SetScreenSize(800, 600));
    // The reader must have seen the change through its own connection, not by reading again.
    ASSERT_TRUE(ChangeArrives());
    ASSERT_EQ(mpScreens->Screens().size(), 1u);
    EXPECT_TRUE(IsScreen(mpScreens->Screens()[0], GetParam().name, 0, 0, 800, 600));
}

// One run per RandR minor version from 5 down to 1; under version 1 the reader names its screen
// "Screen 1" instead of "screen".
INSTANTIATE_TEST_SUITE_P(EveryRandr, DesktopScreensTest,
                         ::testing::Values(SRandrCase{"Monitors", 5, "screen"},
                                           SRandrCase{"CrtcsWithPrimary", 3, "screen"},
                                           SRandrCase{"Crtcs", 2, "screen"},
                                           SRandrCase{"RootWindow", 1, "Screen 1"}),
                         [](const ::testing::TestParamInfo<SRandrCase>& info)
                         { return std::string(info.param.what); });

// Checks that the primary output's screen is listed first and the coordinates are shifted so that
// it sits at the origin.
TEST_F(DesktopScreensTest, ThePrimaryMonitorComesFirstAtTheOrigin)
{
    CRandrClient desktop(mpServer->Display());
    ASSERT_TRUE(desktop.HasCrtc());
    // The output moves right and a monitor of the user's own takes the left part; RandR
    // announces no monitor of its own, so the output made primary afterwards brings the news.
    ASSERT_TRUE(desktop.ShowMode(800, 0, 800, 600));
    // The move alone is waited out first, so the later wait belongs to the monitor and primary
    // change.
    ASSERT_TRUE(ChangeArrives());
    ASSERT_TRUE(desktop.AddMonitor("LEFT", 0, 0, 800, 900));
    ASSERT_TRUE(desktop.MakePrimary());
    ASSERT_TRUE(ChangeArrives());
    // The output at x = 800 becomes x = 0 and the left monitor at x = 0 becomes -800: every screen
    // is moved by the primary's offset.
    const auto& screens = mpScreens->Screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_TRUE(IsScreen(screens[0], "screen", 0, 0, 800, 600));
    EXPECT_TRUE(IsScreen(screens[1], "LEFT", -800, 0, 800, 900));
}

// The server's loss is itself a change, reported a single time, after which the reader has no
// screens and no fd.
TEST_F(DesktopScreensTest, ALostServerEmptiesTheListOnce)
{
    mpServer->Stop();
    ASSERT_TRUE(ChangeArrives());
    EXPECT_FALSE(mpScreens->Connected());
    EXPECT_TRUE(mpScreens->Screens().empty());
    EXPECT_EQ(mpScreens->Fd(), -1) << "a poll loop leaves it out";
    EXPECT_FALSE(mpScreens->ReadChanges()) << "told once";
}

/// A display number no server answers on: no socket of that number is there.
std::string UnservedDisplay()
{
    // Starts at 1000 and returns the first number with no socket file in /tmp/.X11-unix, for
    // example ":1000" when none is there.
    for (int number = 1000;; ++number)
        if (::access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) != 0)
            return ":" + std::to_string(number);
}

TEST(DesktopScreens, NoReachableDisplayGivesNoneWithAReason)
{
    struct SCase
    {
        const char* what;
        std::optional<std::string> display;
        const char* says;
    };
    // Each case names the phrase its error must contain: unset and empty DISPLAY share one
    // message, an unparsable name and an unanswered one each have their own.
    const SCase cases[] = {
        {"not set", std::nullopt, "DISPLAY is not set"},
        {"empty", std::string(), "DISPLAY is not set"},
        {"not a display name", std::string("no display here"), "cannot be read"},
        {"nobody there", UnservedDisplay(), "cannot be reached"},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        // DISPLAY is set or cleared for this iteration only, and restored when the variable's
        // scope ends.
        const StEnvironmentVariable display("DISPLAY", test.display);
        std::string error;
        // ConnectX returns null and leaves its reason in error.
        EXPECT_EQ(CDesktopScreens::ConnectX(error), nullptr);
        EXPECT_NE(error.find(test.says), std::string::npos) << error;
    }
}
// ---------------------------------------------------------------------------------------------
// The screens a client reports, and the displays the store serves.

const KeyPath kScreens = {K(kParamDriver), K(kParamSystem), K(kParamDesktopScreens)};
// The bytes a read of every possible screen returns.
constexpr std::size_t kAllScreensSize = kDesktopScreenSize * kMaxDesktopScreens;

/// The bytes of screens given as x, y, width, height each.
std::vector<std::uint8_t> ScreenBytes(const std::vector<std::vector<std::int32_t>>& screens)
{
    // Each number is copied in the host's byte order, four bytes apiece, so one screen is 16
    // bytes; on a little-endian host 1920 becomes 0x80 0x07 0x00 0x00.
    std::vector<std::uint8_t> bytes;
    for (const auto& screen : screens)
        for (const std::int32_t number : screen)
        {
            std::uint8_t little[4];
            std::memcpy(little, &number, 4);
            bytes.insert(bytes.end(), little, little + 4);
        }
    return bytes;
}

class ReportedScreensTest : public ::testing::Test
{
protected:
    // A store over the built-in default profile; the handler counts the reports it hears of, so
    // tests can tell accepted reports from refused ones.
    ReportedScreensTest() : mStore(CDeviceProfile::BuiltInDefault())
    {
        mStore.SetScreensReportedHandler([this] { ++mReports; });
    }
    OSErr16 Run(std::uint32_t command, const KeyPath& path, std::vector<std::uint8_t>& value)
    {
        // The key slots are reset first so the slots past the path's length are empty ones.
        OBJECT_KEY keys[kKeySlots];
        ResetObjectKey(keys, kKeySlots);
        std::copy(path.begin(), path.end(), keys);
        return mStore.Execute(command, keys, value);
    }
    OSErr16 Report(const std::vector<std::vector<std::int32_t>>& screens)
    {
        std::vector<std::uint8_t> value = ScreenBytes(screens);
        return Run(kCmdSet, kScreens, value);
    }
    std::vector<std::uint8_t> Read(std::size_t size = kAllScreensSize)
    {
        // Filled with 0xEE beforehand, so a byte the store does not write stands out against the
        // zeros it should write.
        std::vector<std::uint8_t> value(size, 0xEE);
        EXPECT_EQ(Run(kCmdGet, kScreens, value), kNoErr);
        return value;
    }
    std::string Saved()
    {
        // The store as its preferences text, to show whether a report would be saved.
        std::string text, error;
        EXPECT_TRUE(CPreferencesCodec::Encode(mStore, text, error)) << error;
        return text;
    }

    CSettingsStore mStore;
    int mReports = 0;
};

TEST_F(ReportedScreensTest, AReportIsKeptAndReadBackButIsNoSetting)
{
    // Before any report the whole read is zeros.
    EXPECT_EQ(Read(), std::vector<std::uint8_t>(kAllScreensSize, 0)) << "nothing reported yet";
    const std::string before = Saved();
    const std::uint64_t changes = mStore.ChangeCount();

    ASSERT_EQ(Report({{0, 0, 1920, 1080}, {-1280, -56, 1280, 1024}}), kNoErr);
    EXPECT_EQ(mReports, 1);
    const auto& screens = mStore.ReportedScreens();
    ASSERT_EQ(screens.size(), 2u);
    // Reported screens have no names of their own; they are named "Screen N" by their position,
    // starting at 1.
    EXPECT_TRUE(IsScreen(screens[0], "Screen 1", 0, 0, 1920, 1080));
    EXPECT_TRUE(IsScreen(screens[1], "Screen 2", -1280, -56, 1280, 1024));

    std::vector<std::uint8_t> expected =
        ScreenBytes({{0, 0, 1920, 1080}, {-1280, -56, 1280, 1024}});
    expected.resize(kAllScreensSize, 0);
    // A full-size read gives the two screens' 32 bytes, then zeros up to kAllScreensSize.
    EXPECT_EQ(Read(), expected) << "the screens, then zeros";
    EXPECT_EQ(Read(kDesktopScreenSize), ScreenBytes({{0, 0, 1920, 1080}})) << "a shorter read";
    EXPECT_TRUE(Read(0).empty());

    // A report is kept apart from settings: the change count, the saved preferences and the served
    // displays are all as before.
    EXPECT_EQ(mStore.ChangeCount(), changes) << "no change to save";
    EXPECT_EQ(Saved(), before) << "not in the preferences";
    EXPECT_EQ(mStore.Displays().size(), 1u) << "the displays served stay the profile's";

    // Fewer bytes are fewer screens; none at all is a report of none.
    ASSERT_EQ(Report({{0, 0, 800, 600}}), kNoErr);
    EXPECT_EQ(mStore.ReportedScreens().size(), 1u);
    ASSERT_EQ(Report({}), kNoErr);
    EXPECT_TRUE(mStore.ReportedScreens().empty());
    // Three reports in all, the empty one included.
    EXPECT_EQ(mReports, 3);
}

TEST_F(ReportedScreensTest, AMalformedReportChangesNothing)
{
    // One accepted report first, so each refused one can be shown to leave it in place.
    ASSERT_EQ(Report({{0, 0, 1920, 1080}}), kNoErr);
    struct SCase
    {
        const char* what;
        std::vector<std::uint8_t> value;
    };
    // A whole screen followed by one extra byte, so the length is no multiple of a screen.
    std::vector<std::uint8_t> ragged = ScreenBytes({{0, 0, 640, 480}});
    ragged.push_back(0);
    const SCase cases[] = {
        {"a part of a screen", ScreenBytes({{0, 0, 640}})},
        {"a screen and a byte", ragged},
        {"seventeen screens", ScreenBytes(std::vector<std::vector<std::int32_t>>(
                                  kMaxDesktopScreens + 1, {0, 0, 640, 480}))},
        {"no width", ScreenBytes({{0, 0, 640, 480}, {640, 0, 0, 480}})},
        {"a negative height", ScreenBytes({{0, 0, 640, -480}})},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        std::vector<std::uint8_t> value = test.value;
        // Each refusal is kErrMalformed and the earlier report stays exactly as it was.
        EXPECT_EQ(Run(kCmdSet, kScreens, value), kErrMalformed);
        ASSERT_EQ(mStore.ReportedScreens().size(), 1u);
        EXPECT_TRUE(IsScreen(mStore.ReportedScreens()[0], "Screen 1", 0, 0, 1920, 1080));
    }
    EXPECT_EQ(mReports, 1) << "the handler hears of accepted reports only";
    std::vector<std::uint8_t> odd(kDesktopScreenSize + 1);
    // A read must also be whole screens; one byte over a screen is refused.
    EXPECT_EQ(Run(kCmdGet, kScreens, odd), kErrMalformed) << "a read of part of a screen";
    std::vector<std::uint8_t> any(kAllScreensSize);
    // Reported screens have no default and cannot be created.
    EXPECT_EQ(Run(kCmdGetDefault, kScreens, any), kErrNotFound) << "no default";
    EXPECT_EQ(Run(kCmdCreate, kScreens, any), kErrNotSupported);
}

TEST_F(ReportedScreensTest, AReportPassesAnotherClientsTransactionAndOutlivesItsAbort)
{
    // Requester 1 holds a transaction; the report comes from requester 2, which is not refused,
    // and the abort does not undo it.
    mStore.SetRequester(1);
    ASSERT_EQ(mStore.Transaction(kTransactionBegin), kNoErr);
    mStore.SetRequester(2);
    ASSERT_EQ(Report({{0, 0, 1024, 768}}), kNoErr) << "not refused as busy";
    mStore.SetRequester(1);
    ASSERT_EQ(mStore.Transaction(kTransactionAbort), kNoErr);
    ASSERT_EQ(mStore.ReportedScreens().size(), 1u) << "not taken back";
    EXPECT_EQ(mReports, 1);
}

TEST_F(ReportedScreensTest, TheDisplaysServedCanBeReplaced)
{
    // The pen maps to display 2 once there is one.
    const KeyPath screenSide = {K(2, 0),  K(12),   K(5, 0, kAddrByID),
                                K(2),     K(5),    K(19, kPenSerial, kAddrByID),
                                K(19, 1), K(21, 2)};
    // Builds the path of one parameter below screenSide.
    auto with = [&](std::uint16_t parameter)
    {
        KeyPath path = screenSide;
        path.push_back(K(parameter));
        return path;
    };
    std::vector<std::uint8_t> two = {2, 0};
    // Display 2 is refused while the store serves only the profile's one display.
    EXPECT_EQ(Run(kCmdSet, with(151), two), kErrBadRequest) << "one display so far";

    mStore.SetDisplays({{"HDMI-1", 0, 0, 1920, 1080}, {"DP-2", 1920, -100, 1280, 1024}});
    std::vector<std::uint8_t> count(2);
    // The count of served displays reads back 2 in its first byte, and the second display's name
    // reads back by its index.
    ASSERT_EQ(Run(kCmdGet, {K(kParamDriver), K(kParamSystem), K(270)}, count), kNoErr);
    EXPECT_EQ(count[0], 2);
    std::vector<std::uint8_t> name(256);
    ASSERT_EQ(Run(kCmdGet, {K(kParamDriver), K(kParamSystem), K(222, 2)}, name), kNoErr);
    EXPECT_STREQ(reinterpret_cast<const char*>(name.data()), "DP-2");

    std::vector<std::uint8_t> one = {1, 0};
    // Set in this order, 150 to 1 and then 151 to 2, before the rectangle is read.
    ASSERT_EQ(Run(kCmdSet, with(150), one), kNoErr);
    ASSERT_EQ(Run(kCmdSet, with(151), two), kNoErr);
    std::vector<std::uint8_t> rect(16);
    ASSERT_EQ(Run(kCmdGet, with(242), rect), kNoErr);
    // Display 2 as inclusive edges: top -100, left 1920, bottom -100 + 1024 - 1 = 923, right 1920
    // + 1280 - 1 = 3199.
    EXPECT_EQ(rect, ScreenBytes({{-100, 1920, 923, 3199}})) << "top, left, bottom, right";

    // An empty list leaves the two displays served.
    mStore.SetDisplays({});
    EXPECT_EQ(mStore.Displays().size(), 2u) << "an empty list is ignored";
}
} // namespace
