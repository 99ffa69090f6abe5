// The calibration end to end on two screens: the real driver with a screen-tablet profile, the
// real pane in the real host shell, the calibration window on the chosen screen, and pen taps as
// the window system delivers them (QTabletEvent), with the driver's raw readings where the pen is.
#include "tests/e2e/PaneTestSupport.h"
#include "tests/support/UOffscreenScreens.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QProgressBar>
#include <QScreen>
#include <QTabletEvent>
#include <algorithm>
#include <ostream>
#include <cstdio>

namespace
{
/// Two screens of different sizes, the second right of the first and higher: written before the
/// application is made, so the offscreen platform shows them.
[[maybe_unused]] const bool kTwoScreens = ConfigureOffscreenScreens(
    R"({"screens": [)"
    R"({"name": "main", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
    R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},)"
    R"({"name": "pen", "x": 1280, "y": -56, "width": 1920, "height": 1080,)"
    R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");

constexpr int kMonitorTag = 1601;
constexpr int kWindowTag = 4100;

/// The pen and the puck of a tablet, as the window system describes them.
const QPointingDevice& Device(QPointingDevice::PointerType pointer)
{
    // Never destroyed: at exit the window system has let go of its devices already.
    static const QPointingDevice& pen = *new QPointingDevice(
        "pen", 1, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
    static const QPointingDevice& eraser = *new QPointingDevice(
        "eraser", 2, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Eraser,
        QInputDevice::Capability::Position, 1, 3);
    static const QPointingDevice& puck = *new QPointingDevice(
        "puck", 3, QInputDevice::DeviceType::Puck, QPointingDevice::PointerType::Cursor,
        QInputDevice::Capability::Position, 1, 5);
    switch (pointer)
    {
    case QPointingDevice::PointerType::Eraser:
        return eraser;
    case QPointingDevice::PointerType::Cursor:
        return puck;
    default:
        return pen;
    }
}

/// One profile's run: its file, the two taps (raw tablet points) and the area they give on the
/// 1920 x 1080 screen, whose targets are centred at (21, 21) and (1899, 1059).
struct SProfileCase
{
    const char* name;
    const char* profile;
    int tap1[2];
    int tap2[2];
    const char* origin;
    const char* extent;
    const char* size;
};

/// Shown by its name in the test list (the default prints the bytes, addresses included).
void PrintTo(const SProfileCase& row, std::ostream* out) { *out << row.name; }

class CalibrationTest : public PaneTest
{
protected:
    void Start(const char* profile)
    {
        ASSERT_TRUE(StartDriver({"--profile", std::string(PENVIA_SOURCE_DIR) + "/" + profile}));
        StartPane();
        ASSERT_TRUE(Pane().DriverLoaded());
        ASSERT_TRUE(Pane().SelectTab(1161));
        mOrigin = Ctl({"get", "pen", "tablet-origin"});
        mExtent = Ctl({"get", "pen", "tablet-extent"});
        mKind = Ctl({"get", "pen", "tablet-area"});
    }
    QWidget* Window() const { return qobject_cast<QWidget*>(Pane().ControlForTag(kWindowTag)); }
    QAbstractButton* Button(const char* name) const
    {
        return Window() != nullptr ? Window()->findChild<QAbstractButton*>(name) : nullptr;
    }
    /// Chooses the display on the page, as the user does, and waits for the window.
    void Choose(int display)
    {
        QString error;
        ASSERT_TRUE(host->Click({kMonitorTag, display - 1}, error)) << error.toStdString();
        ASSERT_NE(Window(), nullptr);
        ASSERT_TRUE(WaitFor([&] { return Window()->isVisible(); }, 2000));
        ASSERT_EQ(Ctl({"get", "pen", "monitor"}), std::to_string(display));
    }
    int WaitingTarget() const { return Window()->property("waitingTarget").toInt(); }
    /// The pen at tablet point (x, y), then a press of kind from device on the window.
    void Tap(int x, int y, QEvent::Type kind = QEvent::TabletPress,
             QPointingDevice::PointerType pointer = QPointingDevice::PointerType::Pen)
    {
        Ctl({"tool", "0", "move", std::to_string(x), std::to_string(y)});
        const QPointF at(100, 100);
        QTabletEvent event(kind, &Device(pointer), at, Window()->mapToGlobal(at), 0.5, 0, 0, 0, 0,
                           0, Qt::NoModifier, Qt::LeftButton,
                           kind == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
        QCoreApplication::sendEvent(Window(), &event);
    }
    void Key(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(Window(), &press);
    }
    /// The area the driver holds now is the one it held before the calibration.
    void ExpectAreaAsBefore()
    {
        EXPECT_EQ(Ctl({"get", "pen", "tablet-origin"}), mOrigin);
        EXPECT_EQ(Ctl({"get", "pen", "tablet-extent"}), mExtent);
        EXPECT_EQ(Ctl({"get", "pen", "tablet-area"}), mKind);
    }
    /// The calibration ended: window and dimming gone, the pane refreshing again.
    void ExpectEnded()
    {
        EXPECT_FALSE(Window()->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        const int before = Pane().RefreshCount();
        EXPECT_TRUE(WaitFor([&] { return Pane().RefreshCount() > before; }, 3000))
            << "the pane's refresh runs again";
    }

    std::string mOrigin, mExtent, mKind;
};

class CalibrationByProfile : public CalibrationTest,
                             public ::testing::WithParamInterface<SProfileCase>
{
};

TEST_P(CalibrationByProfile, TwoPenTapsWriteTheAreaAndOkKeepsIt)
{
    const SProfileCase& row = GetParam();
    Start(row.profile);
    EXPECT_EQ(Ctl({"get", "tablet/84"}), row.size);
    Choose(2);
    QWidget* window = Window();
    EXPECT_EQ(QApplication::activeModalWidget(), window);
    ASSERT_EQ(WaitingTarget(), 0);
    for (const char* name : {"mOKButton", "mCancelButton", "mTryAgainButton"})
        ASSERT_FALSE(Button(name)->isVisible()) << name;

    Tap(row.tap1[0], row.tap1[1]);
    ASSERT_EQ(WaitingTarget(), 1);
    Tap(row.tap2[0], row.tap2[1]);
    ASSERT_EQ(WaitingTarget(), -1);
    // Written at once: the driver has the area while the user decides.
    EXPECT_EQ(Ctl({"get", "pen", "tablet-origin"}), row.origin);
    EXPECT_EQ(Ctl({"get", "pen", "tablet-extent"}), row.extent);
    EXPECT_EQ(Ctl({"get", "pen", "tablet-area"}), "1");
    for (const char* name : {"mOKButton", "mCancelButton", "mTryAgainButton"})
        ASSERT_TRUE(Button(name)->isVisible()) << name;

    Button("mOKButton")->click();
    EXPECT_EQ(Ctl({"get", "pen", "tablet-origin"}), row.origin);
    EXPECT_EQ(Ctl({"get", "pen", "tablet-extent"}), row.extent);
    EXPECT_EQ(Ctl({"get", "tablet/244:6"}), "0") << "the tablet no longer asks for calibration";
    ExpectEnded();
}

INSTANTIATE_TEST_SUITE_P(Profiles, CalibrationByProfile,
                         ::testing::Values(SProfileCase{"ScreenTablet",
                                                        "driver/profiles/screen-tablet.json",
                                                        {1000, 1000},
                                                        {46000, 25800},
                                                        "497,499,-1",
                                                        "46006,25802,-1",
                                                        "47664,26811"},
                                           SProfileCase{"PeripheralScreenTablet",
                                                        "driver/profiles/screen-tablet-228.json",
                                                        {600, 400},
                                                        {28800, 16100},
                                                        "285,83,-1",
                                                        "28830,16334,-1",
                                                        "29376,16524"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalibrationTest, TheWindowCoversTheChosenScreenOnlyAndDimsEveryScreen)
{
    Start("driver/profiles/screen-tablet.json");
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2) << "the offscreen platform shows two screens";
    for (int display : {2, 1})
    {
        SCOPED_TRACE(display);
        Choose(display);
        const QRect chosen = screens.at(display - 1)->geometry();
        const QRect other = screens.at(2 - display)->geometry();
        EXPECT_EQ(Window()->geometry(), chosen);
        EXPECT_FALSE(Window()->geometry().intersects(other));
        QWidget* overlay = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "mCalibrationOverlay" && widget->isVisible())
                overlay = widget;
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->geometry(), chosen.united(other));
        Key(Qt::Key_Escape);
        ExpectEnded();
        ExpectAreaAsBefore();
    }
}

TEST_F(CalibrationTest, OnlyPenTapsOnTheTargetsHalfOfTheTabletCount)
{
    Start("driver/profiles/screen-tablet.json");
    Choose(2);
    struct SIgnored
    {
        const char* what;
        std::function<void()> act;
    };
    const SIgnored ignored[] = {
        {"a mouse click",
         [&]
         {
             Ctl({"tool", "0", "move", "1000", "1000"});
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(21, 21),
                               Window()->mapToGlobal(QPointF(21, 21)), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(Window(), &press);
         }},
        {"a puck's press",
         [&] { Tap(1000, 1000, QEvent::TabletPress, QPointingDevice::PointerType::Cursor); }},
        {"the pen moving", [&] { Tap(1000, 1000, QEvent::TabletMove); }},
        {"the pen lifted", [&] { Tap(1000, 1000, QEvent::TabletRelease); }},
        {"a tap on the lower half", [&] { Tap(1000, 20000); }},
        {"a tap on the right half", [&] { Tap(30000, 1000); }},
        {"another key", [&] { Key(Qt::Key_A); }},
    };
    for (const SIgnored& row : ignored)
    {
        SCOPED_TRACE(row.what);
        row.act();
        EXPECT_EQ(WaitingTarget(), 0);
        EXPECT_TRUE(Window()->isVisible());
    }
    // The eraser end of the pen counts.
    Tap(1000, 1000, QEvent::TabletPress, QPointingDevice::PointerType::Eraser);
    ASSERT_EQ(WaitingTarget(), 1);
    // For the lower target the upper-left quarter is the wrong one.
    Tap(1000, 1000);
    EXPECT_EQ(WaitingTarget(), 1);
    Key(Qt::Key_Space);
    ExpectEnded();
    ExpectAreaAsBefore();
}

TEST_F(CalibrationTest, CancelAndTryAgainLeaveThePreviousArea)
{
    Start("driver/profiles/screen-tablet.json");
    Choose(2);
    Tap(1000, 1000);
    Tap(46000, 25800);
    ASSERT_EQ(Ctl({"get", "pen", "tablet-origin"}), "497,499,-1");

    // Try Again: the first target again, nothing written until two more taps.
    Button("mTryAgainButton")->click();
    EXPECT_EQ(WaitingTarget(), 0);
    EXPECT_FALSE(Button("mOKButton")->isVisible());
    Tap(2000, 1500);
    Tap(45000, 25000);
    EXPECT_EQ(Ctl({"get", "pen", "tablet-origin"}), "1520,1025,-1");
    EXPECT_EQ(Ctl({"get", "pen", "tablet-extent"}), "43960,24450,-1");

    // Cancel: what the driver held before the window opened.
    Button("mCancelButton")->click();
    ExpectEnded();
    ExpectAreaAsBefore();
    EXPECT_EQ(Ctl({"get", "tablet/244:6"}), "5") << "still asks for calibration";

    // Escape while a target waits ends the same way.
    Choose(2);
    Tap(1000, 1000);
    Key(Qt::Key_Escape);
    ExpectEnded();
    ExpectAreaAsBefore();
}

TEST_F(CalibrationTest, ADriverThatCalibratesTheScreenItselfIsSaidSoAndNothingChanges)
{
    ASSERT_TRUE(StartDriver(
        {"--profile", std::string(PENVIA_SOURCE_DIR) + "/driver/profiles/screen-tablet.json"}));
    Ctl({"set", "system/262", "1"});
    StartPane();
    ASSERT_TRUE(Pane().SelectTab(1161));
    const std::string origin = Ctl({"get", "pen", "tablet-origin"});
    QString error;
    ASSERT_TRUE(host->Click({kMonitorTag, 1}, error)) << error.toStdString();
    QMessageBox* notice = nullptr;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                    notice = box;
            return notice != nullptr;
        },
        2000));
    EXPECT_FALSE(Window()->isVisible()) << "no calibration window";
    notice->button(QMessageBox::Ok)->click();
    // The dialog is closed: the page answers for its monitor again.
    EXPECT_TRUE(WaitFor([&] { return !notice->isVisible(); }, 2000));
    qint32 monitor = 0;
    EXPECT_EQ(Pane().SendToTree(0, kMonitorTag, &monitor), 0);
    EXPECT_EQ(monitor, 2);
    EXPECT_EQ(Ctl({"get", "pen", "tablet-origin"}), origin);
    Refreshes(1);
    ExpectControlsShowTheTree();
}

