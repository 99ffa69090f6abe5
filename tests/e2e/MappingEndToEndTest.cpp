// The mapping section end to end: the user's choices on the real widgets of the pen page and of
// the pen-mode and portion sheets, through the real pane module, reach the real driver (read back
// with tabletctl); OK keeps them, Cancel leaves the mapping as it was; with one display and with
// two, the display pop-up lists what the driver maps to.
#include "tests/e2e/PaneTestSupport.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>

namespace
{
enum : quint32
{
    kPenSection = 1205,
    kMode = 1206,
    kPenDetails = 1212,
    kMouseDetails = 1213,
    kMouseDialog = 2300,
    kPenDialog = 2350,
    kScreenArea = 2351,
    kWhichMonitor = 2352,
    kTabletArea = 2355,
    kDefineTabletArea = 2356,
    kTabletDialog = 2450,
    kTabletLeft = 2455,
};

class MappingEndToEnd : public PaneTest
{
protected:
    /// Starts the driver with a profile of driver/profiles (none: the built-in one) and the pane
    /// on the pen page.
    void Start(const std::string& profile = {})
    {
        std::vector<std::string> extra;
        if (!profile.empty())
            extra = {"--profile", std::string(PENVIA_SOURCE_DIR) + "/driver/profiles/" + profile};
        ASSERT_TRUE(StartDriver(extra)) << driver.Log();
        StartPane();
        ASSERT_TRUE(Pane().DriverLoaded());
        ASSERT_TRUE(Pane().SelectTab(1151));
    }
    template <typename T> T* Control(quint32 tag) const
    {
        auto* control = qobject_cast<T*>(Pane().ControlForTag(static_cast<int>(tag)));
        EXPECT_NE(control, nullptr) << "no control of the right kind for tag " << tag;
        return control;
    }
    /// Chooses the item of the pop-up of tag that stands for value, as the user would.
    void Choose(quint32 tag, int value)
    {
        auto* popup = Control<QComboBox>(tag);
        ASSERT_NE(popup, nullptr);
        const int index = popup->findData(value);
        ASSERT_GE(index, 0) << "no item for " << value << " in the pop-up " << tag;
        QString error;
        ASSERT_TRUE(host->Click({static_cast<int>(tag), index}, error)) << error.toStdString();
    }
    void Press(quint32 tag)
    {
        QString error;
        ASSERT_TRUE(host->Click({static_cast<int>(tag), -1}, error)) << error.toStdString();
    }
    /// Ends the open sheet of tag with OK or Cancel, as its button box's buttons do.
    void End(quint32 tag, QDialogButtonBox::StandardButton which)
    {
        QDialog* dialog = OpenDialog(tag);
        ASSERT_NE(dialog, nullptr) << tag;
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QPushButton* button = buttons->button(which);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_FALSE(dialog->isVisible());
    }
    /// Types text into the number box of tag in place of what it shows, then leaves it with
    /// Tab, or with Return, which in a sheet means OK.
    void Type(quint32 tag, const QString& text, Qt::Key leave = Qt::Key_Tab)
    {
        auto* box = Control<QLineEdit>(tag);
        ASSERT_NE(box, nullptr);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, leave);
        QCoreApplication::processEvents();
    }
    /// Opens the pen-mode sheet from the pen page's Details button.
    QDialog* OpenPenMode()
    {
        Press(kPenDetails);
        QDialog* dialog = OpenDialog(kPenDialog);
        EXPECT_NE(dialog, nullptr) << "the pen-mode sheet opens";
        return dialog;
    }
};

TEST_F(MappingEndToEnd, ModeChoiceReachesTheDriverAndEnablesItsDetails)
{
    Start();
    ASSERT_EQ(Ctl({"get", "pen", "mapping-mode"}), "0");
    auto* pen = Control<QPushButton>(kPenDetails);
    auto* mouse = Control<QPushButton>(kMouseDetails);
    ASSERT_TRUE(pen != nullptr && mouse != nullptr);
    EXPECT_TRUE(pen->isEnabled());
    EXPECT_FALSE(mouse->isEnabled());

    Choose(kMode, 1);
    EXPECT_EQ(Ctl({"get", "pen", "mapping-mode"}), "1");
    EXPECT_FALSE(pen->isEnabled());
    EXPECT_TRUE(mouse->isEnabled());

    // A change made elsewhere shows at the next refreshes.
    Ctl({"set", "pen", "mapping-mode", "0"});
    EXPECT_TRUE(WaitFor([&] { return pen->isEnabled() && !mouse->isEnabled(); }, 3000));
    EXPECT_EQ(Control<QComboBox>(kMode)->currentData().toInt(), 0);
}

TEST_F(MappingEndToEnd, MouseModeSheetOpensFromItsDetailsAndCancels)
{
    Start();
    Choose(kMode, 1);
    Press(kMouseDetails);
    ASSERT_NE(OpenDialog(kMouseDialog), nullptr);
    End(kMouseDialog, QDialogButtonBox::Cancel);
    EXPECT_EQ(Ctl({"get", "pen", "mapping-mode"}), "1");
    Choose(kMode, 0);
}

