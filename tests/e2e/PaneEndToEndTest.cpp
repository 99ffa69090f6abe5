// The pane end to end: the real driver, the real pane module loaded by the real host shell,
// values out to the controls and user changes in to the driver, dialogs, and a driver that
// goes away and comes back.
#include "tests/e2e/PaneTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QTabWidget>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

namespace
{
using PaneEndToEnd = PaneTest;

// The pane is started over a driver with no extra arguments, so it must load it, show the driver's
// version and list the default tablet's pages; each later test that starts the driver the same way
// expects the same "6.3.0" prefix.
TEST_F(PaneEndToEnd, StartsOverTheDriverAndShowsItsValues)
{
    ASSERT_TRUE(StartDriver());
    StartPane();
    ASSERT_TRUE(Pane().DriverLoaded());
    // At least one refresh has already happened, so the values checked below were read from the
    // driver and were not left unfilled.
    EXPECT_GE(Pane().RefreshCount(), 1);
    EXPECT_EQ(host->Window()->windowTitle(), "Pen Tablet");
    auto* version = qobject_cast<QLabel*>(Pane().ControlForTag(kDriverVersion));
    ASSERT_NE(version, nullptr);
    EXPECT_TRUE(version->text().startsWith("6.3.0")) << version->text().toStdString();
    ExpectControlsShowTheTree();
    // The default tablet has a pen, a mouse, tablet controls and a pop-up menu, and no
    // calibration.
    auto* tabs = Pane().MainView()->findChild<QTabWidget*>("mTabView");
    ASSERT_NE(tabs, nullptr);
    QStringList ids;
    // Each page of the tab widget carries its tag as a property, so joining them in page order
    // checks both which pages exist and their order, giving for example "1151 1153 1155 1168".
    for (int i = 0; i < tabs->count(); ++i)
        ids << tabs->widget(i)->property("tag").toString();
    EXPECT_EQ(ids.join(' ').toStdString(), "1151 1153 1155 1168");
    EXPECT_TRUE(Pane().SelectTab(1153));
    // SelectTab answers false for a tag that no page carries; 1161 is not in the list checked
    // above.
    EXPECT_FALSE(Pane().SelectTab(1161));
}

// A dialog opened over the driver follows outside changes, passes each click on at once and, on
// Cancel, puts back the value the driver held when it opened.
TEST_F(PaneEndToEnd, ADialogFollowsTheDriverPassesChangesAndCancelPutsThemBack)
{
    ASSERT_TRUE(StartDriver());
    StartPane();
    // Ctl returns the driver's value as text, "0" or "1", so it is compared with std::to_string of
    // the check box's bool, which gives the same two strings.
    const std::string before = Ctl({"get", kAdvancedOptionPath});
    // Event 1, the same value the sheets test names kEventSetValue, sent to the button's tag opens
    // the dialog as a press would; the test requires the answer 0.
    ASSERT_EQ(Pane().SendToTree(1, kAdvancedButton, nullptr), 0);
    QDialog* dialog = OpenDialog(kAdvancedDialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    auto* option = qobject_cast<QCheckBox*>(Pane().ControlForTag(kAdvancedOption));
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(std::to_string(option->isChecked()), before);

    // A change made elsewhere shows within two of the dialog's refreshes.
    const std::string other = before == "0" ? "1" : "0";
    // The value is changed through tabletctl, not through the pane, so only the dialog's own
    // refreshes can bring it to the check box.
    Ctl({"set", kAdvancedOptionPath, other});
    // The wait is written as two 1000 ms terms, one for each refresh that the comment above
    // allows.
    EXPECT_TRUE(WaitFor([&] { return std::to_string(option->isChecked()) == other; }, 1000 + 1000));

    // The user's click reaches the driver at once (a live setting).
    option->click();
    // The option now shows other, so the first click turns it back to before, and the driver
    // already holds that with no wait or refresh; the second click turns it to other again.
    EXPECT_EQ(Ctl({"get", kAdvancedOptionPath}), before);
    option->click();
    EXPECT_EQ(Ctl({"get", kAdvancedOptionPath}), other);

    // Cancel puts back what the driver held when the dialog opened.
    dialog->reject();
    EXPECT_FALSE(dialog->isVisible());
    // The driver last held other, yet Cancel brings back before, the value captured when the
    // dialog opened and not the one last shown.
    EXPECT_EQ(Ctl({"get", kAdvancedOptionPath}), before);
    // One refresh after the sheet has closed, the page's controls must again agree with the
    // driver.
    Refreshes(1);
    ExpectControlsShowTheTree();
}

TEST_F(PaneEndToEnd, TabsUnderAnOpenSheetCannotBeChosenAndThePageFollowsOnceItEnds)
{
    ASSERT_TRUE(StartDriver());
    StartPane();
    auto* tabs = Pane().MainView()->findChild<QTabWidget*>("mTabView");
    ASSERT_NE(tabs, nullptr);
    // The test starts on a page other than 1151, so a refused selection of 1151 can be told apart
    // by the current index staying where it is.
    ASSERT_TRUE(Pane().SelectTab(1168));
    const int shown = tabs->currentIndex();
    ASSERT_EQ(Pane().SendToTree(1, kAdvancedButton, nullptr), 0);
    QDialog* sheet = OpenDialog(kAdvancedDialog);
    ASSERT_NE(sheet, nullptr);
    // The view tree gives the sheet every event: a tab shown now would show a page never linked.
    EXPECT_FALSE(Pane().SelectTab(1151));
    // The index is unchanged, so the refused selection left the tab widget as it was and did not
    // merely report a failure.
    EXPECT_EQ(tabs->currentIndex(), shown);
    sheet->reject();
    // OpenDialog(0) serves in these tests as the check for any dialog still open; only once none
    // is open may the tab be chosen.
    ASSERT_EQ(OpenDialog(0), nullptr);
    EXPECT_TRUE(Pane().SelectTab(1151));
    Refreshes(1);
    ExpectControlsShowTheTree();
}

TEST_F(PaneEndToEnd, CancelOfAnUntouchedDialogLeavesTheDriverAsItWas)
{
    ASSERT_TRUE(StartDriver());
    StartPane();
    const std::string before = Ctl({"get", kAdvancedOptionPath});
    ASSERT_EQ(Pane().SendToTree(1, kAdvancedButton, nullptr), 0);
    QDialog* dialog = OpenDialog(kAdvancedDialog);
    ASSERT_NE(dialog, nullptr);
    auto* option = qobject_cast<QCheckBox*>(Pane().ControlForTag(kAdvancedOption));
    option->click();
    // The click has already reached the driver, so the reject below has a real change to undo and
    // is not just a no-op.
    EXPECT_NE(Ctl({"get", kAdvancedOptionPath}), before);
    dialog->reject();
    EXPECT_EQ(Ctl({"get", kAdvancedOptionPath}), before);
    // The pane refreshes again once the sheet is gone.
    const int refreshes = Pane().RefreshCount();
    // A new refresh must come within 3 s after the sheet ends, which shows that refreshing starts
    // again once it is gone.
    EXPECT_TRUE(WaitFor([&] { return Pane().RefreshCount() > refreshes; }, 3000));
}

TEST_F(PaneEndToEnd, ADriverThatGoesAwayShowsTheNoDriverScreenAndThePaneComesBackWhole)
{
    // What a pane started without a driver shows, as a picture.
    StartPane();
    ASSERT_FALSE(Pane().DriverLoaded());
    QCoreApplication::processEvents();
    // The window of a pane started without a driver is grabbed as a reference picture; later it is
    // compared pixel for pixel with the window after the driver goes away.
    const QImage noDriver = host->Window()->grab().toImage();
    // This pane is torn down so that the StartPane below builds a new one over a running driver.
    host.reset();

    ASSERT_TRUE(StartDriver());
    StartPane();
    ASSERT_TRUE(Pane().SelectTab(1153));
    // The sheet is opened on purpose, so that losing the driver is also checked to close it.
    ASSERT_EQ(Pane().SendToTree(1, kAdvancedButton, nullptr), 0) << "a sheet is open";
    // The start count is taken once, before both rounds, and each restart must leave it higher
    // than this.
    const int starts = host->StartCount();
    // The first round uses Kill and the second uses Stop, each followed by a restart of the
    // driver.
    for (const bool kill : {true, false})
    {
        SCOPED_TRACE(kill ? "killed" : "stopped");
        if (kill)
            driver.Kill();
        else
            driver.Stop();
        // No blank frames: the same screen as a start without a driver, the sheet gone.
        ASSERT_TRUE(WaitFor([&] { return host->Pane() != nullptr && !Pane().DriverLoaded(); },
                            3000));
        // The sheet that was open when the driver went away is closed and no dialog is left over.
        EXPECT_EQ(OpenDialog(0), nullptr);
        // Once laid out, the window shows what a start without a driver shows.
        EXPECT_TRUE(WaitFor([&] { return host->Window()->grab().toImage() == noDriver; }, 2000))
            << "the screen differs from the one of a start without a driver";

        ASSERT_TRUE(StartDriver());
        ASSERT_TRUE(WaitFor([&] { return host->Pane() != nullptr && Pane().DriverLoaded(); },
                            5000));
        // A higher count shows that the host built the pane again over the returning driver and
        // did not only refresh the old one.
        EXPECT_GT(host->StartCount(), starts);
        // Every control is back, on the tab the user was on, and the driver knows the pane runs.
        auto* tabs = Pane().MainView()->findChild<QTabWidget*>("mTabView");
        ASSERT_NE(tabs, nullptr);
        // The pane comes back on page 1153, the page that was shown before the driver went away.
        EXPECT_EQ(tabs->currentWidget()->property("tag").toInt(), 1153);
        ASSERT_TRUE(Pane().SelectTab(1151));
        auto* details = Pane().MainView()->findChild<QWidget*>("mPenPenModeDetails");
        ASSERT_NE(details, nullptr);
        EXPECT_TRUE(details->isVisible()) << "Pen Mode Details is back";
        auto* version = qobject_cast<QLabel*>(Pane().ControlForTag(kDriverVersion));
        ASSERT_NE(version, nullptr);
        EXPECT_TRUE(version->text().startsWith("6.3.0"));
        // The driver's tree must contain "pane running", so the new pane has told the driver that
        // it runs.
        EXPECT_NE(Ctl({"tree"}).find("pane running"), std::string::npos);
        ExpectControlsShowTheTree();
        // The test goes back to page 1153, so that the next round starts from the same page and
        // the check of the current tab holds again.
        ASSERT_TRUE(Pane().SelectTab(1153));
    }
}

TEST_F(PaneEndToEnd, ADriverStartedAgainBetweenTwoRefreshesIsTakenForANewOne)
{
    ASSERT_TRUE(StartDriver());
    StartPane();
    const int starts = host->StartCount();
    // Stopped and started again before the pane asks anything: only the process differs.
    driver.Stop();
    ASSERT_TRUE(StartDriver());
    // The pane may never see the driver missing, yet the start count must still grow: a driver
    // process that has changed counts as a new driver.
    ASSERT_TRUE(WaitFor([&] { return host->StartCount() > starts && Pane().DriverLoaded(); },
                        5000));
    EXPECT_NE(Ctl({"tree"}).find("pane running"), std::string::npos);
}

TEST_F(PaneEndToEnd, WithoutADriverTheMessageShowsThenThePaneOnceOneStarts)
{
    StartPane();
    ASSERT_FALSE(Pane().DriverLoaded());
    auto* message = Pane().MainView()->findChild<QLabel*>("mMessageField");
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->text().contains("not running")) << message->text().toStdString();
    // While the message shows, the tab view is hidden; it shows again only once the driver is
    // loaded.
    EXPECT_FALSE(Pane().MainView()->findChild<QTabWidget*>("mTabView")->isVisible());
    ASSERT_TRUE(StartDriver());
    // The count 2 covers the first start, without a driver, and the second, made by the host
    // itself once the driver appeared, with no user action.
    EXPECT_TRUE(WaitFor([&] { return host->StartCount() == 2; }, 5000));
    ASSERT_TRUE(Pane().DriverLoaded());
    EXPECT_TRUE(Pane().MainView()->findChild<QTabWidget*>("mTabView")->isVisible());
    ExpectControlsShowTheTree();
}

// The start button of the no-driver screen is checked both with a systemctl that starts the driver
// through a user unit and with one that fails, so the pane must run the driver program itself.
TEST_F(PaneEndToEnd, TheNoDriverMessagesButtonStartsTheDriverAndTheSettingsFollow)
{
    // The user's session as the test lays it out: a systemctl that has the driver's unit or
    // has none, and tabletdriverd along PATH (noting its process and how it was started).
    struct SCase
    {
        const char* what;
        bool unit;
    };
    for (const SCase& test : {SCase{"no user unit: the program itself", false},
                              SCase{"through the user unit", true}})
    {
        SCOPED_TRACE(test.what);
        CTempFolder bin;
        const std::string noted = bin.File("started");
        // The tabletdriverd script writes its process id, the STARTER variable and its arguments
        // to the noted file, then uses exec to run the real driver with the same arguments, so
        // that id is the driver's own.
        std::ofstream(bin.File("tabletdriverd"))
            << "#!/bin/sh\necho \"$$ $STARTER $*\" > '" << noted << "'\nexec '"
            << CTabletDriverProcess::DriverPath() << "' \"$@\"\n";
        // With a unit, the systemctl script starts tabletdriverd in the background with
        // STARTER=unit and --kernel-tablets when its second argument is start, then exits 0;
        // without a unit, every call exits 1.
        std::ofstream(bin.File("systemctl"))
            << "#!/bin/sh\n"
            << (test.unit ? "[ \"$2\" = start ] && STARTER=unit '" + bin.File("tabletdriverd") +
                                "' --kernel-tablets 2>/dev/null &\nexit 0\n"
                          : std::string("exit 1\n"));
        // The scripts can run only once the owner has read, write and execute rights on them.
        for (const char* name : {"tabletdriverd", "systemctl"})
            std::filesystem::permissions(bin.File(name), std::filesystem::perms::owner_all);
        // The temporary folder comes first on PATH, so a search for tabletdriverd or systemctl
        // finds these two scripts before any others.
        const StEnvironmentVariable path("PATH", bin.Path() + ":" + std::getenv("PATH"));
        const StEnvironmentVariable home("HOME", prefs.Path());
        const StEnvironmentVariable config("XDG_CONFIG_HOME", prefs.Path());

        StartPane();
        ASSERT_FALSE(Pane().DriverLoaded());
        auto* button = Pane().MainView()->findChild<QPushButton*>("mStartDriverButton");
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        button->click();
        EXPECT_TRUE(WaitFor([&] { return host->StartCount() == 2; }, 10000));
        // The driver answers; this machine has no tablet for it to drive.
        auto* message = Pane().MainView()->findChild<QLabel*>("mMessageField");
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->text().contains("No tablet is connected")) << message->text().toStdString();
        // Once the driver answers, the start button no longer exists in the view, so the search
        // finds no button at all.
        EXPECT_EQ(Pane().MainView()->findChild<QPushButton*>("mStartDriverButton"), nullptr);

        std::ifstream in(noted);
        pid_t pid = 0;
        std::string starter, option;
        in >> pid >> starter;
        // Without a unit STARTER is empty, so the noted line reads "pid  --kernel-tablets" and the
        // stream puts --kernel-tablets into starter; exchange moves it into option and leaves
        // starter empty. Through the unit the line reads "pid unit --kernel-tablets".
        if (!test.unit)
            option = std::exchange(starter, std::string());
        else
            in >> option;
        EXPECT_EQ(starter, test.unit ? "unit" : "");
        // The script passes on "$@", so in the case without a unit this shows that the pane itself
        // started the driver with --kernel-tablets.
        EXPECT_EQ(option, "--kernel-tablets");
        host.reset();
        ASSERT_GT(pid, 0);
        ::kill(pid, SIGTERM);
        EXPECT_TRUE(WaitFor([&] { return ::kill(pid, 0) != 0; }, 10000)) << "the driver ends";
    }
}

