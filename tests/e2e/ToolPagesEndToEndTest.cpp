// The pen and mouse pages end to end: the user's changes on the real widgets, through the real
// pane module, reach the real driver (read back with tabletctl), and the follow-up dialogs of the
// button functions apply on OK and put the previous function back on Cancel.
#include "tests/e2e/PaneTestSupport.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QAbstractItemView>
#include <QTest>
#include <fstream>

namespace
{
/// The view IDs of the pages and dialogs.
enum : quint32
{
    kTipFeel = 1204,
    kEraserFeel = 1201,
    kHasEraser = 1228,
    kUpperSwitch = 1202,
    kLowerSwitch = 1203,
    kDoubleClick = 1207,
    kPenDefault = 1208,
    kModifiersDialog = 2100,
    kModifierShift = 2102,
    kModifierControl = 2103,
    kModifiersOk = 2108,
    kPanScrollDialog = 4300,
    kPanScrollSlider = 4301,
    kPanScrollDefault = 4302,
    kMouseButton1 = 1301,
    kMouseButton2 = 1302,
    kMouseButton3 = 1303,
};

/// Function codes.
enum : int
{
    kFunctionClick = 1,
    kFunctionDoubleClick = 2,
    kFunctionRightClick = 3,
    kFunctionModifiers = 9,
    kFunctionPanScroll = 33,
};

/// The driver paths and names of what the pages change.
constexpr const char* kUpperSwitchModifiers = "tablet:0/record:0/part:3/104";
constexpr const char* kPanScrollSpeed = "tablet:0/12/276";

class ToolPagesEndToEnd : public PaneTest
{
protected:
    /// Starts the driver with a profile of driver/profiles (none: the built-in one) and the pane
    /// on tab.
    void Start(const std::string& profile = {}, int tab = 1151)
    {
        std::vector<std::string> extra;
        if (!profile.empty())
            extra = {"--profile", std::string(PENVIA_SOURCE_DIR) + "/driver/profiles/" + profile};
        // A failed ASSERT inside this helper returns from Start only, with the fatal failure
        // recorded; the driver's log is printed with it to show why the driver did not start.
        ASSERT_TRUE(StartDriver(extra)) << driver.Log();
        StartPane();
        ASSERT_TRUE(Pane().DriverLoaded());
        // tab defaults to 1151, the tab the pen tests use; the mouse tests pass 1153.
        ASSERT_TRUE(Pane().SelectTab(tab));
    }

    template <typename T> T* Control(quint32 tag) const
    {
        // qobject_cast gives null both when no control has the tag and when the control is of
        // another class, so T must match the widget's real type; the check is an EXPECT so the
        // helper can sit inside an expression, and callers that go on ASSERT on the result.
        auto* control = qobject_cast<T*>(Pane().ControlForTag(static_cast<int>(tag)));
        EXPECT_NE(control, nullptr) << "no control of the right kind for tag " << tag;
        return control;
    }

