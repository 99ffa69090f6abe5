// Recorded tablets in the whole pane: the tabs their kind of tablet has.
#include "tests/e2e/PaneTestSupport.h"

#include <QTabWidget>

namespace
{
using RealTabletsEndToEnd = PaneTest;

std::string Recording(const std::string& name)
{
    return std::string(PENVIA_RECORDINGS_DIR) + "/" + name;
}

TEST_F(RealTabletsEndToEnd, EachKindOfRecordedTabletShowsItsTabs)
{
    struct SCase
    {
        std::vector<std::string> recordings;
        const char* tabs; ///< the tabs shown, by tag
    } cases[] = {
        // A pen tablet with a pad of buttons, a touch ring and strips: the pen, and the page of
        // five buttons and the ring.
        {{"pen-tablet.evemu", "pad.evemu"}, "1151 1162"},
        // A pen tablet without its pad: pen and pop-up menu.
        {{"pen-tablet.evemu"}, "1151 1168"},
        // A pen display: the pen and calibration, and no tablet page.
        {{"pen-display.evemu"}, "1151 1161"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.recordings.front() + (c.recordings.size() > 1 ? " with its pad" : ""));
        std::vector<std::string> extra;
        for (const std::string& name : c.recordings)
            extra.insert(extra.end(), {"--device-recording", Recording(name)});
        ASSERT_TRUE(StartDriver(extra)) << driver.Log();
        StartPane();
        ASSERT_TRUE(Pane().DriverLoaded());
        auto* tabs = Pane().MainView()->findChild<QTabWidget*>("mTabView");
        ASSERT_NE(tabs, nullptr);
        QStringList shown;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                shown << tabs->widget(i)->property("tag").toString();
        EXPECT_EQ(shown.join(' ').toStdString(), c.tabs);
        host.reset();
        driver.Stop();
    }
}
} // namespace