// Each failure at startup gives a single message on the page, while About and the diagnostics
// still open and show the versions and the tablet, or a notice when there is none.
TEST_F(PaneEndToEnd, StartupFailuresSayWhatTheyAreAboutOnceAndAboutAndDiagnosticsStillOpen)
{
    const std::string profiles = PENVIA_SOURCE_DIR "/driver/profiles/";
    // Two tablets of models the pane does not support, one of them without a name.
    const std::string twoUnsupported = prefs.Path() + "/two-unsupported.json";
    // The profile has tablets of models 70 and 71, the second with an empty name, so that the
    // message for several unsupported tablets must name both of them and speak of a tablet without
    // a name.
    std::ofstream(twoUnsupported) << R"({"name": "two-unsupported", "tablets": [
        {"model": 70, "name": "Penvia Legacy 70", "tools": [{"type": 2, "serial": 1}]},
        {"model": 71, "name": "", "tools": [{"type": 2, "serial": 2}]}]})";
    struct Row
    {
        const char* name;
        // When this is false, no driver is started for the row, and the pane comes up over no
        // driver at all.
        bool driver;
        std::vector<std::string> driverArguments;
        std::vector<const char*> says; ///< parts of the message
        const char* driverVersion;     ///< as the about box and the diagnostics show it
        const char* diagnosticsTablet; ///< the tablet the diagnostics read; none: the notice
    } rows[] = {
        {"versions",
         true,
         {"--driver-version", "4.0.0"},
         {"settings (" PENVIA_VERSION ")", "(version 4.0.0)", "Install"},
         "4.0.0-0",
         "Penvia Tablet M"},
        {"no tablet",
         true,
         {"--profile", profiles + "no-tablet.json"},
         {"No tablet is connected", "as soon as it is connected"},
         "6.3.0-0",
         nullptr},
        {"unsupported model",
         true,
         {"--profile", profiles + "incompatible-tablet.json"},
         {"Penvia Legacy 70 (model 70)", "does not support", "Connect a supported tablet"},
         "6.3.0-0",
         "Penvia Legacy 70"},
        {"unsupported models",
         true,
         {"--profile", twoUnsupported},
         {"tablets are models",
          ": Penvia Legacy 70 (model 70) and a tablet without a name (model 71)."},
         "6.3.0-0",
         "Penvia Legacy 70"},
        {"no driver",
         false,
         {},
         {"tabletdriverd) is not running", "systemctl --user enable --now tabletdriverd"},
         "Not running",
         nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        if (row.driver)
        {
            ASSERT_TRUE(StartDriver(row.driverArguments)) << driver.Log();
        }
        StartPane();
        ASSERT_FALSE(Pane().DriverLoaded());
        // One message, on the page: no dialog says it again.
        EXPECT_EQ(OpenDialog(0), nullptr);
        const QList<QLabel*> messages = Pane().MainView()->findChildren<QLabel*>("mMessageField");
        // There is exactly one message label, so the startup failure is not said twice on the
        // page.
        ASSERT_EQ(messages.size(), 1);
        const QString text = messages.front()->text();
        for (const char* part : row.says)
            EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << text.toStdString();
        auto* version = qobject_cast<QWidget*>(Pane().ControlForTag(kDriverVersion));
        ASSERT_NE(version, nullptr);
        // The version control is hidden while a message shows, even in rows where a driver does
        // answer.
        EXPECT_FALSE(version->isVisible());

        // About opens and gives both versions, or says that no driver runs.
        auto* about = Pane().MainView()->findChild<QAbstractButton*>("mAboutButton");
        ASSERT_NE(about, nullptr);
        about->click();
        QDialog* box = OpenDialog(2250);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(qobject_cast<QLabel*>(Pane().ControlForTag(2251))->text(), PENVIA_VERSION "-0");
        // The driver version follows the row: "4.0.0-0" for a driver started with --driver-version
        // 4.0.0, and "Not running" when there is no driver.
        EXPECT_EQ(qobject_cast<QLabel*>(Pane().ControlForTag(2252))->text(), row.driverVersion);
        EXPECT_TRUE(Pane().ControlForTag(2252)->property("visible").toBool());

        // Its Diagnose button opens the diagnostics, which read the tablet there is or say why
        // there is none.
        box->findChild<QAbstractButton*>("mDiagnoseButton")->click();
        QDialog* diagnostics = OpenDialog(3000);
        ASSERT_NE(diagnostics, nullptr);
        EXPECT_EQ(qobject_cast<QLabel*>(Pane().ControlForTag(3010))->text(), row.driverVersion);
        auto* notice = qobject_cast<QLabel*>(Pane().ControlForTag(3004));
        auto* tablet = qobject_cast<QWidget*>(Pane().ControlForTag(3005));
        auto* tool = qobject_cast<QWidget*>(Pane().ControlForTag(3006));
        ASSERT_TRUE(notice != nullptr && tablet != nullptr && tool != nullptr);
        // The row's tablet decides what is checked: with one, the readings show and the tablet
        // pop-up names it; with none, only the notice shows, its wording set by whether a driver
        // runs.
        if (row.diagnosticsTablet != nullptr)
        {
            EXPECT_FALSE(notice->isVisible());
            EXPECT_TRUE(tablet->isVisible() && tool->isVisible());
            EXPECT_EQ(qobject_cast<QComboBox*>(Pane().ControlForTag(3020))->currentText(),
                      row.diagnosticsTablet);
        }
        else
        {
            EXPECT_TRUE(notice->isVisible());
            EXPECT_FALSE(tablet->isVisible() || tool->isVisible()) << "no empty readings";
            EXPECT_TRUE(notice->text().contains(row.driver ? "No tablet is connected"
                                                           : "driver is not running"))
                << notice->text().toStdString();
        }
        diagnostics->reject();
        EXPECT_EQ(OpenDialog(0), nullptr);

        // Alt with About goes to the diagnostics straight away.
        qint32 zero = 0;
        Pane().SendToTree(1, 2253, &zero);
        diagnostics = OpenDialog(3000);
        ASSERT_NE(diagnostics, nullptr);
        diagnostics->reject();

        // A driver that answers but does not fit is not taken for one that appeared.
        EXPECT_FALSE(WaitFor([&] { return host->StartCount() > 1; },
                             2 * OPaneHost::kDriverWatchIntervalMs));
        // The host and the driver are torn down after each row, because the next row starts the
        // driver with other arguments or with none.
        host.reset();
        driver.Stop();
    }
}

