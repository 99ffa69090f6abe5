// The pane's small windows over the real driver: the real pane object loads the bundle's
// interface files, talks to tabletdriverd over its socket, and the user's key presses, choices
// and clicks end up in the driver, read back with tabletctl.
#include "PrefPane/Source/Common/Xonly/CNotificationCenter.h"
#include "PrefPane/Source/Common/Xonly/MasterDictionary.h"
#include "PrefPane/Source/Common/Xonly/OKeystrokeController.h"
#include "PrefPane/Source/Common/Xonly/OKeystrokeNameController.h"
#include "PrefPane/Source/Common/Xonly/ORunController.h"
#include "PrefPane/Source/Common/Xonly/UUtilities.h"
#include "PrefPane/Source/Common/Xonly/com_kolvo_OTabletPrefPane.h"
#include "pages/SMenuRequest.h"
#include "tests/support/CPortServerThread.h"
#include "tests/support/CTabletDriverProcess.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "tests/support/StEnvironmentVariable.h"
#include "tests/support/TabletctlOutput.h"
#include "views/CEventTranslator.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
// Makes a process-wide QApplication under its own name, on the offscreen platform unless
// QT_QPA_PLATFORM is already set. It is never deleted.
QApplication& Application()
{
    static int argc = 1;
    static char name[] = "window_driver_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

// String literals placed side by side are joined at compile time, so this is the built bundle's
// Resources folder.
constexpr const char* kResources = PENVIA_BINARY_DIR "/Penvia.prefPane/Contents/Resources";
constexpr std::uint32_t kSideSwitch1Menu = 1202;
/// The values in the driver of the side switch behind menu 1202 (tabletctl: side-switch-2).
constexpr const char* kKeystrokePath = "tablet:0/record:0/part:3/238";
// The same part as kKeystrokePath: entry 240 holds the application to run and entry 241 holds its
// name.
constexpr const char* kApplicationPath = "tablet:0/record:0/part:3/240";
constexpr const char* kNamePath = "tablet:0/record:0/part:3/241";

class WindowsOverDriver : public ::testing::Test
{
protected:
    // The pane is destroyed first, while the master dictionary and notification center it worked
    // with still exist; Qt events still posted are then handled before the fixture's members are
    // torn down.
    ~WindowsOverDriver() override
    {
        pane.reset();
        MasterDictionary::DisposeInstance();
        CNotificationCenter::DisposeInstance();
        QCoreApplication::processEvents();
    }

    /// Starts the driver with a shipped profile by its file name, or any profile by its path.
    void Start(const std::string& profile = {})
    {
        // A path beginning with '/' is used as it is; any other name is taken from the source
        // tree, so "five-buttons-ring.json" becomes
        // PENVIA_SOURCE_DIR/driver/profiles/five-buttons-ring.json.
        std::vector<std::string> extra;
        if (!profile.empty())
            extra = {"--profile", profile.front() == '/' ? profile
                                                         : std::string(PENVIA_SOURCE_DIR) +
                                                               "/driver/profiles/" + profile};
        // The driver listens in the test environment's port folder and keeps its preferences in
        // the temporary folder, so each test starts from an empty preferences file.
        ASSERT_TRUE(driver.Start(env.PortDirectory(), prefs.File("preferences.json"), extra))
            << driver.Log();
        // Fresh singletons before the pane is made, so its controls register in empty ones.
        MasterDictionary::DisposeInstance();
        CNotificationCenter::DisposeInstance();
        pane = std::make_unique<com_kolvo_OTabletPrefPane>(fs::path(kResources));
        ASSERT_TRUE(pane->LoadError().isEmpty()) << pane->LoadError().toStdString();
        window.resize(820, 600);
        // The pane's main view is put in a shown window before MainViewDidLoad and DidSelect, so
        // that sheets and alerts have a visible window to attach to.
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(pane->MainView());
        window.show();
        pane->MainViewDidLoad();
        pane->DidSelect();
    }

    /// tabletctl's answer for args, without the line end.
    std::string Ctl(std::vector<std::string> args) const
    {
        return TabletctlOutput(env.PortDirectory(), std::move(args));
    }
    /// The first bytes of a value, as hex.
    std::string Hex(const char* path, std::size_t bytes) const
    {
        const std::string hex = Ctl({"--hex", "get", path});
        // tabletctl's hex output begins with "0x" and has two digits per byte, so 8 bytes keep 2 +
        // 16 = 18 characters.
        return hex.substr(0, 2 + 2 * bytes);
    }

    /// Chooses a function in a button's menu (the side switch's by default), as the menu does.
    std::uint16_t ChooseFunction(std::int32_t code, std::uint32_t menu = kSideSwitch1Menu)
    {
        // Builds the same request the function menu sends on a choice: kind kMenuRequestCode with
        // a pointer to the code, sent through the translator to the view with tag menu.
        SMenuRequest request{0, kMenuRequestCode, &code};
        return CEventTranslator::Instance()->EventHandler(kEventSetValue, menu, &request);
    }

    template <typename T> T* Controller(int tag) const
    {
        // nullptr if no object carries the tag or it has another type.
        return dynamic_cast<T*>(MasterDictionary::masterDictionary().objectForTag(tag));
    }
    static QPushButton* Ok(QDialog* dialog)
    {
        return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }

    // Members are built in order: the application exists before any widget, and the environment
    // variables are set before the driver starts.
    QApplication& application = Application();
    StEnvironmentVariable bundle{"PENVIA_BUNDLE_PATH", PENVIA_BINARY_DIR};
    // A fixed locale, so that the texts the tests compare do not depend on the machine's settings.
    StEnvironmentVariable language{"LC_ALL", "C"};
    StDriverTestEnvironment env;
    CTempFolder prefs;
    CTabletDriverProcess driver;
    QWidget window;
    std::unique_ptr<com_kolvo_OTabletPrefPane> pane;
};

TEST_F(WindowsOverDriver, RecordedKeystrokesAreWhatTheDriverStores)
{
    struct SKey
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    struct SRow
    {
        const char* what;
        std::vector<SKey> keys;
        const char* stored; ///< the meta characters in the driver's bytes
        const char* shown;
    };
    const SRow rows[] = {
        {"modifiers", {{Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier}}, "0x0600067a",
         "Ctrl+Shift+Z"},
        {"Super and Alt", {{Qt::Key_A, Qt::MetaModifier | Qt::AltModifier}}, "0x18000061",
         "Super+Alt+A"},
        {"a capital", {{Qt::Key_B, Qt::ShiftModifier}}, "0x00000b42", "B"},
        {"function keys", {{Qt::Key_F5}, {Qt::Key_F12, Qt::ControlModifier}},
         "0x0000600a02006f0a", "F5 Ctrl+F12"},
        {"keypad", {{Qt::Key_7, Qt::KeypadModifier}, {Qt::Key_Enter, Qt::KeypadModifier}},
         "0x000059370000" "4c03", "Keypad 7 Keypad Enter"},
        {"named keys",
         {{Qt::Key_Return}, {Qt::Key_Tab}, {Qt::Key_PageUp}, {Qt::Key_Escape}},
         "0x0000240d000030090000740b0000351b", "Return Tab Page Up Esc"},
    };
    Start();
    ASSERT_TRUE(pane->driverLoaded());
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Code 8 opens the keystroke editor with tag 2000, as the asserts below confirm.
        ASSERT_EQ(ChooseFunction(8), kNoErr);
        auto* editor = Controller<OKeystrokeController>(2000);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->window()->isVisible()) << "choosing Keystroke opens the editor";
        // The editor opens on the driver's stored keystroke, so each row clears it before
        // recording its own keys.
        editor->clearAction();
        editor->textView()->setFocus();
        for (const SKey& key : row.keys)
            QTest::keyClick(editor->textView(), key.key, key.modifiers);
        EXPECT_EQ(editor->textView()->toPlainText().trimmed().toStdString(), row.shown);
        Ok(editor->window())->click();
        EXPECT_FALSE(editor->window()->isVisible());
        // For "0x0600067a": (10 − 2) / 2 = 4 bytes of keys; four more bytes are read to see the
        // zero terminator, 8 bytes in all.
        const std::size_t bytes = (std::strlen(row.stored) - 2) / 2;
        EXPECT_EQ(Hex(kKeystrokePath, bytes + 4), std::string(row.stored) + "00000000")
            << "the keys, then the terminator";
        // Menu 1202 is the one tabletctl calls side-switch-2.
        EXPECT_EQ(Ctl({"get", "pen", "side-switch-2"}), "8");
    }
}

