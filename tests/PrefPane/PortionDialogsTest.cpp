// The portion and mode sheets with their real interface files and real widgets: what they
// write and read on opening, typed sides checked then stored, the corners clicked on the screens
// and with the pen, and the pen-mode pictures set up from the tablet's size record.
#include "PrefPane/Source/Common/Xonly/NumberTextField.h"
#include "PrefPane/Source/Common/Xonly/OCoverWindow.h"
#include "PrefPane/Source/Common/Xonly/OMouseModeDetailsController.h"
#include "PrefPane/Source/Common/Xonly/OPenModeDetailsController.h"
#include "PrefPane/Source/Common/Xonly/OPortionOfDisplayController.h"
#include "PrefPane/Source/Common/Xonly/OPortionOfTabletController.h"
#include "PrefPane/Source/Common/Xonly/OTabletImageResizer.h"
#include "PrefPane/Source/Common/Xonly/OUiLoader.h"
#include "PrefPane/Source/Common/Xonly/UActiveDisplays.h"
#include "tests/PrefPane/WindowTestSupport.h"

#include <QDialog>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTest>
#include <QTimer>
#include <array>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{
/// The displays replaced by rectangles while it lives.
class StDisplays
{
public:
    // The bounds are captured by value, so each call of the source builds a fresh list with one
    // display per rectangle, in the given order, each with a null second member.
    explicit StDisplays(std::vector<QRect> bounds)
    {
        UActiveDisplays::SetSourceForTesting(
            [bounds]
            {
                std::vector<SActiveDisplay> displays;
                for (const QRect& rect : bounds)
                    displays.push_back({rect, nullptr});
                return displays;
            });
    }
    // Setting an empty source ends the replacement, so the displays come back only when this
    // object goes out of scope.
    ~StDisplays() { UActiveDisplays::SetSourceForTesting({}); }
    // Copies are refused because each copy's destructor would clear the source while another
    // object still relies on it.
    StDisplays(const StDisplays&) = delete;
    StDisplays& operator=(const StDisplays&) = delete;
};

/// The dialog of an interface file of the bundle's sources, loaded as the pane loads it.
std::unique_ptr<QDialog> LoadDialog(const char* file)
{
    // Held only for the load, so it lives exactly as long as the loader call below.
    StNoDesignerPlugins noPlugins;
    OUiLoader loader;
    QString error;
    QWidget* root = loader.LoadFile(
        QStringLiteral(PENVIA_SOURCE_DIR "/PrefPane/Resources/%1").arg(file), nullptr, error);
    // EXPECT rather than ASSERT because ASSERT cannot return from a function that returns a value;
    // on failure the error text is printed and an empty dialog pointer follows.
    EXPECT_NE(root, nullptr) << error.toStdString();
    // The returned pointer takes ownership of the root; a root that is not a QDialog gives an
    // empty pointer.
    return std::unique_ptr<QDialog>(qobject_cast<QDialog*>(root));
}

/// A view tree top that answers get-values from byte buffers by view ID and keeps what is set.
class PortionDialogs : public ::testing::Test
{
public:
    PortionDialogs()
    {
        // The test's own answer gets each event first, and any result other than kErrNotSupported
        // is final; otherwise held values answer get-values and set-values are recorded.
        env.top.hook = [this](SEvent* event) -> OSErr16
        {
            const std::uint32_t kind = event->eventID;
            if (answer)
                if (const OSErr16 result = answer(event); result != kErrNotSupported)
                    return result;
            if (kind == kEventGetValue && event->eventData != nullptr)
            {
                auto value = values.find(event->viewID);
                // A view with nothing held answers kNoErr and leaves the caller's buffer
                // untouched.
                if (value == values.end())
                    return kNoErr;
                // The whole held buffer is copied, so the caller's buffer must be at least as
                // large as what Hold stored for that view.
                std::memcpy(event->eventData, value->second.data(), value->second.size());
                return kErrHandled;
            }
            if (kind == kEventSetValue && event->eventData != nullptr)
            {
                std::vector<char>& stored = sets[event->viewID];
                // Exactly 16 bytes (four 32-bit words) are kept, matching the four words SetRect
                // reads back; a later set of the same view replaces the earlier one.
                stored.assign(static_cast<char*>(event->eventData),
                              static_cast<char*>(event->eventData) + 16);
                return kErrHandled;
            }
            return kNoErr;
        };
    }

