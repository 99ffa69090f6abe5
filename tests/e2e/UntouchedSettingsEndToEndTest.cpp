// The pane never changes what the user did not touch: over every shipped profile, every named
// setting is set to a value other than its default (values that no menu lists, pop-up entries of
// every kind), then every tab is opened twice, every dialog is opened and cancelled, and the
// driver is stopped and killed under the open pane; the driver's settings stay as they were.
#include "tests/e2e/UsersSettingsTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace
{
struct SProfileCase
{
    const char* name;
    const char* file; ///< in driver/profiles/; empty for the built-in default
};

const SProfileCase kProfiles[] = {
    {"Default", ""},
    {"FiveButtonsRing", "five-buttons-ring.json"},
    {"IncompatibleTablet", "incompatible-tablet.json"},
    {"Model95", "model-95.json"},
    {"MouseOnly", "mouse-only.json"},
    {"NoTablet", "no-tablet.json"},
    {"ScreenTablet228", "screen-tablet-228.json"},
    {"ScreenTablet", "screen-tablet.json"},
    {"TwoDisplays", "two-displays.json"},
    {"TwoTabletsUnchosen", "two-tablets-unchosen.json"},
    {"TwoTablets", "two-tablets.json"},
};

/// Buttons that open a dialog or a window, by object name, on the pages and in the dialogs.
const QSet<QString> kOpeners = {
    "mPenAdvanced",          "mPenPenModeDetails",     "mPenMouseModeDetails",
    "mMousePenModeDetails",  "mMouseMouseModeDetails", "mCalibrateButton",
    "mDefineScreenArea",     "mDefineTabletArea",      "mAboutButton",
    "mDiagnoseButton",
};

/// Function codes whose choice opens a follow-up dialog: keystroke, modifiers, run application,
/// pan and scroll, mouse mode.
const QSet<int> kFunctionsWithDialogs = {8, 9, 16, 17, 23, 33, 11};

/// What the add pop-up of the pop-up menu page offers with a dialog: keystroke, application.
constexpr int kPopupAddTag = 1517;
const QSet<int> kPopupAddWithDialogs = {1501, 1502};

/// The select-tablet window that asks at start when the driver has not chosen a tablet.
const QSet<int> kTabletChoosers = {2901};

void PrintTo(const SProfileCase& profile, std::ostream* out)
{
    *out << profile.name;
}

class UntouchedSettings : public UsersSettingsTest, public ::testing::WithParamInterface<SProfileCase>
{
protected:
    UntouchedSettings()
    {
        // Windows that wait in an event loop of their own are answered as a user would: the
        // tablet chooser with its first tablet, an alert with Escape. Sheets are left alone.
        mAnswerer.setInterval(20);
        QObject::connect(&mAnswerer, &QTimer::timeout,
                         [this]
                         {
                             QWidget* modal = QApplication::activeModalWidget();
                             if (modal == nullptr)
                                 return;
                             if (kTabletChoosers.contains(modal->property("tag").toInt()))
                                 QTest::keyClick(modal, Qt::Key_Return);
                             else if (modal->inherits("QMessageBox"))
                                 QTest::keyClick(modal, Qt::Key_Escape);
                         });
        mAnswerer.start();
    }

    std::vector<std::string> Profile() const
    {
        if (GetParam().file[0] == '\0')
            return {};
        return {"--profile", std::string(PENVIA_SOURCE_DIR) + "/driver/profiles/" +
                                 GetParam().file};
    }

    /// The dialogs and windows on screen now.
    static QSet<QWidget*> OpenWindows()
    {
        QSet<QWidget*> open;
        for (QWidget* window : QApplication::topLevelWidgets())
        {
            if (window->isVisible() && window->windowType() != Qt::Popup &&
                (window->inherits("QDialog") || window->inherits("OCoverWindow") ||
                 window->inherits("OCalibrationWindow")))
                open.insert(window);
            for (QDialog* dialog : window->findChildren<QDialog*>())
                if (dialog->isVisible())
                    open.insert(dialog);
        }
        return open;
    }

    /// Cancels every window that opened since before, newest first, with Escape as a user would.
    void CancelNewWindows(const QSet<QWidget*>& before)
    {
        for (int round = 0; round < 10; ++round)
        {
            QSet<QWidget*> added = OpenWindows() - before;
            if (added.isEmpty())
                return;
            QWidget* window = QApplication::activeModalWidget();
            if (window == nullptr || !added.contains(window))
                window = *added.begin();
            QTest::keyClick(window, Qt::Key_Escape);
            QCoreApplication::processEvents();
            if (window->isVisible() && (OpenWindows() - before).contains(window))
                window->close();
            QCoreApplication::processEvents();
        }
        ADD_FAILURE() << "windows stay open after Escape and close";
    }

    /// Presses every opener inside root, cancelling what it opens after visiting the openers
    /// inside that in turn.
    void OpenAndCancelDialogs(QWidget* root, int depth = 0)
    {
        if (depth > 3)
            return;
        for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
        {
            if (!kOpeners.contains(button->objectName()) || !button->isVisible() ||
                !button->isEnabled())
                continue;
            SCOPED_TRACE(button->objectName().toStdString());
            const QSet<QWidget*> before = OpenWindows();
            QTest::mouseClick(button, Qt::LeftButton);
            QCoreApplication::processEvents();
            for (QWidget* opened : OpenWindows() - before)
                OpenAndCancelDialogs(opened, depth + 1);
            CancelNewWindows(before);
        }
    }

    /// Chooses, in every function menu of page, each function that asks more of the user, and
    /// cancels the dialog it opens; the same for the pop-up menu's add choices.
    void ChooseAndCancelFunctions(QWidget* page)
    {
        for (QComboBox* menu : page->findChildren<QComboBox*>())
        {
            const bool functions = menu->inherits("OFunctionMenuButton");
            const bool adds = menu->property("tag").toInt() == kPopupAddTag;
            if ((!functions && !adds) || !menu->isVisible() || !menu->isEnabled())
                continue;
            for (int i = 0; i < menu->count(); ++i)
            {
                const int code = menu->itemData(i).toInt();
                if (!(functions ? kFunctionsWithDialogs : kPopupAddWithDialogs).contains(code))
                    continue;
                SCOPED_TRACE(::testing::Message() << "menu " << menu->property("tag").toInt()
                                                  << " entry " << code);
                const QSet<QWidget*> before = OpenWindows();
                menu->setCurrentIndex(i);
                emit menu->activated(i);
                QCoreApplication::processEvents();
                CancelNewWindows(before);
                // The menu may have been made anew when the dialog closed.
                if (i >= menu->count())
                    break;
            }
        }
    }

    /// Every tab the pane shows, passes times; on the first visit every dialog of the page too.
    void VisitEverything(int passes, bool dialogs)
    {
        if (!Pane().DriverLoaded())
            return;
        auto* tabs = Pane().MainView()->findChild<QTabWidget*>("mTabView");
        ASSERT_NE(tabs, nullptr);
        for (int pass = 0; pass < passes; ++pass)
            for (int i = 0; i < tabs->count(); ++i)
            {
                if (!tabs->isTabVisible(i))
                    continue;
                const int tab = tabs->widget(i)->property("tag").toInt();
                SCOPED_TRACE(::testing::Message() << "tab " << tab << " pass " << pass);
                ASSERT_TRUE(Pane().SelectTab(tab));
                Refreshes(1);
                if (!dialogs || pass > 0)
                    continue;
                ChooseAndCancelFunctions(tabs->widget(i));
                OpenAndCancelDialogs(tabs->widget(i));
                Refreshes(1);
            }
        if (dialogs)
            OpenAndCancelDialogs(Pane().MainView());
    }

    /// Ends the driver under the open pane, starts it again and waits for the pane to show it.
    void RestartTheDriver(bool kill)
    {
        const bool loaded = Pane().DriverLoaded();
        if (kill)
        {
            // Whatever the pane wrote so far is kept, so that the kill hides nothing.
            Ctl({"save"});
            driver.Kill();
        }
        else
            driver.Stop();
        if (loaded)
        {
            EXPECT_TRUE(WaitFor([&] { return host->Pane() != nullptr && !Pane().DriverLoaded(); },
                                5000))
                << "the pane goes on as if the driver ran";
        }
        ASSERT_TRUE(StartDriver(Profile())) << driver.Log();
        if (!loaded)
            return;
        EXPECT_TRUE(WaitFor(
            [&]
            {
                std::string out;
                RunTabletctl({"--port-dir", ports.Path(), "tree"}, out);
                return host->Pane() != nullptr && Pane().DriverLoaded() &&
                       out.find("pane running") != std::string::npos;
            },
            10000))
            << "the pane did not come back and tell the driver that it runs";
        Refreshes(2);
    }

    QTimer mAnswerer;
};

TEST_P(UntouchedSettings, ShowingRefreshingCancellingAndDriverRestartsWriteNothing)
{
    ASSERT_TRUE(StartDriver(Profile())) << driver.Log();
    SetUpTheUsersSettings();
    const QJsonObject before = Json({"export"});

    StartPane();
    VisitEverything(2, true);
    for (const bool kill : {false, true, false})
    {
        SCOPED_TRACE(kill ? "after a kill" : "after a stop");
        RestartTheDriver(kill);
        VisitEverything(1, false);
    }
    host.reset();
    QCoreApplication::processEvents();

    const QJsonObject after = Json({"export"});
    EXPECT_EQ(users_settings::Differences(before, after), "");
}

INSTANTIATE_TEST_SUITE_P(EveryProfile, UntouchedSettings, ::testing::ValuesIn(kProfiles),
                         [](const ::testing::TestParamInfo<SProfileCase>& info)
                         { return std::string(info.param.name); });
} // namespace