TEST_F(WindowsOverDriver, CancelInTheEditorLeavesTheDriversKeystrokeAndFunction)
{
    Start();
    ASSERT_EQ(ChooseFunction(8), kNoErr);
    auto* editor = Controller<OKeystrokeController>(2000);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor->textView(), Qt::Key_C, Qt::ControlModifier);
    Ok(editor->window())->click();
    // Ctrl+C is stored as 02 00 08 63, followed by four zero bytes.
    ASSERT_EQ(Hex(kKeystrokePath, 8), "0x0200086300000000");

    ASSERT_EQ(ChooseFunction(8), kNoErr);
    ASSERT_TRUE(editor->window()->isVisible());
    EXPECT_EQ(editor->textView()->toPlainText().trimmed(), QStringLiteral("Ctrl+C"))
        << "the editor opens on the driver's keystroke";
    QTest::keyClick(editor->textView(), Qt::Key_X);
    editor->cancelAction();
    // A key typed before Cancel changes neither the stored bytes nor the function.
    EXPECT_EQ(Hex(kKeystrokePath, 8), "0x0200086300000000");
    EXPECT_EQ(Ctl({"get", "pen", "side-switch-2"}), "8");
}

TEST_F(WindowsOverDriver, TheChosenApplicationAndItsNameReachTheDriver)
{
    CTempFolder data;
    CTempFolder none;
    // Data home points at the temporary folder and the data dirs at an empty one, so the desktop
    // entry written below is the only application found, which is why the list holds one row.
    StEnvironmentVariable dataHome("XDG_DATA_HOME", data.Path());
    StEnvironmentVariable dataDirs("XDG_DATA_DIRS", none.Path());
    const fs::path entry = fs::path(data.Path()) / "applications" / "sketchbook.desktop";
    fs::create_directories(entry.parent_path());
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Sketchbook\nExec=sh\n";
    Start();
    const std::string before = Ctl({"get", kApplicationPath});

    ASSERT_EQ(ChooseFunction(23), kNoErr);
    auto* run = Controller<ORunController>(2200);
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(run->window()->isVisible());
    ASSERT_EQ(run->applicationList()->count(), 1);
    // OK stays disabled until a row is chosen.
    EXPECT_FALSE(Ok(run->window())->isEnabled());
    run->applicationList()->setCurrentRow(0);
    // Even with a row chosen, Cancel writes nothing.
    run->cancelAction();
    EXPECT_EQ(Ctl({"get", kApplicationPath}), before) << "Cancel leaves the application";

    ASSERT_EQ(ChooseFunction(23), kNoErr);
    run->applicationList()->setCurrentRow(0);
    Ok(run->window())->click();
    // The driver stores the desktop file's path as the application and the entry's Name as its
    // name.
    EXPECT_EQ(Ctl({"get", kApplicationPath}), entry.string());
    EXPECT_EQ(Ctl({"get", kNamePath}), "Sketchbook");
    EXPECT_EQ(Ctl({"get", "pen", "side-switch-2"}), "23");
}