    /// A key pressed and released on widget, as the keyboard sends it.
    static void Key(QWidget* widget, int key)
    {
        // sendEvent delivers at once and needs no keyboard focus; the release is sent too because
        // a button or check box acts on Space only when the key is released.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }

    /// Moves a slider with the keyboard to step: Home, then Right as often as needed.
    static void SlideTo(QAbstractSlider* slider, int step)
    {
        // Home sets the minimum first, so the loop only ever moves up and passes every level from
        // the minimum to step on the way; a step at or below the minimum stops at the minimum.
        Key(slider, Qt::Key_Home);
        while (slider->value() < step)
        {
            const int before = slider->value();
            Key(slider, Qt::Key_Right);
            // When Right stops changing the value, as at the maximum or on a disabled slider, this
            // assertion ends SlideTo instead of looping forever.
            ASSERT_GT(slider->value(), before) << "the slider does not move";
        }
    }

    /// Chooses the entry of code in the function menu tag, as the user would.
    void Choose(quint32 tag, int code)
    {
        auto* menu = Control<QComboBox>(tag);
        ASSERT_NE(menu, nullptr);
        // findData looks for the code in the item data, so the entry's position in the menu does
        // not matter.
        const int index = menu->findData(code);
        ASSERT_GE(index, 0) << "menu " << tag << " offers no code " << code;
        QString error;
        // The choice goes through the host as the tag and the entry index, as a user's click does,
        // and error carries the host's reason when it fails.
        ASSERT_TRUE(host->Click({static_cast<int>(tag), index}, error)) << error.toStdString();
    }

    static QPushButton* DialogButton(QDialog* dialog, QDialogButtonBox::StandardButton which)
    {
        // Null when the dialog has no button box or the box has no such standard button.
        auto* box = dialog->findChild<QDialogButtonBox*>();
        return box != nullptr ? box->button(which) : nullptr;
    }

    static std::vector<int> Codes(const QComboBox* menu)
    {
        // The codes in menu order, so a comparison checks both which functions are offered and
        // their order.
        std::vector<int> codes;
        for (int i = 0; i < menu->count(); ++i)
            codes.push_back(menu->itemData(i).toInt());
        return codes;
    }
};

TEST_F(ToolPagesEndToEnd, FeelSlidersWriteTheirLevelsAndShowWhatTheDriverHolds)
{
    Start();
    auto* tip = Control<QAbstractSlider>(kTipFeel);
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(tip->isVisibleTo(tip->window()));
    // Every level writes a click threshold higher than the one below it, and a refresh brings
    // back the level the user set.
    int lastThreshold = -1;
    // Seven levels, 0 to 6; each must write a strictly higher click threshold than the one before,
    // and the first only has to beat -1.
    for (int level = 0; level <= 6; ++level)
    {
        SCOPED_TRACE(level);
        SlideTo(tip, level);
        const int threshold = std::stoi(Ctl({"get", "pen", "click-threshold"}));
        EXPECT_GT(threshold, lastThreshold);
        lastThreshold = threshold;
        // A refresh reads the driver again, so a slider still at level shows the driver kept what
        // was written.
        Refreshes(1);
        EXPECT_EQ(tip->value(), level);
    }
    // After the loop the tip sits at level 6, away from the default feel.
    EXPECT_NE(Ctl({"get", "pen", "tip-feel"}), Ctl({"get-default", "pen", "tip-feel"}));
    // The eraser is a part of its own: its feel is untouched by the tip's.
    EXPECT_EQ(Ctl({"get", "pen", "eraser-feel"}), Ctl({"get-default", "pen", "eraser-feel"}));

    // A change made elsewhere shows on the slider.
    Ctl({"set", "pen", "click-threshold", Ctl({"get-default", "pen", "click-threshold"})});
    // Both settings go back to their defaults from outside the pane; two refreshes give the pane
    // time to pick them up.
    Ctl({"set", "pen", "tip-feel", Ctl({"get-default", "pen", "tip-feel"})});
    Refreshes(2);
    qint32 level = -1;
    // level starts at -1 and is filled by SendToTree for the tip feel tag; the slider must show
    // that level, which must not be the 6 the loop left.
    Pane().SendToTree(0, kTipFeel, &level);
    EXPECT_EQ(tip->value(), level);
    EXPECT_NE(level, 6);
}

TEST_F(ToolPagesEndToEnd, DoubleClickDistanceStepsStandForDistanceTimeAndSwitch)
{
    Start();
    auto* slider = Control<QAbstractSlider>(kDoubleClick);
    ASSERT_NE(slider, nullptr);
    // A maximum of 4 gives the five steps of the table below.
    EXPECT_EQ(slider->maximum(), 4);
    // The pen of the default profile (type 2) uses the common table.
    const struct
    {
        int step;
        const char* distance;
        const char* time;
        const char* enabled;
    } steps[] = {{0, "0", "135", "0"},
                 {1, "1", "300", "1"},
                 {2, "2", "500", "1"},
                 {3, "4", "625", "1"},
                 {4, "9", "750", "1"}};
    // Each step writes three settings together: step 3, for example, writes distance 4 and time
    // 625 and turns double-click on, while step 0 turns it off with distance 0 and time 135.
    for (const auto& row : steps)
    {
        SCOPED_TRACE(row.step);
        SlideTo(slider, row.step);
        EXPECT_EQ(Ctl({"get", "pen", "double-click-distance"}), row.distance);
        EXPECT_EQ(Ctl({"get", "pen", "double-click-time"}), row.time);
        EXPECT_EQ(Ctl({"get", "pen", "double-click"}), row.enabled);
    }
    // The slider ends at 4; a refresh must keep it there, so the driver's three values map back to
    // that step.
    Refreshes(1);
    EXPECT_EQ(slider->value(), 4);
}

TEST_F(ToolPagesEndToEnd, ModifierFunctionIsAppliedOnlyWithItsKeysAndOkFollowsTheKeys)
{
    Start();
    const std::string before = Ctl({"get", "pen", "side-switch-2"});
    // The built-in profile's upper switch starts as right-click, the function that must stay while
    // the dialog is up.
    ASSERT_EQ(before, std::to_string(kFunctionRightClick));
    Choose(kUpperSwitch, kFunctionModifiers);
    QDialog* dialog = OpenDialog(kModifiersDialog);
    ASSERT_NE(dialog, nullptr);
    auto* ok = DialogButton(dialog, QDialogButtonBox::Ok);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(Pane().ControlForTag(kModifiersOk), ok) << "the OK button carries the view's tag";
    // OK is disabled until at least one modifier key is checked.
    EXPECT_FALSE(ok->isEnabled()) << "no key chosen yet";
    EXPECT_EQ(Ctl({"get", "pen", "side-switch-2"}), before) << "not applied while the dialog is up";

    auto* shift = Control<QCheckBox>(kModifierShift);
    auto* control = Control<QCheckBox>(kModifierControl);
    ASSERT_NE(shift, nullptr);
    ASSERT_NE(control, nullptr);
    // Space on the check boxes: Shift on enables OK; Control on, then Shift off keeps it enabled;
    // Control off leaves no key and disables it; Shift on again leaves Shift alone checked when OK
    // is pressed.
    Key(shift, Qt::Key_Space);
    EXPECT_TRUE(shift->isChecked());
    EXPECT_TRUE(ok->isEnabled());
    Key(control, Qt::Key_Space);
    Key(shift, Qt::Key_Space);
    EXPECT_TRUE(ok->isEnabled()) << "Control is still chosen";
    Key(control, Qt::Key_Space);
    EXPECT_FALSE(ok->isEnabled()) << "the last key cleared";
    Key(shift, Qt::Key_Space);
    // Only OK writes: the function becomes modifiers and the modifiers path reads 4.
    ok->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Ctl({"get", "pen", "side-switch-2"}), std::to_string(kFunctionModifiers));
    EXPECT_EQ(Ctl({"get", kUpperSwitchModifiers}), "4") << "Shift";
    // After a refresh the menu shows the modifier function read back from the driver.
    Refreshes(1);
    EXPECT_EQ(Control<QComboBox>(kUpperSwitch)->currentData().toInt(), kFunctionModifiers);
    // The lower switch is another part.
    EXPECT_EQ(Ctl({"get", "pen", "side-switch-1"}), std::to_string(kFunctionDoubleClick));
}

TEST_F(ToolPagesEndToEnd, CancelOfAFollowUpDialogPutsThePreviousFunctionBack)
{
    Start();
    // One row per follow-up dialog: the menu, the pen setting it writes, the function chosen and
    // the dialog that choice opens.
    const struct
    {
        quint32 menu;
        const char* name;
        int code;
        quint32 dialog;
    } rows[] = {{kUpperSwitch, "side-switch-2", kFunctionModifiers, kModifiersDialog},
                {kLowerSwitch, "side-switch-1", kFunctionPanScroll, kPanScrollDialog}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string before = Ctl({"get", "pen", row.name});
        // All three values are read before the choice so that Cancel can be checked against each
        // of them, even the ones this row's dialog does not touch.
        const std::string modifiers = Ctl({"get", kUpperSwitchModifiers});
        const std::string speed = Ctl({"get", kPanScrollSpeed});
        Choose(row.menu, row.code);
        QDialog* dialog = OpenDialog(row.dialog);
        ASSERT_NE(dialog, nullptr);
        // Edits in the dialog reach the driver while it is up, and Cancel takes them back.
        if (row.dialog == kModifiersDialog)
            Key(Control<QCheckBox>(kModifierShift), Qt::Key_Space);
        else
            SlideTo(Control<QAbstractSlider>(kPanScrollSlider), 5);
        // Escape cancels the dialog as the user would; the function, the modifiers and the speed
        // must all read as before.
        Key(dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(Ctl({"get", "pen", row.name}), before);
        EXPECT_EQ(Ctl({"get", kUpperSwitchModifiers}), modifiers);
        EXPECT_EQ(Ctl({"get", kPanScrollSpeed}), speed);
        Refreshes(1);
        // The menu's item data, compared as text with the driver's value, shows the entry is the
        // one the driver kept.
        EXPECT_EQ(Control<QComboBox>(row.menu)->currentData().toString().toStdString(), before)
            << "the menu shows the function the driver kept";
    }
}

TEST_F(ToolPagesEndToEnd, KeystrokeAndRunApplicationOpenTheirWindowOrLeaveTheFunctionAsItWas)
{
    Start();
    // Their windows come from interface files of their own; whether or not the bundle holds
    // them, choosing the function and cancelling (or having no window) keeps the old function and
    // the pane answering.
    for (const auto& [code, dialogTag] : {std::pair{8, 2000u}, std::pair{23, 2200u}})
    {
        SCOPED_TRACE(code);
        const std::string before = Ctl({"get", "pen", "side-switch-2"});
        Choose(kUpperSwitch, code);
        // OpenDialog may return null when no window opens; a window that does open is rejected, as
        // Cancel would.
        if (QDialog* dialog = OpenDialog(dialogTag))
            dialog->reject();
        // OpenDialog(0) returning null is the check that nothing is left open after the choice.
        EXPECT_EQ(OpenDialog(0), nullptr);
        EXPECT_EQ(Ctl({"get", "pen", "side-switch-2"}), before);
        Refreshes(1);
        EXPECT_EQ(Control<QComboBox>(kUpperSwitch)->currentData().toString().toStdString(),
                  before);
        auto* tip = Control<QAbstractSlider>(kTipFeel);
        // The tip slider goes to whichever of 0 and 1 it is not at, so the value really changes
        // and the page must handle that event.
        SlideTo(tip, tip->value() == 0 ? 1 : 0);
        // The first five characters of the driver version in the tree must still match, so the
        // pane answers after the cancelled choice.
        EXPECT_EQ(Pane().TreeText(kDriverVersion).left(5), "6.3.0") << "events reach the page";
    }
}

TEST_F(ToolPagesEndToEnd, PanScrollSliderStepsStandForTheDriversSpeeds)
{
    Start();
    // Choosing pan and scroll opens its dialog, which stays up through the steps and Default until
    // Return.
    Choose(kLowerSwitch, kFunctionPanScroll);
    QDialog* dialog = OpenDialog(kPanScrollDialog);
    ASSERT_NE(dialog, nullptr);
    auto* slider = Control<QAbstractSlider>(kPanScrollSlider);
    ASSERT_NE(slider, nullptr);
    // Step 3 of 1 to 5 is where the slider opens while the speed is the driver's default.
    EXPECT_EQ(slider->value(), 3) << "the driver's default is the factor 1";
    const char* const speeds[] = {"32767", "46340", "65536", "92681", "131072"};
    // Step k writes speeds[k - 1]; step 4, for example, writes 92681, the value OK leaves at the
    // end.
    for (int step = 1; step <= 5; ++step)
    {
        SCOPED_TRACE(step);
        SlideTo(slider, step);
        EXPECT_EQ(Ctl({"get", kPanScrollSpeed}), speeds[step - 1]);
    }
    // A speed set elsewhere that is no step stands outside the five steps, and Default brings
    // the driver's default back.
    SlideTo(slider, 1);
    // 70000 matches none of the five speeds; within 2000 ms the slider must end at its maximum
    // rather than round to a step.
    Ctl({"set", kPanScrollSpeed, "70000"});
    EXPECT_TRUE(WaitFor([&] { return slider->value() == slider->maximum(); }, 2000))
        << "70000 reaches the slider unchanged, beyond its steps";
    // Default writes the driver's default speed at once and leaves the dialog open.
    Control<QPushButton>(kPanScrollDefault)->click();
    EXPECT_EQ(Ctl({"get", kPanScrollSpeed}), Ctl({"get-default", kPanScrollSpeed}));
    EXPECT_TRUE(dialog->isVisible());
    SlideTo(slider, 4);
    // Return accepts the dialog: the switch gets pan and scroll and the speed of step 4.
    Key(dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Ctl({"get", "pen", "side-switch-1"}), std::to_string(kFunctionPanScroll));
    EXPECT_EQ(Ctl({"get", kPanScrollSpeed}), "92681");
}

TEST_F(ToolPagesEndToEnd, APenWithoutAnEraserShowsNoEraserFeelAndTheSwitchBringsItBack)
{
    CTempFolder folder;
    const std::string profile = folder.Path() + "/no-eraser.json";
    // The profile is written into a temporary folder: one tablet whose only tool is a two-switch
    // pen with eraser set to false.
    std::ofstream(profile)
        << R"({"name": "no-eraser", "tablets": [{"model": 85, "tools": [)"
           R"({"type": 2, "serial": 77, "switches": 2, "eraser": false}]}]})";
    ASSERT_TRUE(StartDriver({"--profile", profile})) << driver.Log();
    StartPane();
    ASSERT_TRUE(Pane().DriverLoaded());
    ASSERT_TRUE(Pane().SelectTab(1151));
    Refreshes(1);
    auto* eraserFeel = Control<QAbstractSlider>(kEraserFeel);
    auto* hasEraser = Control<QCheckBox>(kHasEraser);
    ASSERT_NE(eraserFeel, nullptr);
    ASSERT_NE(hasEraser, nullptr);
    EXPECT_FALSE(hasEraser->isChecked());
    EXPECT_FALSE(eraserFeel->isVisibleTo(eraserFeel->window()));
    // The whole eraser-feel row is looked up by object name and must hide along with the slider.
    const QWidget* row = Pane().MainView()->findChild<QWidget*>("mEraserFeelRow");
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isVisibleTo(row->window())) << "the label and ends go with the slider";
    // Only the eraser's part hides; the tip feel stays shown in the same window.
    EXPECT_TRUE(Control<QAbstractSlider>(kTipFeel)->isVisibleTo(hasEraser->window()));

    // The user says the pen has an eraser: the page is linked anew and the eraser's feel shows.
    Key(hasEraser, Qt::Key_Space);
    Refreshes(1);
    EXPECT_TRUE(hasEraser->isChecked());
    EXPECT_TRUE(row->isVisibleTo(row->window()));
    EXPECT_EQ(Ctl({"get", "pen", "eraser-feel"}), Ctl({"get-default", "pen", "eraser-feel"}));
    Key(hasEraser, Qt::Key_Space);
    Refreshes(1);
    EXPECT_FALSE(row->isVisibleTo(row->window()));
}

TEST_F(ToolPagesEndToEnd, TheEraserSwitchedOffKeepsItsSettingsForWhenItComesBack)
{
    Start();
    const std::vector<std::pair<const char*, const char*>> eraser = {
        {"eraser-feel", "0,300,700,1200,1900,2047"},
        {"eraser-click-threshold", "400"},
        {"eraser-function", "3"},
    };
    // The eraser settings are set from outside the pane; the refresh that follows lets the page
    // show them.
    for (const auto& [name, value] : eraser)
        Ctl({"set", "pen", name, value});
    Refreshes(1);
    auto* hasEraser = Control<QCheckBox>(kHasEraser);
    auto* eraserFeel = Control<QAbstractSlider>(kEraserFeel);
    ASSERT_NE(hasEraser, nullptr);
    ASSERT_TRUE(hasEraser->isChecked());
    // The level the slider shows for the set feel, kept to compare after each switch-back.
    const int level = eraserFeel->value();
    // Two rounds of off and on, so the settings must survive more than one switch.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        Key(hasEraser, Qt::Key_Space);
        Refreshes(1);
        EXPECT_FALSE(hasEraser->isChecked());
        EXPECT_FALSE(eraserFeel->isVisibleTo(eraserFeel->window()));
        Key(hasEraser, Qt::Key_Space);
        Refreshes(1);
        EXPECT_TRUE(hasEraser->isChecked());
        // Every value must read exactly as set, even though the eraser was switched off in
        // between.
        for (const auto& [name, value] : eraser)
            EXPECT_EQ(Ctl({"get", "pen", name}), value) << name;
        EXPECT_EQ(eraserFeel->value(), level) << "the slider shows the kept feel";
    }
}