TEST_F(CalibrationTest, TheDiagnosticsRunTheTabletCalibrationsInTheirOwnWindows)
{
    Start("driver/profiles/screen-tablet.json");
    // The diagnostics, as the user opens them: About, then Diagnose.
    Pane().MainView()->findChild<QAbstractButton*>("mAboutButton")->click();
    QDialog* about = OpenDialog(2250);
    ASSERT_NE(about, nullptr);
    about->findChild<QAbstractButton*>("mDiagnoseButton")->click();
    QDialog* diagnostics = OpenDialog(3000);
    ASSERT_NE(diagnostics, nullptr);

    // Calibrate: this model gets the tablet-size window, which Cancel closes to the diagnostics.
    auto* calibrate = qobject_cast<QAbstractButton*>(Pane().ControlForTag(3002));
    ASSERT_NE(calibrate, nullptr);
    calibrate->click();
    QDialog* size = OpenDialog(4200);
    ASSERT_NE(size, nullptr);
    EXPECT_FALSE(diagnostics->isVisible());
    size->reject();
    ASSERT_TRUE(WaitFor([&] { return OpenDialog(3000) != nullptr; }, 2000));

    // The two-stage calibration follows the driver's run to its end.
    ASSERT_EQ(Pane().SendToTree(1, 4222, nullptr), 0);
    QDialog* phase = OpenDialog(4230);
    ASSERT_NE(phase, nullptr);
    EXPECT_EQ(Ctl({"get", "system/229"}), "0") << "the pane drives the calibration";
    auto* start = qobject_cast<QAbstractButton*>(Pane().ControlForTag(4231));
    auto* done = phase->findChild<QAbstractButton*>("mDoneButton");
    auto* bar = phase->findChild<QProgressBar*>("mPhaseProgress");
    ASSERT_TRUE(start != nullptr && done != nullptr && bar != nullptr);
    EXPECT_FALSE(done->isVisible());
    start->click();
    EXPECT_FALSE(start->isVisible());
    int most = 0;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            most = std::max(most, bar->value());
            return done->isVisible();
        },
        15000))
        << "the run ends within its time";
    EXPECT_GT(most, 100) << "the bar showed the second stage";
    EXPECT_EQ(bar->value(), 0) << "a finished run shows an empty bar";
    done->click();
    EXPECT_EQ(Ctl({"get", "system/229"}), "1") << "the driver has it back";
    ASSERT_TRUE(WaitFor([&] { return OpenDialog(3000) != nullptr; }, 2000));
    OpenDialog(3000)->reject();
    EXPECT_TRUE(WaitFor([&] { return OpenDialog(0) == nullptr; }, 2000));
}
} // namespace
