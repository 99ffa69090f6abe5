// The application in front: which of the driver's applications a window belongs to, the active
// window followed on a real X server (Xvfb), and a recorded tablet working with the settings of
// the application whose window is active.
#include "driver/SSettingsNode.h"
#include "driver/devices/CActiveWindow.h"
#include "driver/devices/CEvemuRecording.h"
#include "driver/devices/CVirtualRecorder.h"
#include "driver/devices/UApplicationMatch.h"
#include "link/DriverProtocol.h"
#include "link/ECommand.h"
#include "tests/driver/DriverTestSupport.h"
#include "tests/support/CXvfb.h"
#include "tests/support/StEnvironmentVariable.h"

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <memory>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace
{
// ---------------------------------------------------------------------------------------------
// Matching a window to an application.

SSettingsNode Applications(const std::vector<std::pair<std::string, std::string>>& apps)
{
    SSettingsNode list(ENodeKind::kApplication);
    std::uint32_t id = 100;
    for (const auto& [name, longName] : apps)
    {
        auto app = std::make_unique<SSettingsNode>(ENodeKind::kApplication);
        app->appId = ++id;
        app->SetUser(117, 0, name);
        app->SetUser(118, 0, longName + std::string(3, '\0')); // as the pane writes flat strings
        list.entries.push_back(std::move(app));
    }
    return list;
}

TEST(ApplicationMatch, AWindowFindsItsApplicationByClassProgramOrCommand)
{
    const SSettingsNode apps = Applications({{"GIMP", "org.gimp.GIMP"},
                                             {"Krita", "org.kde.krita.desktop"},
                                             {"Inkscape", "org.inkscape.Inkscape"},
                                             {"Sketcher", "/opt/sketch/bin/sk"},
                                             {"krita", "com.example.Other"},
                                             {"Paint Pro", "krita"}});
    struct SCase
    {
        const char* what;
        SWindowIdentity window;
        std::uint32_t app; ///< 101 for the first listed, 0 for none
    };
    const SCase cases[] = {
        {"class hint of an application ID", {"org.inkscape.Inkscape", "org.inkscape.Inkscape", "", ""}, 103},
        {"class with a version, by the name", {"gimp-2.10", "Gimp-2.10", "/usr/bin/gimp-2.10", ""}, 101},
        {"program path equal to the long name", {"sk", "Sk", "/opt/sketch/bin/sk", "sk"}, 104},
        {"only the command tells", {"", "", "", "inkscape"}, 103},
        {"a long name beats an earlier loose name", {"krita", "krita", "", ""}, 106},
        {"an application the driver does not know", {"gedit", "Gedit", "/usr/bin/gedit", ""}, 0},
        {"no window in front", {}, 0},
    };
    for (const SCase& test : cases)
        EXPECT_EQ(UApplicationMatch::AppIdOf(apps, test.window), test.app) << test.what;
}

// ---------------------------------------------------------------------------------------------
// The active window on a real X server.

/// A window manager's part, played by the test: top-level windows with a class hint and a
/// process, and the root window's note of which is active.
class CWindowManager
{
public:
    explicit CWindowManager(const std::string& display)
        : mpConnection(xcb_connect(display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(mpConnection) != 0)
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(mpConnection)).data;
        mRoot = screen->root;
        mVisual = screen->root_visual;
        mActive = Atom("_NET_ACTIVE_WINDOW");
        mPid = Atom("_NET_WM_PID");
    }
    ~CWindowManager() { xcb_disconnect(mpConnection); }
    CWindowManager(const CWindowManager&) = delete;
    CWindowManager& operator=(const CWindowManager&) = delete;

    /// A window of this class hint; pid 0 leaves its process untold.
    xcb_window_t Window(const std::string& instance, const std::string& windowClass,
                        std::uint32_t pid)
    {
        const xcb_window_t window = xcb_generate_id(mpConnection);
        xcb_create_window(mpConnection, XCB_COPY_FROM_PARENT, window, mRoot, 0, 0, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, mVisual, 0, nullptr);
        const std::string hint = instance + '\0' + windowClass + '\0';
        xcb_change_property(mpConnection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                            XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(hint.size()),
                            hint.data());
        if (pid != 0)
            xcb_change_property(mpConnection, XCB_PROP_MODE_REPLACE, window, mPid,
                                XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_flush(mpConnection);
        return window;
    }
    /// Makes window the active one, as a window manager announces it.
    void Activate(xcb_window_t window)
    {
        xcb_change_property(mpConnection, XCB_PROP_MODE_REPLACE, mRoot, mActive, XCB_ATOM_WINDOW,
                            32, 1, &window);
        // A round trip, so that the server has the change before the test goes on.
        std::free(xcb_get_input_focus_reply(mpConnection, xcb_get_input_focus(mpConnection),
                                            nullptr));
    }

private:
    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            mpConnection,
            xcb_intern_atom(mpConnection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }

    xcb_connection_t* mpConnection;
    xcb_window_t mRoot = XCB_WINDOW_NONE;
    xcb_visualid_t mVisual = 0;
    xcb_atom_t mActive = XCB_ATOM_NONE, mPid = XCB_ATOM_NONE;
};

/// Starts an X server of the test's own and the window manager's part on it; skips the test
/// where there is no Xvfb.
void StartXServer(std::unique_ptr<CXvfb>& server, std::unique_ptr<CWindowManager>& manager)
{
    if (!OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    server = std::make_unique<CXvfb>(1280, 800);
    ASSERT_FALSE(server->Display().empty()) << "Xvfb did not start";
    manager = std::make_unique<CWindowManager>(server->Display());
}

/// A test of its own X server, with $DISPLAY naming it.
class XServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartXServer(mpServer, mpManager);
        if (IsSkipped() || HasFatalFailure())
            return;
        mpDisplay = std::make_unique<StEnvironmentVariable>("DISPLAY", mpServer->Display());
    }

    std::unique_ptr<CXvfb> mpServer;
    std::unique_ptr<StEnvironmentVariable> mpDisplay;
    std::unique_ptr<CWindowManager> mpManager;
};

