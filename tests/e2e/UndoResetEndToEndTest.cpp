// Default and the Reset buttons can be undone: the Undo button that appears after a reset, or
// Ctrl+Z in the pane, puts back every setting the reset changed, pop-up menu entries included,
// until the user changes something else.
#include "tests/e2e/UsersSettingsTestSupport.h"

#include <QAbstractSlider>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace
{
// One reset to undo: the driver profile, the tab its button is on and the button's object name.
struct SResetCase
{
    const char* name;
    const char* profile; ///< in driver/profiles/; empty for the built-in default
    int tab;
    const char* button; ///< the reset button's object name
};

// Each row becomes one instance of UndoReset, named by name; the first row, the pen's reset on tab
// 1151, is also the single case of UndoResetThenChange.
const SResetCase kResets[] = {
    {"ResetPen", "", 1151, "mPenDefault"},
    {"DefaultOnThePenPage", "", 1151, "mDefaultButton"},
    {"ResetMouse", "", 1153, "mMouseDefault"},
    {"ResetTabletButtons", "", 1155, "mTabletDefault"},
    {"DefaultOfThePopupMenu", "", 1168, "mDefaultButton"},
    {"ResetTabletControls", "model-95.json", 1162, "mMOTabletDefault"},
    {"ResetTheRingTabletsButtons", "five-buttons-ring.json", 1155, "mTabletDefault"},
};

// googletest prints a test parameter through this PrintTo, so failure messages show the case's
// name.
void PrintTo(const SResetCase& reset, std::ostream* out)
{
    *out << reset.name;
}

class UndoReset : public UsersSettingsTest, public ::testing::WithParamInterface<SResetCase>
{
protected:
    void Start()
    {
        std::vector<std::string> extra;
        // An empty profile string passes no --profile, so the driver runs its built-in default.
        if (GetParam().profile[0] != '\0')
            extra = {"--profile",
                     std::string(PENVIA_SOURCE_DIR) + "/driver/profiles/" + GetParam().profile};
        ASSERT_TRUE(StartDriver(extra)) << driver.Log();
        // The user's settings are set up after the driver starts and before the pane does.
        SetUpTheUsersSettings();
        StartPane();
        ASSERT_TRUE(Pane().DriverLoaded());
        ASSERT_TRUE(Pane().SelectTab(GetParam().tab));
        Refreshes(1);
    }

    QPushButton* Button(const char* name) const
    {
        return Pane().MainView()->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    /// Presses the case's reset button as the user would; the export before.
    QJsonObject Reset()
    {
        const QJsonObject before = Json({"export"});
        QPushButton* reset = Button(GetParam().button);
        EXPECT_NE(reset, nullptr);
        if (reset == nullptr)
            return before;
        EXPECT_TRUE(reset->isVisible() && reset->isEnabled());
        QTest::mouseClick(reset, Qt::LeftButton);
        Refreshes(1);
        // A reset that changed nothing would let the undo check pass without undoing anything, so
        // a difference is required here.
        EXPECT_NE(users_settings::Differences(before, Json({"export"})), "")
            << "the reset changed nothing";
        return before;
    }

    bool UndoShown() const
    {
        // False when the button does not exist as well as when it is hidden.
        QPushButton* undo = Button("mUndoButton");
        return undo != nullptr && undo->isVisible();
    }
};

TEST_P(UndoReset, TheUndoButtonAndCtrlZPutBackEverythingTheResetChanged)
{
    Start();
    EXPECT_FALSE(UndoShown()) << "nothing to undo yet";
    // The undo runs twice, first by the Undo button and then by Ctrl+Z; the second reset starts
    // from the settings the first undo put back.
    for (const bool shortcut : {false, true})
    {
        SCOPED_TRACE(shortcut ? "Ctrl+Z" : "the Undo button");
        const QJsonObject before = Reset();
        ASSERT_TRUE(UndoShown());
        if (shortcut)
            QTest::keyClick(Pane().MainView(), Qt::Key_Z, Qt::ControlModifier);
        else
            QTest::mouseClick(Button("mUndoButton"), Qt::LeftButton);
        Refreshes(1);
        EXPECT_EQ(users_settings::Differences(before, Json({"export"})), "");
        EXPECT_FALSE(UndoShown()) << "one reset, one undo";
        ExpectControlsShowTheTree();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryReset, UndoReset, ::testing::ValuesIn(kResets),
                         [](const ::testing::TestParamInfo<SResetCase>& info)
                         { return std::string(info.param.name); });

using UndoResetThenChange = UndoReset;

TEST_P(UndoResetThenChange, AChangeOfTheUsersAfterTheResetEndsWhatCanBeUndone)
{
    Start();
    Reset();
    ASSERT_TRUE(UndoShown());
    auto* feel = qobject_cast<QAbstractSlider*>(Pane().ControlForTag(1204));
    ASSERT_NE(feel, nullptr);
    feel->setFocus();
    // End when the slider sits at its minimum, Home otherwise, so the key moves it and the user's
    // change is real.
    QTest::keyClick(feel, feel->value() == feel->minimum() ? Qt::Key_End : Qt::Key_Home);
    Refreshes(1);
    EXPECT_FALSE(UndoShown());
    const QJsonObject changed = Json({"export"});
    // Ctrl+Z after the change; the export must still match the one taken right after the change.
    QTest::keyClick(Pane().MainView(), Qt::Key_Z, Qt::ControlModifier);
    Refreshes(1);
    EXPECT_EQ(users_settings::Differences(changed, Json({"export"})), "")
        << "Ctrl+Z after a change of the user's undoes nothing";
}

INSTANTIATE_TEST_SUITE_P(PenPage, UndoResetThenChange, ::testing::Values(kResets[0]),
                         [](const ::testing::TestParamInfo<SResetCase>& info)
                         { return std::string(info.param.name); });
} // namespace
