// The pop-up menu program over the real driver with a recorded tablet: the menu it shows, the
// entries it has the driver perform, and what it refuses.
#include "driver/CTabletCtl.h"
#include "driver/devices/CEvemuRecording.h"
#include "driver/devices/CVirtualRecorder.h"
#include "host/popup/OPopupMenuWindow.h"
#include "tests/support/CTabletDriverProcess.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/StDriverTestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace
{
// Creates one QApplication for the whole test binary on the first call and returns that same
// object on every later call. It is created with new and never deleted, so it lasts until the
// process exits.
QApplication& Application()
{
    // argc and argv are static because QApplication keeps using them for its whole lifetime, long
    // after this function returns.
    static int argc = 1;
    static char name[] = "popup_menu_tests";
    static char* argv[] = {name, nullptr};
    // Qt reads the platform when the QApplication is built, so it is set first. An unset or empty
    // variable becomes offscreen, so the tests need no display; a value that is already set is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

// Joins the build-supplied recordings folder and a file name: "pad.evemu" becomes the folder, a
// slash, then "pad.evemu".
std::string Recording(const std::string& name)
{
    return std::string(PENVIA_RECORDINGS_DIR) + "/" + name;
}

using KeyChanges = std::vector<std::pair<std::uint16_t, std::int32_t>>;

/// A menu of every kind of entry, with a sub-menu that holds entries of its own.
const nlohmann::json kEveryKind = {
    {{"kind", 0}, {"title", "Copy"}, {"keys", "ctrl+#8:c"}},
    {{"kind", 5}, {"application", "/usr/bin/true"}},
    {{"kind", 6}},
    {{"kind", 7},
     {"title", "Edit"},
     {"entries",
      {{{"kind", 0}, {"title", "Undo"}, {"keys", "ctrl+#6:z"}},
       {{"kind", 6}},
       {{"kind", 9}}}}},
    {{"kind", 2}},
    {{"kind", 3}, {"title", "Relative"}},
    {{"kind", 4}},
    {{"kind", 8}},
    {{"kind", 0}, {"keys", "shift+#1:s"}},
};

/// The real driver with a recorded tablet (tablet 0) whose virtual devices are recordings,
/// and the pop-up window's connection to it.
class PopupMenuTest : public ::testing::Test
{
protected:
    // Application() comes first so that the tests can create widgets. The driver replays the pen
    // tablet and pad recordings as tablet 0 and records whatever it sends to its virtual devices
    // under mOut. mCtl then connects through the same port directory.
    void SetUp() override
    {
        Application();
        ASSERT_TRUE(mDriver.Start(mEnv.PortDirectory(), mFolder.File("preferences.json"),
                                  {"--virtual-record", mOut.Path(), "--device-recording",
                                   Recording("pen-tablet.evemu"), "--device-recording",
                                   Recording("pad.evemu")}))
            << mDriver.Log();
        // mCtl writes both its output and its errors to mSaid, so whatever it reported appears
        // here on failure.
        ASSERT_TRUE(mCtl.Open(mEnv.PortDirectory(), "")) << mSaid.str();
    }
    int Ctl(std::vector<std::string> args, std::string& out, std::string* err = nullptr)
    {
        // Putting the port directory first points tabletctl at this test's driver. args is taken
        // by value so it can be extended here.
        args.insert(args.begin(), {"--port-dir", mEnv.PortDirectory()});
        return RunTabletctl(args, out, err);
    }
    /// Gives tablet 0 these menus (a list of menus as tabletctl exports them), as an import.
    void SetMenus(const nlohmann::json& menus)
    {
        // Exports the whole document and replaces only popup-menus before importing it again, so
        // every other setting goes back unchanged.
        std::string out, err;
        ASSERT_EQ(Ctl({"export"}, out, &err), 0) << err;
        nlohmann::json document = nlohmann::json::parse(out);
        // This replaces the whole popup-menus object, so the menus of any tablet other than tablet
        // 0 are dropped.
        document["popup-menus"] = {{"tablet:0", menus}};
        const std::string file = mFolder.File("menus.json");
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before import reads it.
        std::ofstream(file) << document.dump();
        ASSERT_EQ(Ctl({"import", file}, out, &err), 0) << err;
    }
    /// The window with tablet 0's menu for application.
    std::unique_ptr<OPopupMenuWindow> Loaded(std::uint32_t application = 0)
    {
        auto window = std::make_unique<OPopupMenuWindow>(mCtl);
        std::string error;
        // A failed Load is recorded with EXPECT rather than ASSERT, because ASSERT cannot be used
        // in a function that returns a value. The window is returned either way.
        EXPECT_TRUE(window->Load(0, application, error)) << error;
        return window;
    }
    // Reads the whole keyboard recording every time and keeps only EV_KEY events as (code, value)
    // pairs, where 1 is a press and 0 a release. The recording only grows, so callers compare
    // against a size they took earlier.
    KeyChanges Keyboard()
    {
        SInputDevice device;
        std::vector<SInputEvent> events;
        std::string error;
        const std::string path = CVirtualRecorder::PathOf(mOut.Path(), EVirtualDevice::kKeyboard);
        EXPECT_TRUE(CEvemuRecording::Read(path, device, events, error)) << error;
        KeyChanges keys;
        for (const SInputEvent& event : events)
            if (event.type == EV_KEY)
                keys.emplace_back(event.code, event.value);
        return keys;
    }

    // Members are built in declaration order, so mSaid exists before mCtl, which is given it as
    // both of its streams.
    StDriverTestEnvironment mEnv;
    CTempFolder mFolder, mOut;
    CTabletDriverProcess mDriver;
    std::ostringstream mSaid;
    CTabletCtl mCtl{mSaid, mSaid};
};

// Gives the text of each top-level action in order; a sub-menu counts as one action showing its
// title.
QStringList Texts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << action->text();
    return texts;
}

// Returns the first top-level action whose text matches exactly, or nullptr. It does not look
// inside sub-menus.
QAction* Find(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

TEST_F(PopupMenuTest, ShowsEveryKindInOrderWithSubMenusAndWithoutEmptyEntries)
{
    // kEveryKind has nine top-level entries, but eight texts are expected: the untitled kind 6
    // entry leaves no action. Untitled entries show other text instead: the application entry
    // shows "true", and "shift+#1:s" shows as "shift+s".
    SetMenus({{{"application", 0}, {"entries", kEveryKind}}});
    const auto window = Loaded();
    const QMenu& menu = *window->Menu();
    EXPECT_EQ(Texts(menu), (QStringList{"Copy", "true", "Edit", "Pen Mode", "Relative",
                                        "Mode Toggle", "Previous Display", "shift+s"}));
    QAction* edit = Find(menu, "Edit");
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->menu(), nullptr) << "a sub-menu entry is a sub-menu";
    EXPECT_EQ(Texts(*edit->menu()), (QStringList{"Undo", "Next Display"}));
}

TEST_F(PopupMenuTest, ChoosingAKeystrokeEntryTypesItOnTheVirtualKeyboard)
{
    SetMenus({{{"application", 0}, {"entries", kEveryKind}}});
    struct SCase
    {
        const char* entry;
        const char* subMenu; ///< the sub-menu holding it, if any
        KeyChanges typed;
    };
    const SCase cases[] = {
        {"Copy", nullptr, {{KEY_LEFTCTRL, 1}, {KEY_C, 1}, {KEY_C, 0}, {KEY_LEFTCTRL, 0}}},
        {"Undo", "Edit", {{KEY_LEFTCTRL, 1}, {KEY_Z, 1}, {KEY_Z, 0}, {KEY_LEFTCTRL, 0}}},
        {"shift+s", nullptr, {{KEY_LEFTSHIFT, 1}, {KEY_S, 1}, {KEY_S, 0}, {KEY_LEFTSHIFT, 0}}},
    };
    // Key events already in the recording before the first case are skipped. After each case seen
    // moves forward, so every case checks only the keys it added itself.
    std::size_t seen = Keyboard().size();
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.entry);
        const auto window = Loaded();
        const QMenu* menu = window->Menu();
        if (test.subMenu != nullptr)
            menu = Find(*menu, test.subMenu)->menu();
        QAction* action = Find(*menu, test.entry);
        ASSERT_NE(action, nullptr);
        // Each keystroke must arrive as modifier down, key down, key up, modifier up, e.g. ctrl+c
        // gives LEFTCTRL 1, C 1, C 0, LEFTCTRL 0.
        action->trigger();
        EXPECT_EQ(window->PerformResult(), kNoErr);
        const KeyChanges keys = Keyboard();
        EXPECT_EQ(KeyChanges(keys.begin() + static_cast<std::ptrdiff_t>(seen), keys.end()),
                  test.typed);
        seen = keys.size();
    }
}

