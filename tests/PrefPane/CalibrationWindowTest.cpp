// The calibration window with real Qt widgets and events on a 1280 x 1024 offscreen screen,
// over a fixture view tree: what it asks and writes, in order; its geometry and its arithmetic.
#include "PrefPane/Source/Common/Xonly/MasterDictionary.h"
#include "PrefPane/Source/Common/Xonly/OCalibratePhaseController.h"
#include "PrefPane/Source/Common/Xonly/OCalibrationWindow.h"
#include "PrefPane/Source/Common/Xonly/OTabletPrefPaneBase.h"
#include "PrefPane/Source/Common/Xonly/OUiLoader.h"
#include "PrefPane/Source/Common/Xonly/OWindowControllerFactory.h"
#include "tests/PrefPane/WindowTestSupport.h"
#include "tests/support/UOffscreenScreens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QSpinBox>
#include <QTabletEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <sstream>

namespace
{
/// One screen of the size the worked example uses, fixed before the application is made.
[[maybe_unused]] const bool kOneScreen = ConfigureOffscreenScreens(
    R"({"screens": [{"name": "main", "x": 0, "y": 0, "width": 1280,)"
    R"( "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");

// The expected points are the target centres counted from the top. For the upper left target, x is
// 5 + 32/2 = 21 and y is 1024 − (987 + 16) = 21. For the lower right one, x is 1243 + 16 = 1259
// and y is 1024 − (5 + 16) = 1003.
TEST(CalibrationGeometry, TargetsSitTheirMarginInFromTheCornersOfA1280By1024Monitor)
{
    // Bottom-up picture origins of a 32 x 32 target: upper left, then lower right.
    EXPECT_EQ(OCalibrationWindow::ScreenPointFor(5, 1024 - 32 - 5, 32, 32, 1024), QPoint(21, 21));
    EXPECT_EQ(OCalibrationWindow::ScreenPointFor(1280 - 32 - 5, 5, 32, 32, 1024),
              QPoint(1259, 1003));
    // A point left of or above the window is taken as its edge.
    EXPECT_EQ(OCalibrationWindow::ScreenPointFor(-40, 2000, 32, 32, 1024), QPoint(0, 0));
}

struct SMappingCase
{
    const char* what;
    double tap[4]; ///< tablet x, y of tap 1, then of tap 2
    // Expected originX, originY, extentX, extentY, in the order the loop compares them.
    std::int32_t area[4];
};

// All rows use the screen points from the test above, (21, 21) and (1259, 1003), on a 1280 x 1024
// monitor, so only the taps vary. The first row's area is the one the window test below expects to
// be written. Upside down, the taps swap ends, so the origin moves to the far edge and the extents
// turn negative: 9135 = 865 + 8270 and 7128 = 872 + 6256.
TEST(CalibrationGeometry, EachAxisIsExtrapolatedFromTheTwoTapsToTheMonitorsEdges)
{
    const SMappingCase cases[] = {
        {"the worked example", {1000, 1000, 9000, 7000}, {865, 872, 8270, 6256}},
        {"halves round to even", {1000.5, 999.5, 9000.5, 7000.5}, {865, 872, 8270, 6256}},
        {"and up when odd", {1001.5, 1000, 9000, 7000}, {867, 872, 8268, 6256}},
        {"a tablet mounted upside down", {9000, 7000, 1000, 1000}, {9135, 7128, -8270, -6256}},
    };
    for (const SMappingCase& row : cases)
    {
        SCOPED_TRACE(row.what);
        const auto area = OCalibrationWindow::MappingFor(21, 21, 1259, 1003, row.tap[0], row.tap[1],
                                                         row.tap[2], row.tap[3], 1280, 1024);
        EXPECT_EQ(area.originX, row.area[0]);
        EXPECT_EQ(area.originY, row.area[1]);
        EXPECT_EQ(area.extentX, row.area[2]);
        EXPECT_EQ(area.extentY, row.area[3]);
    }
}

TEST(CalibrationGeometry, ATapCountsOnlyOnTheTargetsQuarterOfTheTablet)
{
    // A 40000 x 30000 tablet; the upper target is at y 21 of 1024, the lower one at 1003.
    struct SCase
    {
        double x, y, targetY;
        bool counts;
    };
    // A tap for the upper target must fall in the upper left quarter, here x below 20000 and y
    // below 15000. A tap for the lower target must fall in the lower right quarter. An x of
    // exactly 20000 is rejected there, while 20001 is accepted.
    const SCase cases[] = {
        {1000, 1000, 21, true},      {19999, 14999, 21, true},  {1000, 20000, 21, false},
        {30000, 1000, 21, false},    {30000, 20000, 21, false}, {39000, 29000, 1003, true},
        {20001, 15001, 1003, true},  {1000, 1000, 1003, false}, {39000, 1000, 1003, false},
        {20000, 29000, 1003, false},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(::testing::Message() << row.x << "," << row.y << " for " << row.targetY);
        EXPECT_EQ(
            OCalibrationWindow::isClickNearTarget(row.x, row.y, row.targetY, 1024, 40000, 30000),
            row.counts);
    }
}

/// The window as the interface file makes it, over a fixture tree that answers the tablet's
/// size and resolution, the monitor, and the pen's raw readings.
class CalibrationWindowTest : public ::testing::Test
{
protected:
    // The three named buttons give the window its Try Again, Cancel and OK controls. Button()
    // finds them by these object names.
    CalibrationWindowTest()
    {
        auto* layout = new QVBoxLayout(&window);
        for (const char* name : {"mTryAgainButton", "mCancelButton", "mOKButton"})
        {
            auto* button = new QPushButton(QString::fromLatin1(name), &window);
            button->setObjectName(QString::fromLatin1(name));
            layout->addWidget(button);
        }
        // The hook plays the view tree. Get-value requests for the listed views are answered from
        // fixed numbers or from pen. Set-value requests are recorded in writes as "view=v1,v2,…",
        // and any other event reports not supported. A write reads one value for 4103 and three
        // for every other view, which fits the three-value area writes checked below.
        env.top.hook = [this](SEvent* event) -> OSErr16
        {
            // write copies the values into the caller's buffer, which must have room for
            // values.size() numbers, and reports the event handled.
            auto write = [&](std::initializer_list<std::int32_t> values)
            {
                std::memcpy(event->eventData, values.begin(), values.size() * sizeof(std::int32_t));
                return OSErr16{kErrHandled};
            };
            if (event->eventID == kEventGetValue && event->eventData != nullptr)
                switch (event->viewID)
                {
                case 2359:
                    return write({10000, 8000});
                case 2361:
                    return write({5080});
                case 4104:
                    return write({1});
                // 3052 and 3054 answer with the tablet reading set by the last Tap(). This is how
                // a tap's position reaches the window.
                case 3052:
                    return write({pen.x()});
                case 3054:
                    return write({pen.y()});
                default:
                    break;
                }
            if (event->eventID == kEventSetValue && event->eventData != nullptr)
            {
                const auto* values = static_cast<const std::int32_t*>(event->eventData);
                const int count = event->viewID == 4103 ? 1 : 3;
                std::ostringstream text;
                text << event->viewID << "=";
                for (int i = 0; i < count; ++i)
                    text << (i ? "," : "") << values[i];
                writes.push_back(text.str());
                return kErrHandled;
            }
            return kErrNotSupported;
        };
    }
    ~CalibrationWindowTest() override { window.hide(); }

    // Opening is driven by a translator event with no data, and processEvents lets the show take
    // effect. A failed ASSERT here ends only Open itself, so the calling test carries on.
    void Open()
    {
        window.HandleEventFromTranslator(0, nullptr);
        QCoreApplication::processEvents();
        ASSERT_TRUE(window.isVisible());
    }
    // Every tap is a press at the same window point (50, 50). What the window measures comes from
    // the pen readings the hook answers, and they are set here before the event is sent
    // synchronously. A Cursor pointer sends the press from the puck device instead.
    void Tap(int x, int y, QPointingDevice::PointerType pointer = QPointingDevice::PointerType::Pen)
    {
        // Never destroyed: at exit the window system has let go of its devices already.
        static const QPointingDevice& penDevice = *new QPointingDevice(
            "pen", 11, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
            QInputDevice::Capability::Position, 1, 3);
        static const QPointingDevice& puckDevice = *new QPointingDevice(
            "puck", 12, QInputDevice::DeviceType::Puck, QPointingDevice::PointerType::Cursor,
            QInputDevice::Capability::Position, 1, 5);
        pen = QPoint(x, y);
        const QPointingDevice* device =
            pointer == QPointingDevice::PointerType::Cursor ? &puckDevice : &penDevice;
        QTabletEvent event(QEvent::TabletPress, device, QPointF(50, 50), QPointF(50, 50), 0.5, 0, 0,
                           0, 0, 0, Qt::NoModifier, Qt::LeftButton, Qt::LeftButton);
        QCoreApplication::sendEvent(&window, &event);
    }
    /// The events of the tree in order, as "kind:view", from index from on.
    std::string Seen(std::size_t from = 0) const
    {
        std::string text;
        for (std::size_t i = from; i < env.top.seen.size(); ++i)
            text += (text.empty() ? "" : " ") + std::to_string(env.top.seen[i].eventID) + ":" +
                    std::to_string(env.top.seen[i].viewID);
        return text;
    }
    QAbstractButton* Button(const char* name) const
    {
        return window.findChild<QAbstractButton*>(QString::fromLatin1(name));
    }

    StWindowTestEnvironment env;
    OCalibrationWindow window;
    QPoint pen;
    std::vector<std::string> writes;
};

// Opening asks four things. Each tap then reads 3052 and 3054, seen as two events per view. After
// the second tap come three writes: 4103 with one value, then two areas whose numbers match the
// first mapping row. The target starts 5 px in at the upper left, moves to 1280 − 37 = 1243 and
// 1024 − 37 = 987 (margin 5 plus size 32), and empties once both taps are in.
TEST_F(CalibrationWindowTest, AsksWritesAndEndsInTheOrderTheDialogExpects)
{
    Open();
    EXPECT_EQ(window.geometry(), QRect(0, 0, 1280, 1024));
    EXPECT_EQ(window.TargetRect(), QRect(5, 5, 32, 32));
    EXPECT_EQ(Seen(), "0:4104 5:4100 0:2359 0:2361");
    const std::size_t before = env.top.seen.size();
    Tap(1000, 1000);
    EXPECT_EQ(window.TargetRect(), QRect(1280 - 37, 1024 - 37, 32, 32));
    Tap(9000, 7000);
    EXPECT_EQ(Seen(before), "5:3052 0:3052 5:3054 0:3054 5:3052 0:3052 5:3054 0:3054 "
                            "1:4103 1:4101 1:4102");
    EXPECT_EQ(writes, (std::vector<std::string>{"4103=1", "4101=865,872,-1", "4102=8270,6256,-1"}));
    EXPECT_EQ(window.SessionState(), OCalibrationWindow::kDeciding);
    EXPECT_TRUE(window.TargetRect().isEmpty());

    // OK applies view 4100 exactly once and reverts nothing. It also removes the overlay and
    // leaves no modal widget behind.
    Button("mOKButton")->click();
    EXPECT_EQ(env.top.Count(kEventApply, 4100), 1u);
    EXPECT_EQ(env.top.Count(kEventRevert, 4100), 0u);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.Overlay(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Try Again goes back to measuring from the first target and hides OK. Six writes mean a full
// second round of three. Cancel then reverts once, even though areas were written twice.
TEST_F(CalibrationWindowTest, TryAgainMeasuresAfreshAndCancelRevertsOnce)
{
    Open();
    Tap(1000, 1000);
    Tap(9000, 7000);
    Button("mTryAgainButton")->click();
    EXPECT_EQ(window.SessionState(), OCalibrationWindow::kMeasuring);
    EXPECT_EQ(window.WaitingTarget(), 0);
    EXPECT_FALSE(Button("mOKButton")->isVisible());
    // A puck is no pen: nothing moves on.
    Tap(1000, 1000, QPointingDevice::PointerType::Cursor);
    EXPECT_EQ(window.WaitingTarget(), 0);
    Tap(1000, 1000);
    Tap(9000, 7000);
    EXPECT_EQ(writes.size(), 6u) << "the area is written again";
    Button("mCancelButton")->click();
    EXPECT_EQ(env.top.Count(kEventRevert, 4100), 1u);
    EXPECT_EQ(env.top.Count(kEventApply, 4100), 0u);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(CalibrationWindowTest, AMousePressCountsOnlyWhenThePenMadeIt)
{
    // Never destroyed: at exit the window system has let go of its devices already.
    static const QPointingDevice& penDevice = *new QPointingDevice(
        "pen as mouse", 13, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
        QInputDevice::Capability::Position, 1, 3);
    // A mouse press with no device is ignored. The same press carrying a stylus device counts like
    // a tap. Space after one tap reverts once, and since the measurement never finished, nothing
    // is written.
    Open();
    pen = QPoint(1000, 1000);
    QMouseEvent mouse(QEvent::MouseButtonPress, QPointF(21, 21), QPointF(21, 21), QPointF(21, 21),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &mouse);
    EXPECT_EQ(window.WaitingTarget(), 0) << "a mouse's own click";
    QMouseEvent fromPen(QEvent::MouseButtonPress, QPointF(21, 21), QPointF(21, 21), QPointF(21, 21),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, &penDevice);
    QCoreApplication::sendEvent(&window, &fromPen);
    EXPECT_EQ(window.WaitingTarget(), 1) << "the press the pen made";
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &space);
    EXPECT_EQ(env.top.Count(kEventRevert, 4100), 1u);
    EXPECT_TRUE(writes.empty());
}

TEST_F(CalibrationWindowTest, TheNoticeOfADriverThatCalibratesItselfEndsTheDialogAsACancel)
{
    // The notice is fetched from the master dictionary by its tag. Handling it raises a modal
    // message box, and the revert comes only after that box's OK is clicked and queued events are
    // processed.
    auto* notice = dynamic_cast<OTranslatorEventHandler*>(
        MasterDictionary::masterDictionary().objectForTag(OCalibrationWindow::kNoticeTag));
    ASSERT_NE(notice, nullptr);
    notice->HandleEventFromTranslator(0, nullptr);
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(env.top.Count(kEventRevert, 4100), 0u);
    box->button(QMessageBox::Ok)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(env.top.Count(kEventRevert, 4100), 1u);
}

/// The tablet calibration windows of the diagnostics, from the bundle's interface files, as
/// sheets on a pane's window.
class CalibrationSheets : public ::testing::Test
{
protected:
    // The pane hands out the test's own widget as its main window, so sheets open over it.
    class CSheetPane : public OTabletPrefPaneBase
    {
    public:
        QWidget* window = nullptr;
        QWidget* mainWindow() const override { return window; }
    };

    // The main window is shown before any sheet is loaded, so sheets open over a visible window.
    CalibrationSheets()
    {
        pane.window = &mainWindow;
        mainWindow.resize(600, 400);
        mainWindow.show();
        pane.resumeTimers();
    }
    /// The controller of the interface file name, as the pane makes it.
    std::unique_ptr<OKolvoWindowController> Load(const char* name)
    {
        // Interface files come from the built bundle's resources, so these tests need the pane
        // built first.
        const QString path =
            QStringLiteral(PENVIA_BINARY_DIR "/Penvia.prefPane/Contents/Resources/") + name;
        OUiLoader loader(nullptr);
        QString error;
        std::unique_ptr<QWidget> root(loader.LoadFile(path, nullptr, error));
        EXPECT_NE(root, nullptr) << error.toStdString();
        auto* dialog = qobject_cast<QDialog*>(root.get());
        // If the root is not a QDialog, returning lets root delete it. Only after the cast
        // succeeds is ownership released to the controller.
        if (dialog == nullptr)
            return nullptr;
        root.release();
        // The dialog's "tag" property decides which controller the factory makes, and awakeFromNib
        // runs before any test uses it.
        const std::int32_t tag = dialog->property("tag").toInt();
        auto controller = OWindowControllerFactory::Make(std::unique_ptr<QDialog>(dialog), tag);
        controller->awakeFromNib();
        return controller;
    }
    // The condition is checked before the deadline, so one that is already true returns at once.
    // Otherwise events are processed in waits of at most 20 ms until ms runs out.
    static bool WaitFor(const std::function<bool()>& condition, int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!condition())
        {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        return true;
    }

    StWindowTestEnvironment env;
    QWidget mainWindow;
    CSheetPane pane;
};

TEST_F(CalibrationSheets, ThePhaseWindowFollowsTheProgressWhileUpAndDoneEndsItWithOk)
{
    auto controller = Load("CalibrateTabletPhase.ui");
    ASSERT_NE(controller, nullptr);
    auto* phase = dynamic_cast<OCalibratePhaseController*>(controller.get());
    ASSERT_NE(phase, nullptr) << "the interface file names its controller";
    controller->HandleEventFromTranslator(0, &pane);
    ASSERT_TRUE(controller->window()->isVisible());
    // Two or more updates of 4233 within 3 s show that the window polls progress on its own while
    // it is up.
    EXPECT_TRUE(WaitFor([&] { return env.top.Count(kEventUpdate, 4233) >= 2; }, 3000));
    // Shown at the end of a run, Done ends the sheet as an OK.
    auto* done = controller->window()->findChild<QAbstractButton*>("mDoneButton");
    ASSERT_NE(done, nullptr);
    // Done is hidden until a run ends, so it is shown here before the click.
    done->setVisible(true);
    done->click();
    EXPECT_EQ(env.top.Count(kEventApply, 4230), 1u);
    EXPECT_FALSE(phase->isFollowingProgress());
    const std::size_t updates = env.top.Count(kEventUpdate, 4233);
    QCoreApplication::processEvents();
    // After Done, 700 ms must pass with no further 4233 update, which shows the polling stopped
    // with the window.
    EXPECT_FALSE(WaitFor([&] { return env.top.Count(kEventUpdate, 4233) > updates; }, 700))
        << "a closed window asks for nothing";
}

// Choosing the phase option reverts the chooser's view 4220, writes 4222 once and closes the
// chooser.
TEST_F(CalibrationSheets, TheModeChooserEndsAndOpensTheCalibrationChosen)
{
    auto controller = Load("ChooseCalMode.ui");
    ASSERT_NE(controller, nullptr);
    controller->HandleEventFromTranslator(0, &pane);
    auto* choice = controller->window()->findChild<QAbstractButton*>("mPhaseChoice");
    ASSERT_NE(choice, nullptr);
    choice->click();
    EXPECT_EQ(env.top.Count(kEventRevert, 4220), 1u);
    EXPECT_EQ(env.top.Count(kEventSetValue, 4222), 1u);
    EXPECT_FALSE(controller->window()->isVisible());
}

TEST_F(CalibrationSheets, TheSizeWindowsCarryTheSizeFieldOnlyWhereTheDialogHasIt)
{
    auto first = Load("CalibrateTabletSize.ui");
    auto second = Load("CalibrateTabletSizeForModel.ui");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Each size window carries its own tag. The spin box registered under 4202 belongs to the
    // first window only, and the second has no spin box at all.
    EXPECT_EQ(first->tag(), 4200);
    EXPECT_EQ(second->tag(), 4203);
    auto* field = qobject_cast<QSpinBox*>(MasterDictionary::masterDictionary().objectForTag(4202));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->window(), first->window());
    EXPECT_EQ(second->window()->findChild<QSpinBox*>(), nullptr);
}
} // namespace