TEST_F(PaneEndToEnd, APaneShowingAMessageStartsAgainOnceTheDriverAnswersOtherwise)
{
    const std::string profiles = PENVIA_SOURCE_DIR "/driver/profiles/";
    ASSERT_TRUE(StartDriver({"--driver-version", "4.0.0"}));
    StartPane();
    // The lambda answers with empty text while the host has no pane, which can happen during a
    // restart, so reading the message never touches a pane that is gone.
    const auto message = [this]
    {
        const QLabel* label = host->Pane() != nullptr
                                  ? Pane().MainView()->findChild<QLabel*>("mMessageField")
                                  : nullptr;
        return label != nullptr ? label->text() : QString();
    };
    ASSERT_TRUE(message().contains("version 4.0.0")) << message().toStdString();
    // The steps run in order and each builds on the one before: the driver stops, a driver with an
    // unsupported tablet starts, then a value of that driver is set through tabletctl.
    const struct
    {
        const char* name;
        std::function<void()> change;
        const char* says;
    } steps[] = {
        {"the driver stops", [&] { driver.Stop(); }, "not running"},
        {"a driver with an unsupported tablet starts",
         [&] {
             ASSERT_TRUE(StartDriver({"--profile", profiles + "incompatible-tablet.json"}));
         },
         "Penvia Legacy 70"},
        {"the tablet is unplugged",
         [&] {
             Ctl({"set", "tablet:0/172", "0"});
         },
         "No tablet is connected"},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        const int starts = host->StartCount();
        step.change();
        ASSERT_TRUE(WaitFor([&] { return host->StartCount() > starts; }, 5000));
        EXPECT_TRUE(message().contains(step.says)) << message().toStdString();
        // Within two watch intervals after the first restart, no second one may come, so each
        // change causes exactly one start of the pane.
        EXPECT_FALSE(WaitFor([&] { return host->StartCount() > starts + 1; },
                             2 * OPaneHost::kDriverWatchIntervalMs))
            << "one start for one change";
    }
}