TEST_F(PopupMenuTest, EscapeClosesTheMenuWithNothingSent)
{
    SetMenus({{{"application", 0}, {"entries", kEveryKind}}});
    const std::size_t before = Keyboard().size();
    const auto window = Loaded();
    bool finished = false;
    QObject::connect(window.get(), &OPopupMenuWindow::Finished, [&] { finished = true; });
    window->Show();
    ASSERT_TRUE(window->Menu()->isVisible());
    QTest::keyClick(window->Menu(), Qt::Key_Escape);
    // Lets the queued close and the Finished signal run before the checks.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->Menu()->isVisible());
    EXPECT_TRUE(finished);
    EXPECT_EQ(Keyboard().size(), before);
}

TEST_F(PopupMenuTest, AMenuChangedAsThePaneWouldIsTheOneShownNextTime)
{
    SetMenus({{{"application", 0}, {"entries", kEveryKind}}});
    // This window is a temporary and is destroyed at the end of the statement. The later Loaded()
    // call must read the menu from the driver again to see the three changes.
    EXPECT_EQ(Texts(*Loaded()->Menu()).first(), "Copy");
    std::string out, err;
    ASSERT_EQ(Ctl({"set", "tablet:0/popup:0/entry:0/189", "Duplicate"}, out, &err), 0) << err;
    ASSERT_EQ(Ctl({"set", "tablet:0/popup:0/entry:0/238", "ctrl+#2:d"}, out, &err), 0) << err;
    ASSERT_EQ(Ctl({"set", "tablet:0/popup:0/entry:1/41", "6"}, out, &err), 0) << err;
    const auto window = Loaded();
    EXPECT_EQ(Texts(*window->Menu()).mid(0, 2), (QStringList{"Duplicate", "Edit"}));
    const std::size_t before = Keyboard().size();
    Find(*window->Menu(), "Duplicate")->trigger();
    const KeyChanges keys = Keyboard();
    EXPECT_EQ(KeyChanges(keys.begin() + static_cast<std::ptrdiff_t>(before), keys.end()),
              (KeyChanges{{KEY_LEFTCTRL, 1}, {KEY_D, 1}, {KEY_D, 0}, {KEY_LEFTCTRL, 0}}));
}