    // The buffer is sized to the whole array, so Hold<12> keeps 48 bytes and Hold<1> keeps 4.
    template <std::size_t N> void Hold(std::uint32_t view, const std::array<std::int32_t, N>& words)
    {
        std::vector<char>& bytes = values[view];
        bytes.resize(sizeof words);
        std::memcpy(bytes.data(), words.data(), sizeof words);
    }

    // Reads the last four words set on the view; a view never set gives all zeros.
    std::array<std::int32_t, 4> SetRect(std::uint32_t view) const
    {
        std::array<std::int32_t, 4> rect{};
        if (auto found = sets.find(view); found != sets.end())
            std::memcpy(rect.data(), found->second.data(), sizeof rect);
        return rect;
    }

    StWindowTestEnvironment env;
    std::map<std::uint32_t, std::vector<char>> values;
    std::map<std::uint32_t, std::vector<char>> sets;
    /// Answers first when set; kErrNotSupported passes the event on.
    std::function<OSErr16(SEvent*)> answer;
};

TEST_F(PortionDialogs, TheScreenPortionWritesItsLimitsAndTakesTheDesktopAsAllowedArea)
{
    struct SCase
    {
        const char* name;
        std::vector<QRect> displays;
        // Bottom and right are one past the desktop's last pixel. For example, 1440 x 900 gives
        // 901 and 1441, and the union from -200 to 1080 across 0 to 3200 gives top -200, bottom
        // 1081 and right 3201.
        std::array<std::int32_t, 4> limits; // top, left, bottom, right
        bool bezelShown;
    };
    const SCase cases[] = {
        {"one 1440 x 900 display", {{0, 0, 1440, 900}}, {0, 0, 901, 1441}, true},
        {"two of different sizes",
         {{0, 0, 1920, 1080}, {1920, -200, 1280, 1024}},
         {-200, 0, 1081, 3201},
         false},
        {"one left of and one above the main",
         {{0, 0, 1920, 1080}, {-1280, 56, 1280, 1024}, {160, -900, 1600, 900}},
         {-900, -1280, 1081, 1921},
         false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        StDisplays displays(c.displays);
        OPortionOfDisplayController controller(LoadDialog("MappingPortionOfScreen.ui"), 2400);
        // Cleared after construction so that only what the setup writes is compared.
        sets.clear();
        controller.initialWindowSetup();
        EXPECT_EQ(SetRect(2409), c.limits);
        EXPECT_EQ(env.top.Count(kEventUpdate, static_cast<EViewID>(2400)) > 0, true);
        // The drag handles are limited to the union of all displays, the same rectangle the limits
        // above describe.
        EXPECT_EQ(controller.dragHandles()->constraintRect(),
                  QRectF(UActiveDisplays::DesktopRect(UActiveDisplays::List())));
        // In these cases the frame shows only when there is a single display.
        EXPECT_EQ(controller.monitorFrame()->isVisibleTo(controller.window()), c.bezelShown);
        EXPECT_TRUE(controller.isRefreshing());
    }
}

TEST_F(PortionDialogs, TypedSidesAreCheckedWhileTypingAndStoredWhenTheEditEnds)
{
    StDisplays displays({{0, 0, 1024, 768}});
    OPortionOfDisplayController controller(LoadDialog("MappingPortionOfScreen.ui"), 2400);
    controller.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller.window()));
    auto* bottom = controller.window()->findChild<NumberTextField*>("mScreenPortionBottom");
    auto* right = controller.window()->findChild<NumberTextField*>("mScreenPortionRight");
    ASSERT_NE(bottom, nullptr);
    // The tree refuses a bottom beyond 768, as the limits of the screen say.
    std::vector<std::pair<std::uint32_t, std::int32_t>> received;
    // Only events for view 2404, the bottom box, are recorded here; everything else falls through
    // to the default hook.
    answer = [&](SEvent* event) -> OSErr16
    {
        if (event->viewID != 2404 || event->eventData == nullptr)
            return kErrNotSupported;
        std::int32_t number = 0;
        std::memcpy(&number, event->eventData, sizeof number);
        received.emplace_back(event->eventID, number);
        // Numbers above 768 get 519 instead of kErrHandled, which the box treats as a refusal.
        return number > 768 ? 519 : kErrHandled;
    };
    bottom->setFocus();
    // Three keystrokes send three checks, of 8, 80 and 800, and only the last exceeds 768.
    QTest::keyClicks(bottom, "800");
    // Each keystroke is only checked; the last one is refused.
    ASSERT_EQ(received.size(), 3U);
    for (const auto& [kind, number] : received)
        EXPECT_EQ(kind, kEventSetValue | kEventCheckOnly);
    EXPECT_TRUE(bottom->getErrorState());

    // Leaving the box with a refused number sends it, so the tree complains, and keeps the focus.
    received.clear();
    // Moving the focus away ends the edit of the bottom box, which first checks and then sends a
    // real set of the refused 800.
    right->setFocus();
    ASSERT_EQ(received.size(), 2U);
    EXPECT_EQ(received[0], std::make_pair(kEventSetValue | kEventCheckOnly, 800));
    EXPECT_EQ(received[1], std::make_pair(std::uint32_t{kEventSetValue}, 800));
    EXPECT_TRUE(bottom->hasFocus());

    // A good number is checked, then stored when the edit ends.
    received.clear();
    // Selecting all first makes the typing replace 800 rather than append to it.
    bottom->selectAll();
    QTest::keyClicks(bottom, "700");
    EXPECT_FALSE(bottom->getErrorState());
    // Cleared after typing so that only the events caused by Return are counted: a check followed
    // by the store.
    received.clear();
    QTest::keyClick(bottom, Qt::Key_Return);
    ASSERT_EQ(received.size(), 2U);
    EXPECT_EQ(received[1], std::make_pair(std::uint32_t{kEventSetValue}, 700));
}