TEST_F(MappingEndToEnd, DisplayChoiceListsTheDriversDisplaysAndCancelGoesBack)
{
    struct SCase
    {
        const char* profile;
        QStringList displays;
    };
    const SCase cases[] = {
        {"", {"Built-in Display (1)"}},
        {"two-displays.json", {"Main Display (1)", "Side Display (2)"}},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.profile);
        std::filesystem::remove(prefs.Path() + "/preferences.json"); // each profile afresh
        Start(row.profile);
        const std::string area = Ctl({"get", "pen", "screen-area"});
        QDialog* dialog = OpenPenMode();
        ASSERT_NE(dialog, nullptr);
        auto* monitors = Control<QComboBox>(kWhichMonitor);
        ASSERT_NE(monitors, nullptr);
        EXPECT_FALSE(monitors->isEnabled()) << "no display is chosen for the whole desktop";

        Choose(kScreenArea, 2);
        EXPECT_EQ(Ctl({"get", "pen", "screen-area"}), "1");
        EXPECT_TRUE(monitors->isEnabled());
        QStringList shown;
        for (int i = 0; i < monitors->count(); ++i)
            shown << monitors->itemText(i);
        EXPECT_EQ(shown, row.displays);

        // The last display; then Cancel takes the whole choice back.
        QString error;
        ASSERT_TRUE(
            host->Click({static_cast<int>(kWhichMonitor), int(monitors->count()) - 1}, error))
            << error.toStdString();
        EXPECT_EQ(Ctl({"get", "pen", "monitor"}), std::to_string(row.displays.size()));
        End(kPenDialog, QDialogButtonBox::Cancel);
        EXPECT_EQ(Ctl({"get", "pen", "screen-area"}), area);
        EXPECT_EQ(Ctl({"get", "pen", "monitor"}), "0");

        // OK keeps it.
        ASSERT_NE(OpenPenMode(), nullptr);
        Choose(kScreenArea, 2);
        ASSERT_TRUE(
            host->Click({static_cast<int>(kWhichMonitor), int(monitors->count()) - 1}, error))
            << error.toStdString();
        End(kPenDialog, QDialogButtonBox::Ok);
        EXPECT_EQ(Ctl({"get", "pen", "screen-area"}), "1");
        EXPECT_EQ(Ctl({"get", "pen", "monitor"}), std::to_string(row.displays.size()));
        host.reset();
        driver.Stop();
    }
}

TEST_F(MappingEndToEnd, TypedTabletPortionIsKeptOnOkAndCancelLeavesTheMappingAsItWas)
{
    Start();
    const std::string origin = Ctl({"get", "pen", "tablet-origin"});
    const std::string extent = Ctl({"get", "pen", "tablet-extent"});
    ASSERT_EQ(origin, "0,0,0");

    // Cancel in the portion sheet, then in the pen-mode sheet.
    ASSERT_NE(OpenPenMode(), nullptr);
    Choose(kTabletArea, 1);
    Press(kDefineTabletArea);
    ASSERT_NE(OpenDialog(kTabletDialog), nullptr);
    Type(kTabletLeft, "3000");
    EXPECT_EQ(Ctl({"get", "pen", "tablet-origin"}), "3000,0,0") << "stored as the box is left";
    End(kTabletDialog, QDialogButtonBox::Cancel);
    EXPECT_EQ(Ctl({"get", "pen", "tablet-origin"}), origin);
    End(kPenDialog, QDialogButtonBox::Cancel);
    EXPECT_EQ(Ctl({"get", "pen", "tablet-area"}), "0");

    // OK in the portion sheet, Cancel in the pen-mode sheet: still as it was.
    ASSERT_NE(OpenPenMode(), nullptr);
    Choose(kTabletArea, 1);
    Press(kDefineTabletArea);
    Type(kTabletLeft, "3000");
    End(kTabletDialog, QDialogButtonBox::Ok);
    EXPECT_EQ(Ctl({"get", "pen", "tablet-origin"}), "3000,0,0");
    End(kPenDialog, QDialogButtonBox::Cancel);
    EXPECT_EQ(Ctl({"get", "pen", "tablet-origin"}), origin);
    EXPECT_EQ(Ctl({"get", "pen", "tablet-extent"}), extent);

    // OK in both (Return after the typing, as the user would): the typed side stays, the right
    // side where it was.
    ASSERT_NE(OpenPenMode(), nullptr);
    Choose(kTabletArea, 1);
    Press(kDefineTabletArea);
    Type(kTabletLeft, "3000", Qt::Key_Return);
    EXPECT_EQ(OpenDialog(kTabletDialog), nullptr) << "Return ends the sheet with OK";
    ASSERT_NE(OpenDialog(kPenDialog), nullptr) << "the pen-mode sheet is back";
    End(kPenDialog, QDialogButtonBox::Ok);
    EXPECT_EQ(Ctl({"get", "pen", "tablet-area"}), "1");
    EXPECT_EQ(Ctl({"get", "pen", "tablet-origin"}), "3000,0,0");
    EXPECT_EQ(Ctl({"get", "pen", "tablet-extent"}), "41704,27940,1");
}
} // namespace
