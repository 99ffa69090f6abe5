// The about box and the diagnostics end to end: the real driver, the real pane module loaded by
// the real host shell, the readings following tabletctl's moves of the simulated tool, and a
// tablet unplugged while the dialog shows it.
#include "tests/e2e/PaneTestSupport.h"

#include <QComboBox>
#include <fstream>
#include <map>
#include <QDialogButtonBox>
#include <QPushButton>

namespace
{
class DiagnosticsEndToEnd : public PaneTest
{
protected:
    static constexpr quint32 kDiagnostics = 3000;

    /// Opens the about box with its button and the diagnostics with its Diagnose button.
    QDialog* OpenDiagnostics()
    {
        auto* about = Pane().MainView()->findChild<QAbstractButton*>("mAboutButton");
        // EXPECT with an early return stands in for ASSERT here, because gtest's fatal assertions
        // only compile in functions returning void; callers then ASSERT that the result is not
        // null.
        EXPECT_NE(about, nullptr);
        if (about == nullptr)
            return nullptr;
        about->click();
        QDialog* box = OpenDialog(2250);
        EXPECT_NE(box, nullptr);
        if (box == nullptr)
            return nullptr;
        auto* diagnose = box->findChild<QAbstractButton*>("mDiagnoseButton");
        EXPECT_NE(diagnose, nullptr);
        if (diagnose == nullptr)
            return nullptr;
        diagnose->click();
        // Diagnose closes the about box, and the diagnostics open in its place.
        EXPECT_FALSE(box->isVisible());
        return OpenDialog(kDiagnostics);
    }
    // Gives the text of the label registered under tag, or a placeholder naming the tag, so a
    // missing control fails with its tag rather than as an empty text.
    QString Shown(quint32 tag) const
    {
        auto* label = qobject_cast<QLabel*>(Pane().ControlForTag(static_cast<int>(tag)));
        return label != nullptr ? label->text() : QStringLiteral("<no label %1>").arg(tag);
    }
    static int RefreshesOf(QDialog* dialog)
    {
        // Counts refreshes through the refreshCount property of the object the dialog holds as
        // windowController; -1 when it holds none.
        QObject* controller = dialog->property("windowController").value<QObject*>();
        return controller != nullptr ? controller->property("refreshCount").toInt() : -1;
    }
    /// Runs the event loop until each tag shows its text, or two more refreshes of the dialog
    /// have passed (and a generous time, should the machine be slow to fire them).
    void ExpectWithinTwoRefreshes(QDialog* dialog, const std::map<quint32, QString>& expected)
    {
        // The baseline of the count: with start 7, the wait below stops at 10 at the latest, and
        // the final check fails once 10 is reached.
        const int start = RefreshesOf(dialog);
        const auto allShown = [&]
        {
            for (const auto& [tag, text] : expected)
                if (Shown(tag) != text)
                    return false;
            return true;
        };
        // The wait's result is not checked; the EXPECTs below name each tag that still differs.
        WaitFor([&] { return allShown() || RefreshesOf(dialog) > start + 2; }, 10000);
        for (const auto& [tag, text] : expected)
        {
            SCOPED_TRACE(tag);
            EXPECT_EQ(Shown(tag).toStdString(), text.toStdString());
        }
        // A text that showed, but only after more than two refreshes, still fails here.
        EXPECT_LE(RefreshesOf(dialog) - start, 2);
    }
};

TEST_F(DiagnosticsEndToEnd, EachNewReadingShowsWithinTwoRefreshes)
{
    ASSERT_TRUE(StartDriver());
    StartPane();
    // The tool is brought into proximity before the dialog opens, so its first reading already
    // says so.
    Ctl({"tool", "0", "in", "0"});
    QDialog* dialog = OpenDiagnostics();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(Shown(3010).startsWith("6.3.0")) << Shown(3010).toStdString();
    EXPECT_EQ(Shown(3024), "2.10");
    EXPECT_EQ(Shown(3050), "In proximity");
    // The tool's identifier may come only with a refresh, so it is waited for rather than read at
    // once.
    ExpectWithinTwoRefreshes(dialog, {{3042, "0x04c4b8d2"}});

    // Each step is a tabletctl action on tool 0 and the texts it should bring into the named
    // controls.
    const struct
    {
        std::vector<std::string> action;
        std::map<quint32, QString> shown;
    } steps[] = {
        {{"move", "1234", "5678", "900"}, {{3052, "1234"}, {3054, "5678"}, {3058, "900"}}},
        {{"move", "30000", "20000", "0"}, {{3052, "30000"}, {3054, "20000"}, {3058, "0"}}},
        {{"tilt", "-20", "35"}, {{3060, "-20"}, {3062, "35"}}},
        {{"switches", "6"}, {{3056, "0110000000000000"}}},
        {{"out"}, {{3050, "Out of proximity"}}},
        {{"in", "1"}, {{3050, "In proximity"}, {3042, "0x04c4ca2e"}}},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.action.front());
        // For example, {"move", "1234", "5678", "900"} is sent as tool 0 move 1234 5678 900.
        std::vector<std::string> args{"tool", "0"};
        args.insert(args.end(), step.action.begin(), step.action.end());
        Ctl(args);
        ExpectWithinTwoRefreshes(dialog, step.shown);
    }
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    buttons->button(QDialogButtonBox::Close)->click();
    EXPECT_FALSE(dialog->isVisible());
    // After Close, one refresh of the main view shows that the pane answers again.
    Refreshes(1);
    EXPECT_TRUE(Pane().TreeText(kDriverVersion).startsWith("6.3.0")) << "the main view answers";
    ExpectControlsShowTheTree();
}