TEST(PortionCorners, ScreenCornersAreTakenOnlyDownAndRightAndNotTooSmall)
{
    struct SCase
    {
        const char* name;
        QPoint first;
        QPoint second;
        bool taken;
        QRectF rect;
        const char* message;
    };
    // Sides are signed second minus first, and when both are below 72 nothing is reported before
    // direction is considered. So (500, 500) to (100, 100), at -400 each, is silent, while one
    // side of 72 or more lets the direction messages apply.
    const SCase cases[] = {
        {"narrow but tall enough", {100, 100}, {150, 400}, true, {100, 100, 50, 300}, ""},
        {"both sides below 72: silently nothing", {100, 100}, {150, 150}, false, {}, ""},
        {"second left of the first", {500, 100}, {100, 400}, false, {}, "2400:4"},
        {"second above the first", {100, 500}, {400, 100}, false, {}, "2400:3"},
        {"second above and left: both sides below 72, silently nothing",
         {500, 500},
         {100, 100},
         false,
         {},
         ""},
        {"on a display left of the main one",
         {-1200, 80},
         {-100, 900},
         true,
         {-1200, 80, 1100, 820},
         ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto corners = OPortionOfDisplayController::EvaluateCorners(c.first, c.second);
        EXPECT_EQ(corners.taken, c.taken);
        EXPECT_EQ(corners.rect, c.rect);
        EXPECT_EQ(corners.messageKey.toStdString(), c.message);
    }
}

TEST(PortionCorners, TabletCornersKeepTheSmallestSide)
{
    struct SCase
    {
        const char* name;
        QPoint first;
        QPoint second;
        std::uint32_t smallest;
        bool taken;
        const char* message;
    };
    // Unlike the screen, the tablet compares against the given smallest side, and a width of 2000
    // - 100 = 1900 falls short of 2540.
    const SCase cases[] = {
        {"large enough", {100, 100}, {5000, 4000}, 2540, true, ""},
        {"second left of the first", {5000, 100}, {100, 4000}, 2540, false, "2450:10"},
        {"second above the first", {100, 4000}, {5000, 100}, 2540, false, "2450:8"},
        {"narrower than the smallest side", {100, 100}, {2000, 4000}, 2540, false, "2450:5"},
        {"exactly the smallest side", {0, 0}, {2540, 2540}, 2540, true, ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto corners =
            OPortionOfTabletController::EvaluateCorners(c.first, c.second, c.smallest);
        EXPECT_EQ(corners.taken, c.taken);
        EXPECT_EQ(corners.messageKey.toStdString(), c.message);
    }
}

/// Runs action once the cover window waits for input, for each step in turn.
void WhenWaiting(std::vector<std::function<void(OCoverWindow*)>> steps)
{
    // Shared so every copy of the timer's lambda works on the same list of steps.
    auto remaining =
        std::make_shared<std::vector<std::function<void(OCoverWindow*)>>>(std::move(steps));
    auto* timer = new QTimer;
    // Polls every 5 ms, because the cover appears only inside the call that opens it, after this
    // function has returned.
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, remaining]
                     {
                         OCoverWindow* cover = nullptr;
                         // If several top-level covers are waiting, the last one found is used.
                         for (QWidget* widget : QApplication::topLevelWidgets())
                             if (auto* found = qobject_cast<OCoverWindow*>(widget))
                                 if (found->isWaiting())
                                     cover = found;
                         if (cover == nullptr)
                             return;
                         auto step = remaining->front();
                         // The step is removed before it runs, so a tick handled while the step is
                         // running cannot take the same step again.
                         remaining->erase(remaining->begin());
                         if (remaining->empty())
                             timer->deleteLater();
                         step(cover);
                     });
    timer->start();
}