using ActiveWindowTest = XServerTest;

/// Waits on the fd as the driver's poll loop does until ReadChanges tells of a change.
bool ChangeArrives(CActiveWindow& active)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (active.ReadChanges())
            return true;
        if (active.Fd() < 0)
            return false;
        pollfd ready{active.Fd(), POLLIN, 0};
        ::poll(&ready, 1, 200);
    }
    return false;
}

TEST_F(ActiveWindowTest, FollowsTheActiveWindowAndTellsItsClassAndProgram)
{
    std::string error;
    const std::unique_ptr<CActiveWindow> active = CActiveWindow::ConnectX(error);
    ASSERT_NE(active, nullptr) << error;
    EXPECT_TRUE(active->Window().Empty()) << "no window manager has made a window active yet";

    const xcb_window_t paint = mpManager->Window("krita", "krita", static_cast<std::uint32_t>(::getpid()));
    const xcb_window_t editor = mpManager->Window("gedit", "Gedit", 0);
    mpManager->Activate(paint);
    ASSERT_TRUE(ChangeArrives(*active));
    EXPECT_EQ(active->Window().instance, "krita");
    EXPECT_EQ(active->Window().windowClass, "krita");
    EXPECT_EQ(active->Window().program, std::filesystem::read_symlink("/proc/self/exe").string());
    EXPECT_FALSE(active->Window().command.empty());

    mpManager->Activate(editor);
    ASSERT_TRUE(ChangeArrives(*active));
    EXPECT_EQ(active->Window(), (SWindowIdentity{"gedit", "Gedit", "", ""}));

    mpManager->Activate(XCB_WINDOW_NONE);
    ASSERT_TRUE(ChangeArrives(*active));
    EXPECT_TRUE(active->Window().Empty());

    // The server going away: told once, then nothing more to follow.
    mpManager->Activate(paint);
    ASSERT_TRUE(ChangeArrives(*active));
    mpServer->Stop();
    EXPECT_TRUE(ChangeArrives(*active));
    EXPECT_FALSE(active->Connected());
    EXPECT_TRUE(active->Window().Empty());
    EXPECT_FALSE(active->ReadChanges());
}

TEST_F(DriverProcessTest, WithoutAnXDisplayTheDriverSaysItFollowsNoWindow)
{
    std::array<char, 256> name{'x'};
    std::uint8_t follows = 9;
    EXPECT_EQ(Get({K(1, 0), K(16, 0), K(kParamFrontApplication)}, name), kNoErr);
    EXPECT_EQ(Get({K(1, 0), K(16, 0), K(kParamFollowsFront)}, follows), kNoErr);
    EXPECT_EQ(std::string(name.data()), "");
    EXPECT_EQ(follows, 0);
    std::uint8_t one = 1;
    EXPECT_EQ(Set({K(1, 0), K(16, 0), K(kParamFollowsFront)}, one), kErrNotSupported)
        << "read only";
}

TEST(ActiveWindow, NoDisplayGivesNoneWithAReason)
{
    const StEnvironmentVariable display("DISPLAY", std::nullopt);
    std::string error;
    EXPECT_EQ(CActiveWindow::ConnectX(error), nullptr);
    EXPECT_NE(error.find("DISPLAY is not set"), std::string::npos) << error;
}

// ---------------------------------------------------------------------------------------------
// A recorded tablet in the driver, with a window manager making applications active.

std::string Recording(const std::string& name)
{
    return std::string(PENVIA_RECORDINGS_DIR) + "/" + name;
}

