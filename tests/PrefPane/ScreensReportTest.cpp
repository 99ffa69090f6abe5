// The desktop's screens that the pane tells the real driver: the pane object over two offscreen
// screens, tabletdriverd on a private port directory, and what the driver holds read back with
// tabletctl.
#include "PrefPane/Source/Common/Xonly/CNotificationCenter.h"
#include "PrefPane/Source/Common/Xonly/MasterDictionary.h"
#include "PrefPane/Source/Common/Xonly/UActiveDisplays.h"
#include "PrefPane/Source/Common/Xonly/com_kolvo_OTabletPrefPane.h"
#include "tests/support/CTabletDriverProcess.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "tests/support/StEnvironmentVariable.h"
#include "tests/support/TabletctlOutput.h"
#include "tests/support/UOffscreenScreens.h"

#include <QApplication>
#include <QVBoxLayout>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
/// Two screens, the second right of the main one and higher: written before the application is
/// made, so the offscreen platform shows them.
[[maybe_unused]] const bool kTwoScreens = ConfigureOffscreenScreens(
    R"({"screens": [)"
    R"({"name": "main", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
    R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},)"
    R"({"name": "side", "x": 1280, "y": -56, "width": 1920, "height": 1080,)"
    R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "screens_report_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

constexpr const char* kResources = PENVIA_BINARY_DIR "/Penvia.prefPane/Contents/Resources";
/// The screens the driver was told, by key path: the driver's system object, value 283.
constexpr const char* kScreensPath = "1/system/283";

/// tabletctl's text of the screens value: x, y, width and height of each of the 16 screens
/// it holds room for, given ones first and zeros after.
std::string ScreensText(const std::vector<std::vector<int>>& screens)
{
    std::ostringstream text;
    for (std::size_t i = 0; i < 16; ++i)
        for (std::size_t k = 0; k < 4; ++k)
            text << (i == 0 && k == 0 ? "" : ",") << (i < screens.size() ? screens[i][k] : 0);
    return text.str();
}

class ScreensReport : public ::testing::Test
{
protected:
    ~ScreensReport() override
    {
        UActiveDisplays::SetSourceForTesting(nullptr);
        pane.reset();
        MasterDictionary::DisposeInstance();
        CNotificationCenter::DisposeInstance();
        QCoreApplication::processEvents();
    }

    void Start()
    {
        ASSERT_TRUE(kTwoScreens);
        ASSERT_TRUE(driver.Start(env.PortDirectory(), prefs.File("preferences.json")))
            << driver.Log();
        MasterDictionary::DisposeInstance();
        CNotificationCenter::DisposeInstance();
        pane = std::make_unique<com_kolvo_OTabletPrefPane>(fs::path(kResources));
        ASSERT_TRUE(pane->LoadError().isEmpty()) << pane->LoadError().toStdString();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(pane->MainView());
        window.show();
        pane->MainViewDidLoad();
        pane->DidSelect();
        ASSERT_TRUE(pane->driverLoaded());
    }

    std::string Ctl(std::vector<std::string> args) const
    {
        return TabletctlOutput(env.PortDirectory(), std::move(args));
    }

    QApplication& application = Application();
    StEnvironmentVariable bundle{"PENVIA_BUNDLE_PATH", PENVIA_BINARY_DIR};
    StEnvironmentVariable language{"LC_ALL", "C"};
    StDriverTestEnvironment env;
    CTempFolder prefs;
    CTabletDriverProcess driver;
    QWidget window;
    std::unique_ptr<com_kolvo_OTabletPrefPane> pane;
};

TEST_F(ScreensReport, TheDriverHearsBothScreensAtStartAndEveryChangeAfter)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    Start();
    EXPECT_EQ(Ctl({"get", kScreensPath}),
              ScreensText({{0, 0, 1280, 1024}, {1280, -56, 1920, 1080}}))
        << "the main screen first, in global display coordinates";

    // A third screen plugged in left of the main one.
    UActiveDisplays::SetSourceForTesting(
        []
        {
            std::vector<SActiveDisplay> displays = UActiveDisplays::FromScreens();
            displays.push_back({QRect(-1024, 0, 1024, 768), nullptr});
            return displays;
        });
    EXPECT_EQ(Ctl({"get", kScreensPath}),
              ScreensText({{0, 0, 1280, 1024}, {1280, -56, 1920, 1080}, {-1024, 0, 1024, 768}}));

    // Back to the platform's two.
    UActiveDisplays::SetSourceForTesting(nullptr);
    EXPECT_EQ(Ctl({"get", kScreensPath}),
              ScreensText({{0, 0, 1280, 1024}, {1280, -56, 1920, 1080}}));
}

TEST_F(ScreensReport, AReportTheDriverRefusesPassesWithoutAWord)
{
    Start();
    const std::string told = Ctl({"get", kScreensPath});
    // A screen of no size: the driver answers the report with an error.
    UActiveDisplays::SetSourceForTesting(
        [] {
            return std::vector<SActiveDisplay>{{QRect(0, 0, 0, 0), nullptr}};
        });
    EXPECT_EQ(Ctl({"get", kScreensPath}), told) << "the driver kept what it had";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no message";
    EXPECT_TRUE(pane->driverLoaded());
    EXPECT_FALSE(pane->driverChanged());
}
} // namespace