/// A press of the pen at the cover window's point (window coordinates).
void PenPress(OCoverWindow* cover, QPoint point)
{
    // Never destroyed: at exit the window system has let go of its devices already.
    static const QPointingDevice& pen = *new QPointingDevice(
        QStringLiteral("test pen"), 77, QInputDevice::DeviceType::Stylus,
        QPointingDevice::PointerType::Pen,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
    // The local point is mapped to global with the cover's own mapping, with pressure 0.5 and the
    // left button both pressed and held.
    QTabletEvent press(QEvent::TabletPress, &pen, QPointF(point),
                       cover->mapToGlobal(QPointF(point)), 0.5, 0, 0, 0, 0, 0, Qt::NoModifier,
                       Qt::LeftButton, Qt::LeftButton);
    // Sent directly, so the press is handled before this returns.
    QApplication::sendEvent(cover, &press);
}

TEST_F(PortionDialogs, CornersClickedOnTheScreensBecomeThePortion)
{
    StDisplays displays({{0, 0, 1920, 1080}, {-1280, 56, 1280, 1024}});
    OPortionOfDisplayController controller(LoadDialog("MappingPortionOfScreen.ui"), 2400);
    controller.initialWindowSetup();
    // Cleared after setup so that only the set made from the clicked corners remains.
    sets.clear();
    // The cover spans the desktop from (-1280, 0): a click at cover point p is global p - 1280.
    WhenWaiting({[](OCoverWindow* cover)
                 {
                     // The cover is 1920 + 1280 = 3200 wide, from x -1280 to 1920, and 1080 high,
                     // since the second display's span of 56 to 1080 lies inside the first's.
                     EXPECT_EQ(cover->geometry().size(), QSize(3200, 1080));
                     QTest::mouseClick(cover, Qt::LeftButton, Qt::NoModifier, QPoint(80, 100));
                 },
                 [](OCoverWindow* cover)
                 { QTest::mouseClick(cover, Qt::LeftButton, Qt::NoModifier, QPoint(1380, 900)); }});
    // Returns only after both steps have run and the cover has closed, so the steps must be queued
    // before this call.
    controller.defineScreenAreaAction();
    // Cover points (80, 100) and (1380, 900) become global (-1200, 100) and (100, 900), which
    // gives a size of 1300 by 800.
    EXPECT_EQ(controller.dragHandles()->userRect(), QRectF(-1200, 100, 1300, 800));
    // Taken as a drag is: the tree hears the rectangle as top, left, bottom, right.
    EXPECT_EQ(SetRect(2401), (std::array<std::int32_t, 4>{100, -1200, 900, 100}));
    EXPECT_TRUE(controller.messageBox()->text().isEmpty());
    EXPECT_TRUE(controller.isRefreshing());

    // Escape at the second corner: nothing taken, the message emptied.
    sets.clear();
    WhenWaiting({[](OCoverWindow* cover)
                 { QTest::mouseClick(cover, Qt::LeftButton, Qt::NoModifier, QPoint(1380, 100)); },
                 [](OCoverWindow* cover) { QTest::keyClick(cover, Qt::Key_Escape); }});
    controller.defineScreenAreaAction();
    // Nothing is sent to the tree when the pick is abandoned.
    EXPECT_TRUE(sets.empty());
    EXPECT_TRUE(controller.messageBox()->text().isEmpty());
    EXPECT_TRUE(controller.isRefreshing());
}

TEST_F(PortionDialogs, TabletCornersAreTakenFromThePenOnly)
{
    StDisplays displays({{0, 0, 1920, 1080}});
    // Held before the controller exists so that its setup reads them. Words 1 and 5, at 9999 and
    // 7999, give the 10000 by 8000 tablet checked below.
    Hold<12>(2360, {0, 9999, 0, 0, 0, 7999, 0, 0, 0, 0, 0, 0});
    // Read as the minimum side of a tablet portion, so 1000 becomes minimumRectSize.
    Hold<1>(2361, {1000});
    Hold<1>(2459, {1});
    OPortionOfTabletController controller(LoadDialog("MappingPortionOfTablet.ui"), 2450);
    controller.initialWindowSetup();
    EXPECT_EQ(controller.dragHandles()->constraintRect(), QRectF(0, 0, 10000, 8000));
    EXPECT_EQ(controller.dragHandles()->minimumRectSize(), 1000.0F);
    EXPECT_EQ(controller.tabletImageResizer()->tabletSize(), QSizeF(10000, 8000));

    // The pen's place on the tablet is read from the tree at each press.
    std::array<std::int32_t, 2> pen = {500, 400};
    answer = [&pen](SEvent* event) -> OSErr16
    {
        // The pen's x is answered for view 3052 and its y for view 3054; all other events go to
        // the default hook.
        if (event->eventID != kEventGetValue || (event->viewID != 3052 && event->viewID != 3054))
            return kErrNotSupported;
        std::memcpy(event->eventData, &pen[event->viewID == 3052 ? 0 : 1], sizeof(std::int32_t));
        return kErrHandled;
    };
    sets.clear();
    // The cover points are unrelated to the tablet; the corners come from the pen values set just
    // before each press.
    WhenWaiting({[&pen](OCoverWindow* cover)
                 {
                     pen = {500, 400};
                     PenPress(cover, QPoint(10, 10));
                 },
                 [&pen](OCoverWindow* cover)
                 {
                     pen = {6500, 5400};
                     PenPress(cover, QPoint(900, 700));
                 }});
    controller.defineTabletAreaAction();
    // (500, 400) to (6500, 5400) gives a size of 6000 by 5000, stored below as top, left, bottom,
    // right.
    EXPECT_EQ(controller.dragHandles()->userRect(), QRectF(500, 400, 6000, 5000));
    EXPECT_EQ(SetRect(2451), (std::array<std::int32_t, 4>{400, 500, 5400, 6500}));
    EXPECT_TRUE(controller.messageBox()->text().isEmpty());

    // A mouse click is refused with its message; the portion stays.
    sets.clear();
    WhenWaiting({[](OCoverWindow* cover)
                 { QTest::mouseClick(cover, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10)); }});
    controller.defineTabletAreaAction();
    EXPECT_TRUE(sets.empty());
    EXPECT_EQ(controller.messageBox()->text(), OUiLoader::LocalizedText("2450:6"));
    EXPECT_EQ(controller.dragHandles()->userRect(), QRectF(500, 400, 6000, 5000));

    // Too small a portion: its complaint.
    WhenWaiting({[&pen](OCoverWindow* cover)
                 {
                     pen = {500, 400};
                     PenPress(cover, QPoint(10, 10));
                 },
                 [&pen](OCoverWindow* cover)
                 {
                     // The width is 900 - 500 = 400, below the held minimum of 1000, though the
                     // height of 5000 is enough.
                     pen = {900, 5400};
                     PenPress(cover, QPoint(20, 20));
                 }});
    controller.defineTabletAreaAction();
    EXPECT_TRUE(sets.empty());
    // The portion from the earlier pen press is expected to stay, as it did after the refused
    // mouse click.
    EXPECT_EQ(controller.messageBox()->text(), OUiLoader::LocalizedText("2450:5"));

    // Escape while waiting for a corner empties the message and changes nothing.
    WhenWaiting({[](OCoverWindow* cover) { QTest::keyClick(cover, Qt::Key_Escape); }});
    controller.defineTabletAreaAction();
    EXPECT_TRUE(sets.empty());
    EXPECT_TRUE(controller.messageBox()->text().isEmpty());
    EXPECT_TRUE(controller.isRefreshing());
}