TEST_F(PaneEndToEnd, TheAboutBoxShowsBothVersionsAndEndsWithOK)
{
    ASSERT_TRUE(StartDriver());
    StartPane();
    auto* about = Pane().MainView()->findChild<QAbstractButton*>("mAboutButton");
    ASSERT_NE(about, nullptr);
    about->click();
    QDialog* dialog = OpenDialog(2250);
    ASSERT_NE(dialog, nullptr);
    auto* pane = qobject_cast<QLabel*>(Pane().ControlForTag(2251));
    auto* driverVersion = qobject_cast<QLabel*>(Pane().ControlForTag(2252));
    ASSERT_TRUE(pane != nullptr && driverVersion != nullptr);
    // The pane's label is the project version followed by "-0".
    EXPECT_EQ(pane->text(), PENVIA_VERSION "-0") << "the bundle's version, the project's, a release";
    EXPECT_TRUE(driverVersion->text().startsWith(PENVIA_VERSION)) << "the driver's, the same";
    dialog->accept();
    EXPECT_FALSE(dialog->isVisible());
}
} // namespace

TEST_F(PaneEndToEnd, AClosedDialogGivesThePaneBack)
{
    ASSERT_TRUE(StartDriver());
    StartPane();
    // Neither the diagnostics (Alt with About) nor the pan and scroll dialog, once their windows
    // close, keep the pane's events.
    for (const quint32 opener : {2253u, 4300u})
    {
        SCOPED_TRACE(opener);
        // Each opener is sent the event that the test pairs with it: 5 for 4300 and 1 for 2253.
        Pane().SendToTree(opener == 4300u ? 5 : 1, opener, nullptr);
        if (QDialog* dialog = OpenDialog(0))
            dialog->reject();
        // The tree text of the version control reads the driver's version again, so events reach
        // the main view once the dialog is closed.
        EXPECT_TRUE(Pane().TreeText(kDriverVersion).startsWith("6.3.0"))
            << "events reach the main view's views again";
    }
}

