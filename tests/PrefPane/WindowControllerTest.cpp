// Window controllers: sheets on the pane's window, the stack of dialogs opened from dialogs,
// OK and Cancel, and the timers of the pane while a sheet is up.
#include "PrefPane/Source/Common/Xonly/OKolvoWindowController.h"
#include "PrefPane/Source/Common/Xonly/OTabletPrefPaneBase.h"
#include "tests/PrefPane/WindowTestSupport.h"

#include <QDialog>
#include <gtest/gtest.h>

namespace
{
// A pane whose main window the test sets directly; with nullptr there is no window to put a sheet
// on.
class CSheetPane : public OTabletPrefPaneBase
{
public:
    QWidget* window = nullptr;
    QWidget* mainWindow() const override { return window; }
};

class WindowControllers : public ::testing::Test
{
protected:
    WindowControllers()
    {
        pane.window = &mainWindow;
        mainWindow.resize(400, 300);
        mainWindow.show();
        // The timer count starts at one here, and the tests check that it is back at one once
        // every sheet is gone.
        pane.resumeTimers(); // as the pane's didSelect does
    }

    // orderOut picks OOrderOutController, which the last test drives through subAction.
    static std::unique_ptr<OKolvoWindowController> Make(std::int32_t tag, bool orderOut = false)
    {
        auto dialog = std::make_unique<QDialog>();
        if (orderOut)
            return std::make_unique<OOrderOutController>(std::move(dialog), tag);
        return std::make_unique<OKolvoWindowController>(std::move(dialog), tag);
    }

    // Declared first, so it is destroyed last, after the pane and the main window are gone.
    StWindowTestEnvironment env;
    QWidget mainWindow;
    CSheetPane pane;
};

TEST_F(WindowControllers, ADialogFromADialogTakesTheOneBelowDownAndBringsItBack)
{
    auto a = Make(4000);
    auto b = Make(4300);
    a->HandleEventFromTranslator(kUpdateValue, &pane);
    EXPECT_TRUE(a->window()->isVisible());
    EXPECT_EQ(a->window()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(a->window()->parentWidget(), &mainWindow);
    EXPECT_TRUE(a->isRefreshing());
    EXPECT_TRUE(pane.timersArePaused());

    // Opening b on top of a hides a without applying or reverting it, and a stays on the stack
    // under b.
    b->HandleEventFromTranslator(kUpdateValue, &pane);
    EXPECT_FALSE(a->window()->isVisible());
    EXPECT_TRUE(a->isOnStack()) << "a replaced dialog stays on the stack";
    EXPECT_EQ(OKolvoWindowController::stackDepth(), 2u);
    EXPECT_EQ(OKolvoWindowController::getTopController(), b.get());
    EXPECT_EQ(env.top.Count(kEventRevert, 4000) + env.top.Count(kEventApply, 4000), 0u)
        << "a replaced dialog neither applies nor reverts";

    // OK applies b's view 4300, takes b off the stack and shows a again.
    b->okAction();
    EXPECT_EQ(env.top.Count(kEventApply, 4300), 1u);
    EXPECT_FALSE(b->isOnStack());
    EXPECT_TRUE(a->window()->isVisible()) << "the dialog below comes back";
    EXPECT_EQ(OKolvoWindowController::getCurrentController(&pane), a.get());

    a->cancelAction();
    EXPECT_EQ(env.top.Count(kEventRevert, 4000), 1u);
    EXPECT_EQ(env.top.Count(kEventApply, 4000), 0u);
    EXPECT_EQ(OKolvoWindowController::stackDepth(), 0u);
    EXPECT_FALSE(a->isRefreshing());
    // Two sheets were opened, and the count is back at one, so every pause was matched by a
    // resume.
    EXPECT_EQ(pane.timerCount(), 1) << "every pause of a sheet was given back";
    EXPECT_FALSE(pane.timersArePaused());
}

TEST_F(WindowControllers, WhileOpenTheSheetRefreshesEveryView)
{
    auto a = Make(4000);
    a->HandleEventFromTranslator(kUpdateValue, &pane);
    env.top.seen.clear();
    // A timer tick while the sheet is open sends one update addressed to kViewAll.
    a->timerCallBack();
    EXPECT_EQ(env.top.Count(kEventUpdate, kViewAll), 1u);
    a->cancelAction();
}

TEST_F(WindowControllers, WithoutAMainWindowTheTreeRevertsAtOnceAndTheTimersRunOn)
{
    // With no window to attach to, the dialog is never shown: its view is reverted at once, it is
    // not stacked and the timers are left running.
    pane.window = nullptr;
    auto a = Make(4000);
    a->HandleEventFromTranslator(kUpdateValue, &pane);
    EXPECT_FALSE(a->window()->isVisible());
    EXPECT_EQ(env.top.Count(kEventRevert, 4000), 1u);
    EXPECT_FALSE(a->isOnStack());
    EXPECT_EQ(pane.timerCount(), 1);
}

TEST_F(WindowControllers, AnOrderOutSheetEndedWithAViewIDRevertsThenSetsThatView)
{
    auto about = Make(2250, true);
    about->HandleEventFromTranslator(kUpdateValue, &pane);
    EXPECT_FALSE(about->isOnStack());
    env.top.seen.clear();
    // The tag passed to subAction is the view to set: exactly two events follow, first a revert of
    // the sheet's view 2250 and then a set-value to 2253.
    static_cast<OOrderOutController*>(about.get())->subAction(2253);
    ASSERT_EQ(env.top.seen.size(), 2u);
    EXPECT_EQ(env.top.seen[0].eventID, kEventRevert);
    EXPECT_EQ(env.top.seen[0].viewID, 2250u);
    EXPECT_EQ(env.top.seen[1].eventID, kEventSetValue);
    EXPECT_EQ(env.top.seen[1].viewID, 2253u);
    EXPECT_EQ(pane.timerCount(), 1);
}
} // namespace
