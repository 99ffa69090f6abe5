// The tablet pages end to end: the real driver, the real pane in the real host shell. A tablet
// button's function chosen on the page reaches the driver's function set for all applications
// and leaves an application's own set alone; a description follows the driver; the touch ring's
// speed shows only for scrolling.
#include "tests/e2e/PaneTestSupport.h"

#include <QComboBox>
#include <QRadioButton>

namespace
{
using TabletPagesEndToEnd = PaneTest;

std::string Profile(const char* name)
{
    return std::string(PENVIA_SOURCE_DIR) + "/driver/profiles/" + name + ".json";
}

/// The driver path of parameter of button index in the controls of the application app (0: the
/// set for all applications).
std::string ButtonPath(int index, int parameter, int app = 0)
{
    return "tablet:0/controls:" + std::to_string(app) + "@kind/area:2@kind/part:0@kind/part:" +
           std::to_string(index) + "/" + std::to_string(parameter);
}

/// The entry of popup whose code is code; -1 when there is none.
int EntryOf(const QComboBox* popup, int code)
{
    for (int i = 0; i < popup->count(); ++i)
        if (popup->itemData(i).toInt() == code)
            return i;
    return -1;
}

TEST_F(TabletPagesEndToEnd, AButtonsFunctionChosenOnThePageReachesItsFunctionSetOnly)
{
    struct SRow
    {
        const char* profile;
        int tab;
        int menu;
        int button;
        int code;
        int app; ///< an application with a function set of its own, which must stay as it was
    };
    const SRow rows[] = {
        {"five-buttons-ring", 1155, 1261, 0, 19, 1852},
        {"five-buttons-ring", 1155, 1281, 1, 39, 1852},
        {"model-95", 1162, 1429, 4, 20, 0},
        {"model-95", 1162, 1423, 0, 36, 0},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(std::string(row.profile) + " menu " + std::to_string(row.menu));
        // Each row has preferences of its own, so that no row sees another's changes.
        const std::string preferences =
            prefs.Path() + "/preferences-" + std::to_string(row.menu) + ".json";
        ASSERT_TRUE(driver.Start(ports.Path(), preferences, {"--profile", Profile(row.profile)}));
        StartPane();
        ASSERT_TRUE(Pane().SelectTab(row.tab));
        Refreshes(1);
        auto* menu = qobject_cast<QComboBox*>(Pane().ControlForTag(row.menu));
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->isVisibleTo(host->Window()));
        const std::string own = Ctl({"get", ButtonPath(row.button, 41, row.app)});
        const int entry = EntryOf(menu, row.code);
        ASSERT_GE(entry, 0) << "the menu offers " << row.code;

        QString error;
        ASSERT_TRUE(host->Click({row.menu, entry}, error)) << error.toStdString();
        EXPECT_EQ(Ctl({"get", ButtonPath(row.button, 41)}), std::to_string(row.code));
        if (row.app != 0)
        {
            EXPECT_EQ(Ctl({"get", ButtonPath(row.button, 41, row.app)}), own)
                << "the application's own function set keeps its function";
        }
        Refreshes(1);
        EXPECT_EQ(menu->currentData().toInt(), row.code);
        host.reset();
        driver.Stop();
    }
}

TEST_F(TabletPagesEndToEnd, ADescriptionFollowsTheDriver)
{
    ASSERT_TRUE(StartDriver({"--profile", Profile("five-buttons-ring")}));
    StartPane();
    ASSERT_TRUE(Pane().SelectTab(1155));
    auto* text = qobject_cast<QLabel*>(Pane().ControlForTag(1282));
    ASSERT_NE(text, nullptr);
    Ctl({"set", ButtonPath(1, 41), "9"});
    Ctl({"set", ButtonPath(1, 104), "6"});
    EXPECT_TRUE(WaitFor([&] { return !text->text().isEmpty(); }, 3000));
    EXPECT_EQ(text->text().toStdString(), "Control + Shift");
    ExpectControlsShowTheTree();
}

TEST_F(TabletPagesEndToEnd, TheRingsSpeedShowsOnlyWhileTheRingScrolls)
{
    ASSERT_TRUE(StartDriver({"--profile", Profile("model-95")}));
    StartPane();
    ASSERT_TRUE(Pane().SelectTab(1162));
    Refreshes(1);
    auto* speed = qobject_cast<QWidget*>(Pane().ControlForTag(1438));
    ASSERT_NE(speed, nullptr);
    EXPECT_TRUE(speed->isVisibleTo(host->Window()));
    auto* zoom = Pane().MainView()->findChild<QRadioButton*>("mRingZoom");
    ASSERT_NE(zoom, nullptr);
    zoom->click();
    EXPECT_EQ(Ctl({"get", "tablet:0/controls:0@kind/area:2@kind/part:5@kind/part:0/41:13"}), "1");
    EXPECT_FALSE(speed->isVisibleTo(host->Window()));
    auto* scroll = Pane().MainView()->findChild<QRadioButton*>("mRingScroll");
    ASSERT_NE(scroll, nullptr);
    scroll->click();
    EXPECT_TRUE(speed->isVisibleTo(host->Window()));
    ExpectControlsShowTheTree();
}
} // namespace
