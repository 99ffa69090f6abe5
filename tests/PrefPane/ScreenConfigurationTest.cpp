// The screens' layout over the offscreen platform's own screen configuration: three screens,
// one left of and one above the main screen, as QGuiApplication reports them, with live
// pictures taken from the screens.
#include "PrefPane/Source/Common/Xonly/OMapRelationship.h"
#include "PrefPane/Source/Common/Xonly/OMonitorImageResizer.h"
#include "PrefPane/Source/Common/Xonly/OMonitorLayoutView.h"
#include "PrefPane/Source/Common/Xonly/UActiveDisplays.h"
#include "tests/PrefPane/WindowTestSupport.h"
#include "tests/support/UOffscreenScreens.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace
{
/// Before main: the offscreen platform with three screens. It takes them in the order of their
/// names, the first as the main screen.
const bool kScreensConfigured = ConfigureOffscreenScreens(R"({"screens": [
 {"name": "1 main", "x": 0, "y": 0, "width": 1920, "height": 1080,
  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
 {"name": "2 left", "x": -1280, "y": 56, "width": 1280, "height": 1024,
  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
 {"name": "3 above", "x": 160, "y": -900, "width": 1600, "height": 900,
  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");

TEST(ScreenConfiguration, TheLayoutShowsThePlatformsScreensWithTheirPictures)
{
    ASSERT_TRUE(kScreensConfigured);
    StWindowTestEnvironment env;
    ASSERT_EQ(QGuiApplication::screens().size(), 3);

    const std::vector<SActiveDisplay> displays = UActiveDisplays::List();
    ASSERT_EQ(displays.size(), 3U);
    EXPECT_EQ(displays[0].bounds, QRect(0, 0, 1920, 1080));
    EXPECT_EQ(displays[1].bounds, QRect(-1280, 56, 1280, 1024));
    EXPECT_EQ(displays[2].bounds, QRect(160, -900, 1600, 900));
    EXPECT_EQ(UActiveDisplays::GlobalFromVirtual(QPoint(-10, -10)), QPoint(-10, -10));
    EXPECT_EQ(OMonitorImageResizer::monitorImageResizer()->desktopRect(),
              QRectF(-1280, -900, 3200, 1980));

    // Something to see on the main screen; nothing on the others.
    QWidget fill;
    fill.setWindowFlags(Qt::FramelessWindowHint);
    fill.setAutoFillBackground(true);
    QPalette red = fill.palette();
    red.setColor(QPalette::Window, Qt::red);
    fill.setPalette(red);
    fill.setGeometry(0, 0, 1920, 1080);
    fill.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fill));
    QTest::qWait(20);

    QWidget window;
    window.setGeometry(200, -800, 340, 220); // on the screen above
    auto* layout = new OMonitorLayoutView(&window);
    layout->setGeometry(10, 10, 320, 198);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(layout->isReady());
    ASSERT_EQ(layout->displayRects().size(), 3U);
    EXPECT_EQ(layout->displayRects()[0], QRectF(128, 90, 192, 108));
    EXPECT_EQ(layout->displayRects()[1], QRectF(0, 95.6, 128, 102.4));
    EXPECT_EQ(layout->displayRects()[2], QRectF(144, 0, 160, 90));

    // The main screen's picture is what it shows. (The offscreen platform answers for every
    // screen with the window it finds, so the others are not looked at.)
    const QImage& main = layout->displayImages()[0];
    const QSizeF size = layout->displayRects()[0].size();
    EXPECT_EQ(main.size(), QSize(static_cast<int>(std::ceil(size.width())),
                                 static_cast<int>(std::ceil(size.height()))));
    const QColor middle = main.pixelColor(main.width() / 2, main.height() / 2);
    EXPECT_GT(middle.red(), 200) << middle.name().toStdString();
    EXPECT_LT(middle.blue(), 60) << middle.name().toStdString();
}
} // namespace
