// The action dispatcher with real controls and the pane's refresh timer and update routing.
#include "PrefPane/Source/Common/Xonly/OEventDispatcher.h"
#include "PrefPane/Source/Common/Xonly/OTabletPrefPaneBase.h"
#include "PrefPane/Source/Common/Xonly/OViewIDSupplier.h"
#include "PrefPane/Source/Common/Xonly/ZelMatrix.h"
#include "tests/PrefPane/WindowTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <gtest/gtest.h>
#include <string>

namespace
{
/// Counts the pause and resume notifications.
class Dispatcher : public ::testing::Test
{
protected:
    // Counts every pause and resume posted through the notification center singleton while a test
    // runs, so tests can check that each value sent is bracketed by exactly one pause and one
    // resume.
    Dispatcher()
    {
        CNotificationCenter& center = CNotificationCenter::Instance();
        center.AddObserver(kDriverPauseTimersNotification,
                           [this](const SNotification&) { ++pauses; });
        center.AddObserver(kDriverResumeTimersNotification,
                           [this](const SNotification&) { ++resumes; });
    }

    // The widget is parented to window, so the fixture's window deletes it. The tag is what the
    // dispatcher uses as the view ID when it sends the control's value.
    template <typename T> T* Tagged(std::int32_t tag)
    {
        T* widget = new T(&window);
        SetTagForObject(widget, tag);
        return widget;
    }