TEST_F(WindowsOverDriver, WithTwoTabletsTheUsersChoiceBecomesTheDriversCurrentTablet)
{
    struct SRow
    {
        // With -1 the window's initial choice is confirmed, which ends up as tablet "0".
        int entry; ///< chosen in the window, -1 to take what it shows
        const char* current;
    };
    for (const SRow row : {SRow{1, "1"}, SRow{-1, "0"}})
    {
        SCOPED_TRACE(row.entry);
        QStringList offered;
        bool refreshedWhileOpen = false;
        bool stayedOpen = false;
        // The tablet window comes up during Start below; this poll, started beforehand, finds the
        // dialog with tag 2901 among the top-level widgets or the window's children and answers
        // it.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout,
                         [&]
                         {
                             QDialog* dialog = nullptr;
                             for (QWidget* widget : QApplication::topLevelWidgets())
                                 if (auto* d = qobject_cast<QDialog*>(widget);
                                     d != nullptr && d->isVisible() &&
                                     d->property("tag").toInt() == 2901)
                                     dialog = d;
                             for (QDialog* d : window.findChildren<QDialog*>())
                                 if (d->isVisible() && d->property("tag").toInt() == 2901)
                                     dialog = d;
                             if (dialog == nullptr)
                                 return;
                             // Stopped first so the answer is given only once.
                             poll.stop();
                             // Records whether the pane's timers were running while the window was
                             // up; the test expects them to be paused.
                             refreshedWhileOpen = !pane->timersArePaused();
                             // Neither Escape nor closing leaves the pane without a tablet.
                             QTest::keyClick(dialog, Qt::Key_Escape);
                             dialog->close();
                             // Escape and close must both leave the window open; this records
                             // whether it still is.
                             stayedOpen = dialog->isVisible();
                             auto* list = dialog->findChild<QComboBox*>();
                             for (int i = 0; i < list->count(); ++i)
                                 offered << list->itemText(i);
                             if (row.entry >= 0)
                             {
                                 list->setCurrentIndex(row.entry);
                                 // setCurrentIndex does not emit activated, which Qt emits only
                                 // for user choices, so it is emitted here as a user's choice
                                 // would.
                                 emit list->activated(row.entry);
                             }
                             Ok(dialog)->click();
                         });
        poll.start(20);
        Start("two-tablets-unchosen.json");
        EXPECT_EQ(offered, (QStringList{QStringLiteral("Penvia Tablet M"),
                                        QStringLiteral("Penvia Tablet S")}));
        EXPECT_FALSE(refreshedWhileOpen) << "the timers pause while the window is up";
        EXPECT_TRUE(stayedOpen);
        EXPECT_TRUE(pane->driverLoaded());
        EXPECT_EQ(Ctl({"get", "driver", "current-tablet"}), row.current);
        EXPECT_FALSE(pane->timersArePaused()) << "the refresh runs again";
        // Each row starts over: the pane and driver go, the preferences are deleted so that no
        // tablet is chosen yet, and the old layout is deleted because a widget that already has
        // one cannot take another.
        pane.reset();
        driver.Stop();
        fs::remove(prefs.File("preferences.json"));
        delete window.layout();
    }
}