TEST_F(PortionDialogs, ThePenModePicturesFollowTheTabletsSizeRecord)
{
    StDisplays displays({{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}});
    // Words 0 and 1 of 0 and 999: 1000 counts across, 999 the largest x.
    Hold<12>(2360, {0, 999, 0, 0, 0, 599, 0, 0, 0, 0, 0, 0});
    OPenModeDetailsController controller(LoadDialog("MappingPenMode.ui"), 2350);
    // The update is handled before setup so that the size record is already read when the pictures
    // are laid out.
    controller.HandleEventFromTranslator(kUpdateValue, nullptr);
    EXPECT_EQ(controller.tabletResizer()->tabletSize(), QSizeF(1000, 600));
    // Landscape here because the tablet is 1000 wide against 600 high.
    EXPECT_EQ(controller.tabletResizer()->orientation(), OTabletImageResizer::kLandscape);
    controller.initialWindowSetup();
    // The first limit is the union of both displays, 1920 + 1280 wide and 1080 high.
    EXPECT_EQ(controller.mapRelationship()->maxRect1(), QRectF(0, 0, 3200, 1080));
    // The second limit uses the largest coordinates 999 and 599 themselves, not the counts of 1000
    // and 600.
    EXPECT_EQ(controller.mapRelationship()->maxRect2(), QRectF(0, 0, 999, 599));
    EXPECT_GT(env.top.Count(kEventUpdate, static_cast<EViewID>(2350)), 0U);
    EXPECT_TRUE(controller.isRefreshing());
}

TEST_F(PortionDialogs, TheMouseModeSheetRefreshesWhileOpen)
{
    OMouseModeDetailsController controller(LoadDialog("MappingMouseMode.ui"), 2300);
    controller.initialWindowSetup();
    // Exactly one update is expected here, where the other sheets only check for at least one.
    EXPECT_EQ(env.top.Count(kEventUpdate, static_cast<EViewID>(2300)), 1U);
    EXPECT_TRUE(controller.isRefreshing());
}
} // namespace