class FrontApplicationTest : public DriverProcessTest
{
protected:
    void SetUp() override
    {
        StartXServer(mpServer, mpManager);
        if (IsSkipped() || HasFatalFailure())
            return;
        mDriver.UseDisplay(mpServer->Display());
        StartDriver({"--virtual-record", mOut.Path(), "--device-recording",
                     Recording("pen-tablet.evemu"), "--device-recording", Recording("pad.evemu")});
    }
    void Ctl(const std::vector<std::string>& args)
    {
        std::string out, err;
        ASSERT_EQ(DriverProcessTest::Ctl(args, out, &err), 0) << args.back() << ": " << err;
    }
    /// The pen's record for an application, made as the pane makes it.
    void AddRecord(std::uint32_t app)
    {
        std::uint16_t type = 0, number = 0;
        std::uint32_t serial = 0;
        ASSERT_EQ(Get({K(kParamTablet, 0), K(kParamRecord, 0), K(kParamToolType)}, type), kNoErr);
        ASSERT_EQ(Get({K(kParamTablet, 0), K(kParamRecord, 0), K(kParamToolNumber)}, number), kNoErr);
        ASSERT_EQ(Get({K(kParamTablet, 0), K(kParamRecord, 0), K(kParamToolSerial)}, serial), kNoErr);
        std::vector<std::uint8_t> creation(12);
        std::memcpy(&creation[0], &type, 2);
        std::memcpy(&creation[2], &number, 2);
        std::memcpy(&creation[4], &serial, 4);
        std::memcpy(&creation[8], &app, 4);
        ASSERT_EQ(Send(kCmdCreate, {K(kParamTablet, 0), K(kParamAddRecord)}, creation), kNoErr);
    }
    /// Plays the recorded stroke (it presses the lower side switch once) and gives the keys
    /// that reached the virtual keyboard, down only.
    std::vector<std::uint16_t> KeysOfAStroke()
    {
        Ctl({"play", Recording("pen-tablet.evemu")});
        SInputDevice device;
        std::vector<SInputEvent> events;
        std::string error;
        EXPECT_TRUE(CEvemuRecording::Read(CVirtualRecorder::PathOf(mOut.Path(), EVirtualDevice::kKeyboard),
                                          device, events, error))
            << error;
        std::vector<std::uint16_t> keys;
        for (const SInputEvent& event : events)
            if (event.type == EV_KEY && event.value == 1)
                keys.push_back(event.code);
        return std::vector<std::uint16_t>(keys.begin() + static_cast<std::ptrdiff_t>(mSeen), keys.end());
    }
    /// The application in front as the driver tells it, and whether it follows the window.
    static std::pair<std::string, int> Front()
    {
        std::array<char, 256> name{};
        std::uint8_t follows = 9;
        EXPECT_EQ(Get({K(1, 0), K(16, 0), K(kParamFrontApplication)}, name), kNoErr);
        EXPECT_EQ(Get({K(1, 0), K(16, 0), K(kParamFollowsFront)}, follows), kNoErr);
        return {std::string(name.data()), follows};
    }
    /// What the last stroke typed, and the next stroke starts from there.
    std::vector<std::uint16_t> Typed()
    {
        std::vector<std::uint16_t> keys = KeysOfAStroke();
        mSeen += keys.size();
        return keys;
    }

    std::unique_ptr<CXvfb> mpServer;
    std::unique_ptr<CWindowManager> mpManager;
    CTempFolder mOut;
    std::size_t mSeen = 0;
};

TEST_F(FrontApplicationTest, TheSameSwitchSendsTheKeystrokeOfTheApplicationInFront)
{
    Ctl({"play", Recording("pen-tablet.evemu")}); // the pen's record comes with its first use
    AddRecord(kKritaId);
    Ctl({"set", "pen", "side-switch-1", "8"});
    Ctl({"set", "pen", "side-switch-1-keys", "ctrl+#6:z"});
    Ctl({"set", "pen", "side-switch-1", "8", "--app", "Krita"});
    Ctl({"set", "pen", "side-switch-1-keys", "ctrl+#7:x", "--app", "Krita"});
    mSeen = KeysOfAStroke().size();

    const xcb_window_t paint = mpManager->Window("krita", "krita", 0);
    const xcb_window_t editor = mpManager->Window("gedit", "Gedit", 0);
    const std::vector<std::uint16_t> forAll = {KEY_LEFTCTRL, KEY_Z};
    const std::vector<std::uint16_t> forKrita = {KEY_LEFTCTRL, KEY_X};
    EXPECT_EQ(Typed(), forAll) << "no window in front";
    EXPECT_EQ(Front(), (std::pair<std::string, int>{"", 1}));
    mpManager->Activate(paint);
    EXPECT_EQ(Typed(), forKrita);
    EXPECT_EQ(Front(), (std::pair<std::string, int>{"Krita", 1}));
    mpManager->Activate(editor);
    EXPECT_EQ(Typed(), forAll) << "an application the driver does not know";
    EXPECT_EQ(Front(), (std::pair<std::string, int>{"", 1}));
    mpManager->Activate(paint);
    EXPECT_EQ(Typed(), forKrita);
}
} // namespace