TEST_F(WindowsOverDriver, InkAsksOnlyWhenTheInkServiceIsNotThere)
{
    // The driver offers no Ink function of its own; this pen's side switch is allowed it.
    const std::string profile = prefs.File("ink-profile.json");
    // A profile whose tool lists function 24 among the functions its side switch allows.
    std::ofstream(profile)
        << R"({"name": "ink", "driverVersion": "6.3.0", "tablets": [{"model": 85,)"
           R"( "name": "Penvia Tablet M", "version": "2.1.0", "tools": [{"type": 2,)"
           R"( "serial": 80001234, "switches": 2, "eraser": true, "functions": {"3":)"
           R"( {"function": 3, "allowed": [0, 1, 2, 3, 7, 8, 9, 23, 24]}}}]}]})";
    Start(profile);
    // Returns the first visible message box among the window's children, or nullptr.
    const auto openAlert = [&]() -> QMessageBox*
    {
        for (auto* box : window.findChildren<QMessageBox*>())
            if (box->isVisible())
                return box;
        return nullptr;
    };
    // With no ink service port present, choosing 24 puts a question up, yet the function is
    // already stored.
    ASSERT_EQ(ChooseFunction(24), kNoErr);
    QMessageBox* alert = openAlert();
    ASSERT_NE(alert, nullptr) << "the question is put on the pane's window";
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    EXPECT_EQ(alert->windowTitle().toStdString(), "Handwriting recognition is turned off");
    EXPECT_EQ(Ctl({"get", "pen", "side-switch-2"}), "24")
        << "the function is set without waiting for the answer";
    for (QAbstractButton* button : alert->buttons())
        if (alert->buttonRole(button) == QMessageBox::NoRole)
            button->click();
    // Lets the answered alert finish closing before checking that none is visible.
    QCoreApplication::processEvents();
    EXPECT_EQ(openAlert(), nullptr);
    EXPECT_EQ(Ctl({"get", "pen", "side-switch-2"}), "24");

    // Sets another function first, so the next 24 is not the value already stored.
    ASSERT_EQ(ChooseFunction(2), kNoErr);
    // A server on the ink port that answers nothing; only its presence is needed for no question
    // to be asked.
    CPortServerThread ink(env.PortDirectory(), UUtilities::kInkPortName,
                          [](const SPortRequest&, std::vector<std::uint8_t>&) {});
    ASSERT_EQ(ChooseFunction(24), kNoErr);
    EXPECT_EQ(openAlert(), nullptr) << "with the service there, nothing is asked";
    EXPECT_EQ(Ctl({"get", "pen", "side-switch-2"}), "24");
}