TEST_F(PopupMenuTest, AnApplicationWithoutAMenuOfItsOwnGetsTheMenuForAllApplications)
{
    std::string out, err;
    ASSERT_EQ(Ctl({"export"}, out, &err), 0) << err;
    const nlohmann::json applications = nlohmann::json::parse(out)["applications"];
    // Two distinct application ids from the driver's own profile are needed: one gets a menu of
    // its own, the other has none.
    if (applications.size() < 2)
        GTEST_SKIP() << "the driver's profile has fewer than two applications";
    const std::uint32_t own = applications[0]["id"], other = applications[1]["id"];
    // The application 0 menu is the one for all applications. Loading for `other` must fall back
    // to it, and ShownApplication then reports 0 rather than the id that was asked for.
    SetMenus({{{"application", 0}, {"entries", {{{"kind", 0}, {"title", "All"}, {"keys", "a"}}}}},
              {{"application", own}, {"entries", {{{"kind", 0}, {"title", "Own"}, {"keys", "b"}}}}}});
    const auto mine = Loaded(own);
    EXPECT_EQ(Texts(*mine->Menu()), QStringList{"Own"});
    EXPECT_EQ(mine->ShownApplication(), own);
    const auto fallback = Loaded(other);
    EXPECT_EQ(Texts(*fallback->Menu()), QStringList{"All"});
    EXPECT_EQ(fallback->ShownApplication(), 0U);
}

TEST_F(PopupMenuTest, ProgramRefusesATabletThatIsNotThereAndABadCommandLine)
{
    struct SCase
    {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // Exit status 1 means no such tablet; 2 means a bad command line (a missing argument or a
    // non-number); 3 means no driver answers, as in mFolder, where no driver has ports.
    const SCase cases[] = {
        {{"--port-dir", mEnv.PortDirectory(), "7", "0"}, 1, "no tablet 7"},
        {{"--port-dir", mEnv.PortDirectory(), "0"}, 2, "a tablet and an application"},
        {{"--port-dir", mEnv.PortDirectory(), "x", "0"}, 2, "not x"},
        {{"--port-dir", mFolder.Path(), "0", "0"}, 3, "no driver answers"},
    };
    for (const SCase& test : cases)
    {
        std::string out, err;
        EXPECT_EQ(RunProgram(PENVIA_POPUP_PATH, test.args, out, &err), test.status) << err;
        EXPECT_NE(err.find(std::string("penvia-popup: ")), std::string::npos) << err;
        EXPECT_NE(err.find(test.says), std::string::npos) << err;
    }
}

TEST(PopupMenuPlacementTest, AtThePointerOrCentredOnItsScreenWhereWindowsCannotBePlaced)
{
    Application();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint pointer = screen.topLeft() + QPoint(10, 20);
    // true places the menu's corner at the pointer. false centres it on the pointer's screen:
    // centre minus half the size, so 100×60 gives centre − (50, 30).
    EXPECT_EQ(OPopupMenuWindow::Placement(true, pointer, QSize(100, 60)), pointer);
    EXPECT_EQ(OPopupMenuWindow::Placement(false, pointer, QSize(100, 60)),
              screen.center() - QPoint(50, 30));
    // A pointer on no screen: the primary screen's centre.
    EXPECT_EQ(OPopupMenuWindow::Placement(false, QPoint(-100000, -100000), QSize(100, 60)),
              screen.center() - QPoint(50, 30));
}
} // namespace
