// The about box and the diagnostics window: which window the about box shows, where its
// Diagnose button leads, and the diagnostics' quick refresh and tablet pop-up.
#include "PrefPane/Source/Common/Xonly/OAboutBoxController.h"
#include "PrefPane/Source/Common/Xonly/ODiagnosticsController.h"
#include "PrefPane/Source/Common/Xonly/OTabletPrefPaneBase.h"
#include "PrefPane/Source/Common/Xonly/OUiLoader.h"
#include "tests/PrefPane/WindowTestSupport.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QTest>
#include <QWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace
{
// Returns whatever window a test assigns, so the about box and diagnostics can appear as sheets
// over a shown main window.
class CSheetPane : public OTabletPrefPaneBase
{
public:
    QWidget* window = nullptr;
    QWidget* mainWindow() const override { return window; }
};

/// A dialog with a Diagnose button, as the about box's interface file has it.
std::unique_ptr<QDialog> AboutWindow(const QString& name)
{
    // The layout and button are parented to the dialog, so the returned owner deletes them
    // together.
    auto dialog = std::make_unique<QDialog>();
    dialog->setObjectName(name);
    auto* layout = new QVBoxLayout(dialog.get());
    auto* diagnose = new QPushButton(QStringLiteral("Diagnose"), dialog.get());
    // TheDiagnoseButtonIsConnected finds the button under this name.
    diagnose->setObjectName(QStringLiteral("mDiagnoseButton"));
    layout->addWidget(diagnose);
    return dialog;
}

/// Holds Alt down on the window system's side, until it goes.
class StAltHeld
{
public:
    // QWidget::windowHandle is null until the widget has a native window, so the target must
    // already be shown, as the fixture's main window is. Alt stays down until the destructor
    // releases it at the end of the scope.
    explicit StAltHeld(QWidget* target) : mpTarget(target->windowHandle())
    {
        QTest::keyPress(mpTarget, Qt::Key_Alt, Qt::AltModifier);
    }
    ~StAltHeld() { QTest::keyRelease(mpTarget, Qt::Key_Alt, Qt::NoModifier); }

private:
    QWindow* mpTarget;
};

class InfoWindows : public ::testing::Test
{
protected:
    // Resuming once leaves the pane's timer count at 1, and each test checks it is back at 1 after
    // its window closes.
    InfoWindows()
    {
        pane.window = &mainWindow;
        mainWindow.resize(400, 300);
        mainWindow.show();
        pane.resumeTimers();
    }

    StWindowTestEnvironment env;
    QWidget mainWindow;
    CSheetPane pane;
};

// A plain Diagnose opens view 2253, and Diagnose with Alt opens 2254. Either way the box is first
// reverted on 2250, then the chosen view receives a set value.
TEST_F(InfoWindows, TheDiagnoseButtonEndsTheAboutBoxAndOpensTheDiagnostics)
{
    const struct
    {
        const char* name;
        bool alt;
        EViewID opens;
    } cases[] = {{"plain", false, 2253}, {"with Alt", true, 2254}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        OAboutBoxController about(AboutWindow(QStringLiteral("about")), 2250);
        // An update of the value is what shows the box.
        about.HandleEventFromTranslator(kUpdateValue, &pane);
        ASSERT_TRUE(about.window()->isVisible());
        env.top.seen.clear();
        about.diagnoseAction(row.alt);
        EXPECT_FALSE(about.window()->isVisible());
        ASSERT_EQ(env.top.seen.size(), 2u);
        EXPECT_EQ(env.top.seen[0].eventID, kEventRevert);
        EXPECT_EQ(env.top.seen[0].viewID, 2250u);
        EXPECT_EQ(env.top.seen[1].eventID, kEventSetValue);
        EXPECT_EQ(env.top.seen[1].viewID, row.opens);
        EXPECT_EQ(pane.timerCount(), 1) << "the pane's timers run again";
    }
}

TEST_F(InfoWindows, TheDiagnoseButtonIsConnected)
{
    OAboutBoxController about(AboutWindow(QStringLiteral("about")), 2250);
    about.HandleEventFromTranslator(kUpdateValue, &pane);
    env.top.seen.clear();
    about.window()->findChild<QPushButton*>(QStringLiteral("mDiagnoseButton"))->click();
    // Alt's state at the moment of the click is not set here, so either diagnostics view is
    // accepted, but exactly one must be opened.
    EXPECT_EQ(env.top.Count(kEventSetValue, 2253) + env.top.Count(kEventSetValue, 2254), 1u);
    EXPECT_FALSE(about.window()->isVisible());
}

// Holding Alt with no alternate window still shows the ordinary one. With an alternate set, Alt
// shows it for that one showing only.
TEST_F(InfoWindows, AltShowsTheAlternateWindowForOneShowing)
{
    OAboutBoxController about(AboutWindow(QStringLiteral("ordinary")), 2250);
    QDialog* ordinary = about.window();
    // Without an alternate window, Alt changes nothing.
    {
        StAltHeld alt(&mainWindow);
        about.HandleEventFromTranslator(kUpdateValue, &pane);
    }
    EXPECT_EQ(about.window(), ordinary);
    EXPECT_TRUE(ordinary->isVisible());
    about.okAction();

    about.setAlternateWindow(AboutWindow(QStringLiteral("alternate")));
    {
        StAltHeld alt(&mainWindow);
        ASSERT_TRUE(OAboutBoxController::OptionKeyHeld());
        about.HandleEventFromTranslator(kUpdateValue, &pane);
    }
    ASSERT_TRUE(about.isDisplayingAlternateWindow());
    QDialog* alternate = about.window();
    EXPECT_EQ(alternate->objectName(), "alternate");
    EXPECT_TRUE(alternate->isVisible());
    EXPECT_FALSE(ordinary->isVisible());
    // The alternate window becomes the pane's active sheet.
    EXPECT_EQ(pane.currentActiveSheet(), alternate);
    env.top.seen.clear();
    // OK in the alternate window applies to the box's own ID, 2250, then returns to the ordinary
    // window.
    about.okAction();
    EXPECT_FALSE(alternate->isVisible());
    EXPECT_EQ(env.top.Count(kEventApply, 2250), 1u) << "the alternate window ends the same box";
    EXPECT_FALSE(about.isDisplayingAlternateWindow());
    EXPECT_EQ(about.window(), ordinary);

    // The next showing without Alt is the ordinary window again.
    about.HandleEventFromTranslator(kUpdateValue, &pane);
    EXPECT_TRUE(ordinary->isVisible());
    about.cancelAction();
    EXPECT_EQ(pane.timerCount(), 1);
}

// The diagnostics load from the real interface file, whose dialog carries tag 3000.
TEST_F(InfoWindows, TheDiagnosticsRefreshFiveTimesAsOftenAndStopWhenClosed)
{
    const QString file = QStringLiteral(PENVIA_SOURCE_DIR "/PrefPane/Resources/Diagnostics.ui");
    const StNoDesignerPlugins noPlugins;
    OUiLoader loader(&OUiLoader::LocalizedText);
    QString error;
    std::unique_ptr<QWidget> root(loader.LoadFile(file, nullptr, error));
    ASSERT_TRUE(root) << error.toStdString();
    auto* dialog = qobject_cast<QDialog*>(root.release());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("tag").toInt(), 3000);
    ODiagnosticsController diagnostics(std::unique_ptr<QDialog>(dialog), 3000);
    ASSERT_NE(diagnostics.tabletPopup(), nullptr) << "the tablet pop-up is found by its tag";

    diagnostics.HandleEventFromTranslator(kUpdateValue, &pane);
    EXPECT_TRUE(dialog->isVisible());
    // 100 ms is one fifth of the standard interval, so that interval is 500 ms.
    EXPECT_EQ(diagnostics.refreshInterval(), 100);
    EXPECT_EQ(diagnostics.refreshInterval() * 5, OKolvoWindowController::kRefreshIntervalMs);
    env.top.seen.clear();
    const int before = diagnostics.refreshCount();
    // The loop waits for three more refreshes, pumping events for at most 50 ms each pass, and
    // gives up after 5 seconds.
    QDeadlineTimer deadline(5000);
    while (diagnostics.refreshCount() < before + 3 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_GE(diagnostics.refreshCount(), before + 3);
    EXPECT_GE(env.top.Count(kEventUpdate, kViewAll), 3u) << "each refresh updates every view";

    // Close ends it as Cancel does; the refreshes stop.
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    // Close sends a single revert to 3000, stops the refreshes and returns the pane's timer count
    // to 1.
    buttons->button(QDialogButtonBox::Close)->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(env.top.Count(kEventRevert, 3000), 1u);
    EXPECT_FALSE(diagnostics.isRefreshing());
    EXPECT_EQ(pane.timerCount(), 1);
}
} // namespace