TEST_F(PaneEndToEnd, TheHostActsOnControlsAsTheUserWouldAndRendersTheOpenDialog)
{
    ASSERT_TRUE(StartDriver());
    StartPane();
    QString error;
    const struct
    {
        OPaneHost::SClick click;
        const char* says;
    } refused[] = {
        {{999, -1}, "no control with the tag 999"},
        {{static_cast<int>(kDriverVersion), -1}, "is a QLabel"},
    };
    // Click refuses a tag that no control carries, and also a tag whose control is a label, and
    // each error names the cause.
    for (const auto& row : refused)
    {
        SCOPED_TRACE(row.says);
        EXPECT_FALSE(host->Click(row.click, error));
        EXPECT_TRUE(error.contains(QLatin1String(row.says))) << error.toStdString();
    }

    ASSERT_EQ(Pane().SendToTree(1, kAdvancedButton, nullptr), 0);
    QDialog* dialog = OpenDialog(kAdvancedDialog);
    ASSERT_NE(dialog, nullptr);
    const std::string before = Ctl({"get", kAdvancedOptionPath});
    // Index -1 means a plain click, as Press does, while an index chooses a pop-up item; a check
    // box has no items, so index 0 is refused.
    EXPECT_FALSE(host->Click({static_cast<int>(kAdvancedOption), 0}, error))
        << "a check box has no entries to choose";
    ASSERT_TRUE(host->Click({static_cast<int>(kAdvancedOption), -1}, error))
        << error.toStdString();
    EXPECT_NE(Ctl({"get", kAdvancedOptionPath}), before);

    CTempFolder folder;
    const QString file = QString::fromStdString(folder.Path() + "/dialog.png");
    ASSERT_TRUE(host->Screenshot(file, error)) << error.toStdString();
    // The saved picture is as large as the dialog's own grab, so the screenshot shows the open
    // dialog and not the main window.
    EXPECT_EQ(QImage(file).size(), dialog->grab().size()) << "the picture is of the dialog";
    dialog->reject();
}