TEST_F(DiagnosticsEndToEnd, ATabletUnpluggedWhileShownLeavesTheDialogUsable)
{
    ASSERT_TRUE(StartDriver({"--profile", PENVIA_SOURCE_DIR "/driver/profiles/two-tablets.json"}));
    StartPane();
    Ctl({"tool", "0", "in", "0"});
    Ctl({"tool", "1", "take", "0"});
    Ctl({"tool", "1", "move", "333", "444"});
    QDialog* dialog = OpenDiagnostics();
    ASSERT_NE(dialog, nullptr);
    auto* tablets = qobject_cast<QComboBox*>(Pane().ControlForTag(3020));
    ASSERT_NE(tablets, nullptr);
    ASSERT_EQ(tablets->count(), 2);
    EXPECT_EQ(tablets->itemText(0), "Penvia Tablet M");
    EXPECT_EQ(tablets->itemText(1), "Penvia Tablet Pro S");
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // the signal is emitted by hand as the user's pick would emit it.
    tablets->setCurrentIndex(1);
    emit tablets->activated(1);
    // These readings are the second tablet's, which tool 1 is on.
    ExpectWithinTwoRefreshes(dialog, {{3052, "333"}, {3054, "444"}, {3024, "3.00"}});

    Ctl({"set", "tablet:1/172", "0"}); // unplugged
    // The tablet list follows the driver and drops the unplugged tablet.
    EXPECT_TRUE(WaitFor([&] { return tablets->count() == 1; }, 5000));
    EXPECT_TRUE(dialog->isVisible());
    Ctl({"tool", "0", "move", "77", "88"});
    // With the chosen tablet gone, the dialog shows the remaining one, so tool 0's move is seen.
    ExpectWithinTwoRefreshes(dialog, {{3052, "77"}, {3054, "88"}, {3024, "2.10"}});
    EXPECT_EQ(tablets->currentText(), "Penvia Tablet M");

    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close)->click();
    EXPECT_FALSE(dialog->isVisible());
    Refreshes(1);
    ExpectControlsShowTheTree();
}

TEST_F(DiagnosticsEndToEnd, SaysWhoseSettingsTheTabletsUse)
{
    // A driver with no X display to follow: the settings for all applications, always.
    ASSERT_TRUE(StartDriver());
    StartPane();
    QDialog* dialog = OpenDiagnostics();
    ASSERT_NE(dialog, nullptr);
    auto* line = dialog->findChild<QLabel*>("mFrontApplication");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(line->text().contains("for all applications, always")) << line->text().toStdString();
    EXPECT_TRUE(line->text().contains("X11")) << line->text().toStdString();
}

TEST_F(DiagnosticsEndToEnd, TheCalibrationButtonShowsOnlyForTabletsWithCalibration)
{
    const struct
    {
        std::uint16_t model;
        bool shown;
    } cases[] = {{85, false}, {300, true}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.model);
        // The profile is rewritten in the preferences folder for each model; only the model number
        // differs between runs.
        const std::string profile = prefs.Path() + "/profile.json";
        std::ofstream(profile) << R"({"name": "calibration", "tablets": [{"model": )"
                               << row.model << R"(, "screenTablet": true, "tools": [
                                  {"type": 2, "serial": 1001, "switches": 2}]}]})";
        ASSERT_TRUE(StartDriver({"--profile", profile})) << driver.Log();
        StartPane();
        QDialog* dialog = OpenDiagnostics();
        ASSERT_NE(dialog, nullptr);
        auto* calibrate = qobject_cast<QWidget*>(Pane().ControlForTag(3002));
        ASSERT_NE(calibrate, nullptr);
        EXPECT_EQ(calibrate->isVisible(), row.shown);
        dialog->reject();
        // Host and driver are both stopped, so the next round starts a fresh driver with the new
        // profile and a fresh pane.
        host.reset();
        driver.Stop();
    }
}
} // namespace