TEST_F(ToolPagesEndToEnd, ArrowingThroughAClosedFunctionMenuChoosesNothingUntilReturn)
{
    Start();
    // The upper switch starts at right-click, code 3, so anything written while arrowing would
    // show as a change.
    Ctl({"set", "pen", "side-switch-2", "3"});
    Refreshes(1);
    auto* menu = Control<QComboBox>(kUpperSwitch);
    ASSERT_NE(menu, nullptr);
    // Alt+U reaches the menu by its label's mnemonic; Down four times moves the highlight in the
    // list it opens, past Pan/Scroll; Escape closes the list.
    QTest::keyClick(Pane().MainView()->window(), Qt::Key_U, Qt::AltModifier);
    ASSERT_TRUE(menu->hasFocus());
    QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_TRUE(menu->view()->isVisible()) << "the keys open the list";
    // Three more Downs on the open list move the highlight without choosing anything.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(menu->view(), Qt::Key_Down);
    EXPECT_EQ(Ctl({"get", "pen", "side-switch-2"}), "3") << "nothing written while arrowing";
    EXPECT_EQ(OpenDialog(0), nullptr) << "no dialog while arrowing";
    // Escape closes the list; after a refresh the driver and the menu still hold right-click and
    // no dialog is open.
    QTest::keyClick(menu->view(), Qt::Key_Escape);
    Refreshes(1);
    EXPECT_EQ(Ctl({"get", "pen", "side-switch-2"}), "3");
    EXPECT_EQ(menu->currentData().toInt(), kFunctionRightClick);
    EXPECT_EQ(OpenDialog(0), nullptr);

    // Return in the open list chooses the entry highlighted, and writes it.
    QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_TRUE(menu->view()->isVisible());
    // The data of the row after the highlight; one Down moves there and Return chooses it, so the
    // driver must then hold that code.
    const int next = menu->itemData(menu->view()->currentIndex().row() + 1).toInt();
    QTest::keyClick(menu->view(), Qt::Key_Down);
    QTest::keyClick(menu->view(), Qt::Key_Return);
    Refreshes(1);
    EXPECT_EQ(Ctl({"get", "pen", "side-switch-2"}), std::to_string(next));
}