TEST_F(WindowsOverDriver, TheInkQuestionsAnswersAreReported)
{
    struct SRow
    {
        QMessageBox::ButtonRole role;
        int answer;
    };
    QWidget parent;
    parent.show();
    // The answer passed to the callback: Yes gives 1, No gives 0, and dismissing the box also
    // gives 1.
    for (const SRow row : {SRow{QMessageBox::YesRole, 1}, SRow{QMessageBox::NoRole, 0},
                           SRow{QMessageBox::RejectRole, 1}})
    {
        SCOPED_TRACE(row.role);
        int answer = -1;
        // CheckForInking returns 0 at once; the answer arrives later through the callback when a
        // button is clicked.
        EXPECT_EQ(UUtilities::CheckForInking(&parent, [&](int given) { answer = given; }), 0);
        auto* alert = parent.findChild<QMessageBox*>();
        ASSERT_NE(alert, nullptr);
        for (QAbstractButton* button : alert->buttons())
            if (alert->buttonRole(button) == row.role)
                button->click();
        EXPECT_EQ(answer, row.answer);
        // Deletes the alert now, so the next row's findChild finds the new box rather than this
        // one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(WindowsOverDriver, ATabletButtonsKeystrokeIsNamedAndCancellingTheNameRestoresBoth)
{
    constexpr std::uint32_t kFirstButtonMenu = 1261;
    // The first button of the ring profile; its entries use the same numbers as the pen part: 41
    // for the function, 238 for the keystroke and 241 for the name.
    const std::string button = "tablet:0/controls:0@kind/area:2@kind/part:0@kind/part:0/";
    Start("five-buttons-ring.json");
    ASSERT_TRUE(pane->SelectTab(1155));
    auto* editor = Controller<OKeystrokeController>(2000);
    auto* namer = Controller<OKeystrokeNameController>(2050);
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(namer, nullptr);
    auto* name = namer->window()->findChild<QLineEdit*>(QStringLiteral("mTextKeystokeNameField"));

    ASSERT_EQ(ChooseFunction(8, kFirstButtonMenu), kNoErr);
    ASSERT_TRUE(editor->window()->isVisible());
    editor->clearAction();
    QTest::keyClick(editor->textView(), Qt::Key_S, Qt::ControlModifier);
    Ok(editor->window())->click();
    // On a tablet button, OK in the editor opens the name window showing the keystroke's text.
    ASSERT_TRUE(namer->window()->isVisible()) << "a confirmed keystroke asks for its name";
    EXPECT_EQ(namer->textView()->toPlainText(), QStringLiteral("Ctrl+S"));
    name->clear();
    QTest::keyClicks(name, "Save all");
    Ok(namer->window())->click();
    EXPECT_FALSE(namer->window()->isVisible());
    EXPECT_EQ(Ctl({"get", button + "41"}), "8");
    // Ctrl+S is stored as 02 00 01 73, followed by four zero bytes.
    EXPECT_EQ(Ctl({"--hex", "get", button + "238"}).substr(0, 18), "0x0200017300000000");
    EXPECT_EQ(Ctl({"get", button + "241"}), "Save all");

    // Another keystroke, but the name is cancelled: keystroke and name are as they were.
    ASSERT_EQ(ChooseFunction(8, kFirstButtonMenu), kNoErr);
    EXPECT_EQ(editor->textView()->toPlainText().trimmed(), QStringLiteral("Ctrl+S"));
    editor->clearAction();
    QTest::keyClick(editor->textView(), Qt::Key_F2);
    Ok(editor->window())->click();
    ASSERT_TRUE(namer->window()->isVisible());
    EXPECT_EQ(namer->textView()->toPlainText(), QStringLiteral("F2"));
    // The name field still holds the previous name when it opens again.
    EXPECT_EQ(name->text(), QStringLiteral("Save all"));
    // Cancelling the name restores both the keystroke, which the editor's OK had just written, and
    // the name; the function stays 8.
    namer->cancelAction();
    EXPECT_EQ(Ctl({"--hex", "get", button + "238"}).substr(0, 18), "0x0200017300000000");
    EXPECT_EQ(Ctl({"get", button + "241"}), "Save all");
    EXPECT_EQ(Ctl({"get", button + "41"}), "8");
}
} // namespace