    // Declared first, so the test environment is built before the window and dispatcher and
    // destroyed after them.
    StWindowTestEnvironment env;
    QWidget window;
    OEventDispatcher dispatcher;
    int pauses = 0;
    int resumes = 0;
};

// Each row runs CutText and checks three rules. The result has the expected byte count, it stays
// under 255 bytes, and it is an exact prefix of the input. For example, 255 or 300 ASCII
// characters both come back as 254 bytes, and an empty text stays empty.
TEST_F(Dispatcher, CutsTextsBeforeTheLastCharacterThatReachesTheLimit)
{
    // A two-byte UTF-8 sequence. Two hundred of them make 400 bytes, which cut to 254 bytes, that
    // is 127 whole characters.
    const std::string twoByte = "\xC3\xA9"; // é
    struct Row
    {
        const char* name;
        std::string text;
        std::size_t bytes;
    } rows[] = {
        {"short", "Grip Pen", 8},
        {"254 ASCII", std::string(254, 'a'), 254},
        {"255 ASCII", std::string(255, 'a'), 254},
        {"300 ASCII", std::string(300, 'a'), 254},
        {"two-byte characters",
         [&]
         {
             std::string s;
             for (int i = 0; i < 200; ++i)
                 s += twoByte;
             return s;
         }(),
         254},
        {"empty", "", 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string cut = OEventDispatcher::CutText(row.text);
        EXPECT_EQ(cut.size(), row.bytes);
        EXPECT_LT(cut.size(), 255u);
        EXPECT_EQ(row.text.compare(0, cut.size(), cut), 0);
    }
}

// Four controls each send one value, so four pauses and four resumes are expected.
TEST_F(Dispatcher, ControlsSendTheirValuesToTheirTagsBetweenAPauseAndAResume)
{
    auto* slider = Tagged<QSlider>(1230);
    slider->setRange(0, 100);
    auto* check = Tagged<QCheckBox>(1240);
    auto* field = Tagged<QLineEdit>(1245);
    auto* matrix = Tagged<ZelMatrix>(1250);
    auto* cell = new QRadioButton(matrix);
    // The matrix sends this cell property as its value, which is why tag 1250 receives 6.
    cell->setProperty("cellTag", 6);
    env.top.texts[1245] = "";
    for (QObject* control : {static_cast<QObject*>(slider), static_cast<QObject*>(check),
                             static_cast<QObject*>(field), static_cast<QObject*>(matrix)})
        ASSERT_TRUE(dispatcher.ConnectControl(control));

    slider->setValue(64);
    check->click();
    field->setText(QString(300, u'x'));
    // QLineEdit::setText does not emit editingFinished, so the signal is raised by hand to make
    // the field send its text.
    emit field->editingFinished();
    cell->click();

    EXPECT_EQ(env.top.numbers[1230], 64);
    EXPECT_EQ(env.top.numbers[1240], 1);
    // 300 characters arrive as 254 bytes, the same limit CutText applies.
    EXPECT_EQ(env.top.textsSet[1245].size(), 254u);
    EXPECT_EQ(env.top.numbers[1250], 6);
    EXPECT_EQ(pauses, 4);
    EXPECT_EQ(resumes, 4);
    // The window's redrawing must be switched back on after the last resume.
    EXPECT_TRUE(window.updatesEnabled()) << "redrawing is switched on again";
}

// One click of the default button sends reset, apply and update, in that order, all to kViewAll,
// inside a single pause and resume.
TEST_F(Dispatcher, DefaultButtonResetsAppliesAndRefreshesEveryView)
{
    auto* button = new QPushButton(&window);
    button->setProperty("action", "defaultButtonAction");
    ASSERT_TRUE(dispatcher.ConnectControl(button));
    // Cleared so that only the click's own events are counted.
    env.top.seen.clear();
    button->click();
    ASSERT_EQ(env.top.seen.size(), 3u);
    const std::uint32_t kinds[] = {kEventReset, kEventApply, kEventUpdate};
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(env.top.seen[i].eventID, kinds[i]);
        EXPECT_EQ(env.top.seen[i].viewID, kViewAll);
    }
    EXPECT_EQ(env.top.lastResetData, 1);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(resumes, 1);
}

// A single click sends nothing and posts no pause. Only the direct call with a count of 2 sends a
// value, so the counts end at one pause and one resume.
TEST_F(Dispatcher, ActionsThatSendNothingDoNotPause)
{
    auto* button = Tagged<QPushButton>(1211);
    button->setProperty("action", "doubleClickButtonAction");
    ASSERT_TRUE(dispatcher.ConnectControl(button));
    button->click(); // a single click
    EXPECT_EQ(env.top.Count(kEventSetValue, 1211), 0u);
    dispatcher.doubleClickButtonAction(button, 2);
    EXPECT_EQ(env.top.Count(kEventSetValue, 1211), 1u);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(resumes, 1);
}

// Selecting tab 1153 stores 1153 as the value of view 1150, then sends a refresh, with no other
// events.
TEST_F(Dispatcher, TabSelectionSendsTheIdentifierThenARefresh)
{
    env.top.seen.clear();
    dispatcher.tabViewDidSelect(&window, 1153);
    ASSERT_EQ(env.top.seen.size(), 2u);
    EXPECT_EQ(env.top.seen[0].eventID, kEventSetValue);
    EXPECT_EQ(env.top.seen[0].viewID, 1150u);
    EXPECT_EQ(env.top.seen[1].eventID, kEventUpdate);
    EXPECT_EQ(env.top.numbers[1150], 1153);
}

/// The pane's base with a window of its own and no control panel.
class CTestPane : public OTabletPrefPaneBase
{
public:
    // No main window, so nothing in the pane can attach a sheet to one.
    QWidget* mainWindow() const override { return nullptr; }
    void SetTranslator(CEventTranslator* translator) { mpEventTranslator = translator; }
    void SetDriverLoaded() { mDriverLoaded = 1; }
};

// The count goes below zero when pauses outnumber resumes, and the timer runs only while the count
// is positive. Tracing the table, a third pause gives -1, the first resume after it gives 0 and
// stays stopped, and only the next resume, at 1, runs the timer again.
TEST(PaneTimers, RunWhileResumesOutnumberPauses)
{
    StWindowTestEnvironment env;
    CTestPane pane;
    struct Step
    {
        const char* call;
        std::int32_t count;
        bool running;
    } steps[] = {
        {"resume", 1, true},  {"resume", 2, true},  {"pause", 1, true},  {"pause", 0, false},
        {"pause", -1, false}, {"resume", 0, false}, {"resume", 1, true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.call);
        if (std::string(step.call) == "resume")
            pane.resumeTimers();
        else
            pane.pauseTimers();
        EXPECT_EQ(pane.timerCount(), step.count);
        EXPECT_EQ(!pane.timersArePaused(), step.running);
    }
}

TEST(PaneTimers, UnselectAndSelectRestartTheTimerOnceAndRouteUpdatesOnlyWhileSelected)
{
    StWindowTestEnvironment env;
    CTestPane pane;
    pane.SetTranslator(env.Translator());
    pane.SetDriverLoaded();
    QSlider slider;
    SetTagForObject(&slider, 1230);
    // Registering the slider under its tag lets the translator's updates for 1230 reach it.
    MasterDictionary::masterDictionary().addObject(&slider, 1230);
    env.top.numbers[1230] = 12;

    pane.didSelect();
    EXPECT_FALSE(pane.timersArePaused());
    // Unselecting pauses the timers, and updates routed while the pane is unselected leave the
    // slider at its starting 0.
    pane.didUnselect();
    EXPECT_TRUE(pane.timersArePaused());
    env.Translator()->EventBackToFramework(1230, kUpdateValue);
    EXPECT_EQ(slider.value(), 0) << "an unselected pane observes nothing";
    pane.didSelect();
    // Selecting again brings the count to 1, not 2, so the unselect and select cycle restarts the
    // timer only once.
    EXPECT_EQ(pane.timerCount(), 1);
    env.Translator()->EventBackToFramework(1230, kUpdateValue);
    EXPECT_EQ(slider.value(), 12);
    env.Translator()->EventBackToFramework(4242, kUpdateValue); // no control: dropped

    // The timer refreshes the whole tree.
    env.top.seen.clear();
    // One tick sends a single update to the whole tree and counts one refresh.
    pane.timerCallBack();
    EXPECT_EQ(env.top.Count(kEventUpdate, kViewAll), 1u);
    EXPECT_EQ(pane.refreshCount(), 1);
}
} // namespace