TEST_F(ToolPagesEndToEnd, MousePageOffersThePucksFunctionsAndWritesTheChoice)
{
    Start("mouse-only.json", 1153);
    Refreshes(1);
    // Every mouse button menu offers these codes in this order; choosing 1000 puts back the
    // button's default, as checked below.
    const std::vector<int> mouseOrder = {1, 3, 2, 19, 20, 4, 7, 8, 9, 11, 13, 23, 29, 0, 1000};
    // The profile names no functions: the buttons click, right-click and double-click.
    const std::pair<quint32, int> usual[] = {
        {kMouseButton1, kFunctionClick},
        {kMouseButton2, kFunctionRightClick},
        {kMouseButton3, kFunctionDoubleClick}};
    for (const auto& [tag, function] : usual)
    {
        SCOPED_TRACE(tag);
        auto* menu = Control<QComboBox>(tag);
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->isVisibleTo(menu->window()));
        EXPECT_EQ(Codes(menu), mouseOrder);
        // The first entry must carry a text, not an empty label.
        EXPECT_FALSE(menu->itemText(0).isEmpty());
        EXPECT_EQ(menu->currentData().toInt(), function);
    }
    // The button's function by its path: button 2 is part 2 of the mouse's record.
    const std::string path = "tablet:0/record:0/part:2/41";
    // Choosing 0 writes 0 and choosing 20 writes 20, but choosing 1000 writes the path's default
    // value, not 1000.
    Choose(kMouseButton2, 0);
    EXPECT_EQ(Ctl({"get", path}), "0") << "Disabled is a choice like any other";
    Choose(kMouseButton2, 20);
    EXPECT_EQ(Ctl({"get", path}), "20");
    Choose(kMouseButton2, 1000);
    EXPECT_EQ(Ctl({"get", path}), Ctl({"get-default", path}));
    // After the refresh the menu shows the code the driver holds, the default here.
    Refreshes(1);
    EXPECT_EQ(Control<QComboBox>(kMouseButton2)->currentData().toString().toStdString(),
              Ctl({"get", path}));
}
TEST_F(ToolPagesEndToEnd, MouseWheelFunctionAndSpeedReachTheDriverAndSpeedOnlyForScrolling)
{
    Start("mouse-only.json", 1153);
    Refreshes(1);
    auto* function = Pane().MainView()->findChild<QWidget*>("mMouseWheelFunction");
    auto* speed = Control<QAbstractSlider>(1306);
    ASSERT_NE(function, nullptr);
    ASSERT_NE(speed, nullptr);
    ASSERT_TRUE(function->isVisibleTo(function->window())) << "the mouse has a wheel";
    // The function (41) and the speed (108) both sit under this part path.
    const std::string wheel = "tablet:0/record:0/part:32/";
    const struct
    {
        const char* cell;
        const char* code;
        bool speedEnabled;
    } rows[] = {{"mMouseWheelZoom", "1", false},
                {"mMouseWheelOff", "3", false},
                {"mMouseWheelScroll", "0", true}};
    // Scroll comes last so the speed slider is enabled when SlideTo drives it; a disabled widget
    // ignores key events.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.cell);
        auto* cell = Pane().MainView()->findChild<QAbstractButton*>(row.cell);
        ASSERT_NE(cell, nullptr);
        // Space on the cell picks that function; the driver must hold its code at once, and after
        // a refresh the speed is enabled only for scroll.
        Key(cell, Qt::Key_Space);
        EXPECT_EQ(Ctl({"get", wheel + "41"}), row.code);
        Refreshes(1);
        EXPECT_EQ(speed->isEnabled(), row.speedEnabled);
    }
    SlideTo(speed, 5);
    // Slider step 5 is written unchanged as speed 5.
    EXPECT_EQ(Ctl({"get", wheel + "108"}), "5");
}
TEST_F(ToolPagesEndToEnd, ResetPenBringsThePensDefaultsBackAndLeavesTheMouse)
{
    Start();
    // The page moves pen settings off their defaults: the tip feel to 6, double-click to step 0
    // and the lower switch to code 20.
    SlideTo(Control<QAbstractSlider>(kTipFeel), 6);
    SlideTo(Control<QAbstractSlider>(kDoubleClick), 0);
    Choose(kLowerSwitch, 20);
    // A button of the other record, set from outside, must not be touched by the pen's reset.
    const std::string mouseButton = "tablet:0/record:1/part:1/41";
    Ctl({"set", mouseButton, "19"});
    const char* const names[] = {"click-threshold", "tip-feel", "double-click-distance",
                                 "side-switch-1"};
    for (const char* name : names)
        ASSERT_NE(Ctl({"get", "pen", name}), Ctl({"get-default", "pen", name})) << name;
    auto* reset = Control<QPushButton>(kPenDefault);
    ASSERT_NE(reset, nullptr);
    Key(reset, Qt::Key_Space);
    for (const char* name : names)
        EXPECT_EQ(Ctl({"get", "pen", name}), Ctl({"get-default", "pen", name})) << name;
    EXPECT_EQ(Ctl({"get", mouseButton}), "19") << "another tool keeps its settings";
    Refreshes(1);
    qint32 level = -1;
    // After the refresh the slider must match the level the tree reports for the tip feel.
    Pane().SendToTree(0, kTipFeel, &level);
    EXPECT_EQ(Control<QAbstractSlider>(kTipFeel)->value(), level);
}
} // namespace
