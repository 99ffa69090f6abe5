// The pictures of the mapping dialogs: the screens' layout with two and three displays of
// different sizes and places, the monitor bezel fitted around it, the tablet picture in every
// orientation and the picture of how the tablet maps onto the screens.
#include "PrefPane/Source/Common/Xonly/CNotificationCenter.h"
#include "PrefPane/Source/Common/Xonly/OMapPicture.h"
#include "PrefPane/Source/Common/Xonly/OMapRelationship.h"
#include "PrefPane/Source/Common/Xonly/OMonitorImageResizer.h"
#include "PrefPane/Source/Common/Xonly/OMonitorLayoutView.h"
#include "PrefPane/Source/Common/Xonly/OTabletImageResizer.h"
#include "PrefPane/Source/Common/Xonly/OViewIDSupplier.h"
#include "PrefPane/Source/Common/Xonly/UActiveDisplays.h"
#include "tests/PrefPane/WindowTestSupport.h"

#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QSpinBox>
#include <cstring>
#include <gtest/gtest.h>
#include <ostream>

/// Rectangles in failure messages as (x, y, width, height).
static void PrintTo(const QRectF& rect, std::ostream* out)
{
    *out << "(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height()
         << ")";
}

namespace
{
/// Equal within a thousandth of a unit on every side.
::testing::AssertionResult Near(const QRectF& actual, const QRectF& expected)
{
    const double limit = 1e-3;
    if (std::abs(actual.x() - expected.x()) < limit &&
        std::abs(actual.y() - expected.y()) < limit &&
        std::abs(actual.width() - expected.width()) < limit &&
        std::abs(actual.height() - expected.height()) < limit)
        return ::testing::AssertionSuccess();
    std::ostringstream text;
    PrintTo(actual, &text);
    text << " is not ";
    PrintTo(expected, &text);
    return ::testing::AssertionFailure() << text.str();
}

/// The arrangements used throughout, in global display coordinates, main display first.
const std::vector<QRect> kTwoEqual = {{0, 0, 1000, 500}, {1000, 0, 1000, 500}};
const std::vector<QRect> kTwoUnequal = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
/// A main display, one left of it (lower down) and one above it.
const std::vector<QRect> kThree = {
    {0, 0, 1920, 1080}, {-1280, 56, 1280, 1024}, {160, -900, 1600, 900}};

/// Replaces the platform's displays with rectangles while it lives.
class StDisplays
{
public:
    explicit StDisplays(const std::vector<QRect>& bounds) { Set(bounds); }
    ~StDisplays() { UActiveDisplays::SetSourceForTesting({}); }
    StDisplays(const StDisplays&) = delete;
    StDisplays& operator=(const StDisplays&) = delete;

    static void Set(const std::vector<QRect>& bounds)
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
};

TEST(MonitorLayoutGeometry, FitsTheDesktopCentredWithEveryDisplayInItsPlace)
{
    struct SCase
    {
        const char* name;
        std::vector<QRect> displays;
        QSizeF view;
        QRectF desktop;
        double scale;
        std::vector<QRectF> rects;
    };
    const SCase cases[] = {
        {"two equal side by side: bands above and below",
         kTwoEqual,
         {200, 100},
         {0, 0, 2000, 500},
         0.1,
         {{0, 25, 100, 50}, {100, 25, 100, 50}}},
        {"two of different sizes",
         kTwoUnequal,
         {320, 200},
         {0, 0, 3200, 1080},
         0.1,
         {{0, 46, 192, 108}, {192, 46, 128, 102.4}}},
        {"three: one left of and one above the main display",
         kThree,
         {320, 198},
         {-1280, -900, 3200, 1980},
         0.1,
         {{128, 90, 192, 108}, {0, 95.6, 128, 102.4}, {144, 0, 160, 90}}},
        {"three in a wider view: bands left and right",
         kThree,
         {400, 198},
         {-1280, -900, 3200, 1980},
         0.1,
         {{168, 90, 192, 108}, {40, 95.6, 128, 102.4}, {184, 0, 160, 90}}},
        {"no displays: nothing", {}, {200, 100}, {}, 0.0, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const OMonitorLayoutView::SLayout layout =
            OMonitorLayoutView::ComputeLayout(c.displays, c.view);
        EXPECT_TRUE(Near(layout.desktop, c.desktop));
        EXPECT_DOUBLE_EQ(layout.scale, c.scale);
        ASSERT_EQ(layout.rects.size(), c.rects.size());
        for (std::size_t i = 0; i < c.rects.size(); ++i)
            EXPECT_TRUE(Near(layout.rects[i], c.rects[i])) << "display " << i;
    }
}

TEST(MonitorLayoutView, DrawsPlaceholdersAndFollowsDisplaysComingAndGoing)
{
    StWindowTestEnvironment env;
    StDisplays displays(kThree);
    QWidget window;
    auto* stepper = new QSpinBox(&window);
    auto* layout = new OMonitorLayoutView(&window);
    layout->setStepperControl(stepper);
    layout->setGeometry(0, 0, 320, 198);
    ASSERT_TRUE(layout->isReady());
    EXPECT_EQ(layout->displayCount(), 3);
    EXPECT_EQ(stepper->maximum(), 3);
    EXPECT_TRUE(Near(layout->desktopRect(), {-1280, -900, 3200, 1980}));
    EXPECT_TRUE(Near(layout->insetRect(), {0, 0, 320, 198}));

    // Only the main display's placeholder has the white menu bar across its top.
    const QImage& main = layout->displayImages().at(0);
    const QImage& left = layout->displayImages().at(1);
    EXPECT_EQ(main.pixelColor(main.width() / 2, 3), QColor(Qt::white));
    EXPECT_EQ(main.pixelColor(main.width() / 2, main.height() / 2).name(), "#528acc");
    EXPECT_EQ(left.pixelColor(left.width() / 2, 3).name(), "#528acc");

    // The composite picture: each display at its place in the union of the rectangles.
    const QImage composite = layout->image();
    EXPECT_EQ(composite.size(), QSize(320, 198));
    EXPECT_EQ(composite.pixelColor(128 + 96, 90 + 4), QColor(Qt::white)); // the main's bar
    EXPECT_EQ(composite.pixelColor(60, 150).name(), "#528acc");           // the left one
    EXPECT_EQ(composite.pixelColor(60, 40).alpha(), 0); // no display there

    // Unplugging the display above: one rectangle less, announced both ways.
    int posted = 0;
    CNotificationCenter::Instance().AddObserver(kOMonitorLayoutDidChanged,
                                                [&](const SNotification&) { ++posted; });
    QSignalSpy changed(layout, &OMonitorLayoutView::layoutChanged);
    StDisplays::Set({kThree[0], kThree[1]});
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(layout->displayCount(), 2);
    EXPECT_EQ(layout->displayRects().size(), 2U);
    EXPECT_EQ(stepper->maximum(), 2);
    EXPECT_TRUE(Near(layout->desktopRect(), {-1280, 0, 3200, 1080}));

    // All gone: an empty layout that draws nothing.
    StDisplays::Set({});
    EXPECT_FALSE(layout->isReady());
    EXPECT_TRUE(layout->insetRect().isNull());
    EXPECT_TRUE(layout->image().isNull());
}

TEST(MonitorLayoutView, APictureThatShowsNothingIsNoPicture)
{
    TestApplication();
    QImage black(320, 200, QImage::Format_ARGB32);
    black.fill(Qt::black);
    QImage clear(320, 200, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    QImage dark = black;
    dark.fill(QColor(6, 6, 6));
    QImage content = black;
    QPainter(&content).fillRect(QRect(100, 60, 60, 40), Qt::white);
    EXPECT_TRUE(OMonitorLayoutView::IsBlank(QImage()));
    EXPECT_TRUE(OMonitorLayoutView::IsBlank(black));
    EXPECT_TRUE(OMonitorLayoutView::IsBlank(clear));
    EXPECT_TRUE(OMonitorLayoutView::IsBlank(dark));
    EXPECT_FALSE(OMonitorLayoutView::IsBlank(content));
}

TEST(MonitorImageResizer, HugsTheFittedDesktopOnTheAxisWithBands)
{
    struct SCase
    {
        const char* name;
        QRectF desktop;
        QRectF expected;
    };
    // A 240 x 160 bezel around a 200 x 120 picture at (20, 20).
    const QRectF frame(0, 0, 240, 160);
    const QRectF reference(20, 20, 200, 120);
    const SCase cases[] = {
        {"wide desktop: bands above and below", {0, 0, 2000, 500},
         {0, 46.666667, 240, 66.666667}},
        {"tall desktop: bands left and right", {0, 0, 1080, 1920}, {79.5, 0, 81, 160}},
        {"three displays", {-1280, -900, 3200, 1980}, {0, 0, 240, 160}},
        {"no desktop: left as it is", {}, frame},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QRectF fitted =
            OMonitorImageResizer::FittedFrame(c.desktop, frame, reference, reference.topLeft());
        if (std::string(c.name) == "three displays")
        {
            // 3200 x 1980 in 200 x 120: bands left and right; the picture's share is kept.
            const double width = 120.0 / 1980 * 3200 * 240 / 200;
            EXPECT_TRUE(Near(fitted, {20 + (200 - 120.0 / 1980 * 3200) / 2 - 20.0 / 240 * width,
                                      0, width, 160}));
            continue;
        }
        EXPECT_TRUE(Near(fitted, c.expected));
    }
}

TEST(MonitorImageResizer, FitsARealBezelAndFollowsTheDisplays)
{
    StWindowTestEnvironment env;
    StDisplays displays(kTwoEqual);
    QWidget window;
    auto* bezel = new QLabel(&window);
    bezel->setGeometry(0, 0, 240, 160);
    auto* picture = new OMonitorLayoutView(&window);
    picture->setGeometry(20, 20, 200, 120);
    const auto resizer = OMonitorImageResizer::monitorImageResizer();
    EXPECT_EQ(resizer->monitorCount(), 2);
    resizer->scaleMonitorImage(bezel, picture);
    EXPECT_EQ(bezel->geometry(), QRect(0, 47, 240, 67));
    // The fitted desktop inside the picture lies within the bezel, centred the same way.
    EXPECT_TRUE(QRectF(bezel->geometry()).contains(picture->insetRect().translated(20, 20)));

    StDisplays::Set(kThree);
    EXPECT_EQ(resizer->monitorCount(), 3);
    EXPECT_TRUE(Near(resizer->desktopRect(), {-1280, -900, 3200, 1980}));
}

/// A picture whose top-left quarter is red and the rest white: where the quarter goes shows
/// how the picture was turned.
QImage QuarteredPicture(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height() / 2), Qt::red);
    return picture;
}

/// Which quarter of picture is red: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
int RedQuarter(const QImage& picture)
{
    const int w = picture.width();
    const int h = picture.height();
    const QPoint centres[] = {{w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4},
                              {3 * w / 4, 3 * h / 4}};
    for (int quarter = 0; quarter < 4; ++quarter)
        if (picture.pixelColor(centres[quarter]).red() > 200 &&
            picture.pixelColor(centres[quarter]).green() < 60)
            return quarter;
    return -1;
}

TEST(TabletImageResizer, TurnsAndSqueezesForEveryOrientation)
{
    StWindowTestEnvironment env;
    QWidget window;
    auto* picture = new QLabel(&window);
    picture->setGeometry(20, 20, 300, 200);
    picture->setPixmap(QPixmap::fromImage(QuarteredPicture({300, 200})));
    auto* reference = new QWidget(&window);
    reference->setGeometry(50, 30, 200, 160);

    EXPECT_EQ(OTabletImageResizer::initWithTabletView(nullptr, reference), nullptr);
    EXPECT_EQ(OTabletImageResizer::initWithTabletView(picture, nullptr), nullptr);
    const auto resizer = OTabletImageResizer::initWithTabletView(picture, reference);
    ASSERT_NE(resizer, nullptr);

    struct SCase
    {
        const char* name;
        std::int32_t orientation;
        QSizeF tablet;
        QRect referenceFrame;
        QRect pictureFrame;
        int redQuarter;
    };
    // Picture T = (20, 20, 300, 200), reference R = (50, 30, 200, 160).
    const SCase cases[] = {
        {"landscape, the reference's own proportions: as set up", 1, {200, 160},
         {50, 30, 200, 160}, {20, 20, 300, 200}, 0},
        {"landscape, a wider tablet: bands above and below", 1, {400, 160}, {50, 30, 200, 160},
         {20, 65, 300, 100}, 0},
        {"landscape, a taller tablet: bands left and right", 1, {100, 160}, {50, 30, 200, 160},
         {85, 20, 150, 200}, 0},
        // Turned a quarter: w = 160 / 200 x 300, h = 200 / 300 x 200 (rounded up), the origin
        // from R's y and x across.
        {"portrait", 0, {240, 134}, {35, 40, 240, 134}, {20, 20, 300, 200}, 1},
        {"portrait flipped", 2, {240, 134}, {65, 66, 240, 134}, {20, 20, 300, 200}, 2},
        // Mirrored top to bottom: 10 above and 30 below become 30 above and 10 below.
        {"landscape flipped", 3, {200, 160}, {50, 50, 200, 160}, {20, 20, 300, 200}, 2},
        {"an orientation outside 0 to 3: the reference back to its set-up size", 7, {200, 160},
         {50, 30, 200, 160}, {20, 20, 300, 200}, 2},
        {"a tablet without height: the picture is not squeezed", 1, {200, 0},
         {50, 30, 200, 160}, {20, 20, 300, 200}, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        resizer->setOrientation(c.orientation);
        resizer->setTabletSize(c.tablet);
        resizer->resizeViews();
        EXPECT_EQ(reference->geometry(), c.referenceFrame);
        EXPECT_EQ(picture->geometry(), c.pictureFrame);
        EXPECT_EQ(RedQuarter(picture->pixmap().toImage()), c.redQuarter);
        // Again: the same frames, nothing accumulates.
        resizer->resizeViews();
        EXPECT_EQ(reference->geometry(), c.referenceFrame);
        EXPECT_EQ(picture->geometry(), c.pictureFrame);
    }
}

TEST(TabletImageResizer, TheFourPicturesKeepTheLandscapeSize)
{
    TestApplication();
    const QImage landscape = QuarteredPicture({300, 200});
    const QImage pictures[] = {
        OTabletImageResizer::PortraitImageFromLandscapeImage(landscape),
        OTabletImageResizer::PortraitFlippedImageFromLandscapeImage(landscape),
        OTabletImageResizer::LandscapeFlippedImageFromLandscapeImage(landscape)};
    const int quarters[] = {1, 2, 2};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(pictures[i].size(), QSize(300, 200));
        EXPECT_EQ(RedQuarter(pictures[i]), quarters[i]) << i;
    }
    EXPECT_TRUE(OTabletImageResizer::PortraitImageFromLandscapeImage(QImage()).isNull());
}

TEST(MapRelationshipGeometry, FitsAndMapsRectangles)
{
    using M = OMapRelationship;
    EXPECT_TRUE(Near(M::insetRectToProportionallyScaleRect({0, 0, 1000, 500}, {0, 0, 100, 100}),
                     {0, 25, 100, 50}));
    EXPECT_TRUE(Near(M::insetRectToProportionallyScaleRect({5, 5, 500, 1000}, {10, 10, 100, 100}),
                     {35, 10, 50, 100}));
    // The upper-left quarter of f becomes the upper-left quarter of t; y grows downward in both.
    EXPECT_TRUE(Near(M::mapRect({0, 0, 500, 250}, {0, 0, 100, 50}, {0, 0, 1000, 500}),
                     {0, 0, 50, 25}));
    // The display left of the main one, within the three displays' desktop.
    EXPECT_TRUE(Near(M::mapRect({-1280, 56, 1280, 1024}, {10, 20, 320, 198},
                                {-1280, -900, 3200, 1980}),
                     {10, 115.6, 128, 102.4}));
    const std::int32_t driver[4] = {56, -1280, 1080, 0}; // top, left, bottom, right
    EXPECT_TRUE(Near(M::FromDriverRect(driver), {-1280, 56, 1280, 1024}));
}

/// Side 1 (the screens) at (0, 0, 300, 300), side 2 (the tablet) at (300, 0, 300, 300) and the
/// map picture over both.
class MapRelationship : public ::testing::Test
{
public:
    MapRelationship()
    {
        window.resize(600, 300);
        screens = new OMonitorLayoutView(&window);
        screens->setObjectName("screens");
        screens->setGeometry(0, 0, 300, 300);
        tablet = new QLabel(&window);
        tablet->setObjectName("tablet");
        tablet->setGeometry(300, 0, 300, 300);
        map = new OMapRelationship(&window);
        map->setGeometry(0, 0, 600, 300);
        map->setMapView1Name("screens");
        map->setMapView2Name("tablet");
        SetTagForObject(map, 2357);
    }

    /// Gives the view its three rectangles the way the view tree does.
    void Read(std::array<std::int32_t, 12> rects)
    {
        env.top.hook = [rects](SEvent* event) -> OSErr16
        {
            if (event->viewID != 2357 || event->eventID != kEventGetValue)
                return kErrNotSupported;
            std::memcpy(event->eventData, rects.data(), sizeof rects);
            return kErrHandled;
        };
        map->HandleEventFromTranslator(kUpdateValue, nullptr);
    }

    StWindowTestEnvironment env;
    StDisplays displays{kThree};
    QWidget window;
    OMonitorLayoutView* screens;
    QLabel* tablet;
    OMapRelationship* map;
};

TEST_F(MapRelationship, PutsTheMappedPartOfTheScreensOnTheMappedPartOfTheTablet)
{
    map->setMaxRect1(screens->desktopRect());
    map->setMaxRect2({0, 0, 1000, 1000});
    // The main display onto the tablet's left half; no zip rectangle.
    Read({0, 0, 1080, 1920, 0, 0, 1000, 500, 0, 0, 0, 0});
    EXPECT_TRUE(Near(map->mapRect1(), {0, 0, 1920, 1080}));
    EXPECT_TRUE(Near(map->mapRect2(), {0, 0, 500, 1000}));
    EXPECT_FALSE(map->hasZip());

    OMapRelationship::SGeometry geometry;
    ASSERT_TRUE(map->Geometry(geometry));
    // Side 1: the three displays' desktop fitted into the screens' view, and the main display's
    // outline lies exactly on its picture there.
    EXPECT_TRUE(Near(geometry.area1, screens->insetRect()));
    EXPECT_TRUE(Near(geometry.m1, screens->displayRects().at(0)));
    EXPECT_TRUE(Near(geometry.area2, {300, 0, 300, 300}));
    EXPECT_TRUE(Near(geometry.m2, {300, 0, 150, 300}));
    // The faded picture is stretched so that m1's part of it covers m2.
    const double sx = geometry.m2.width() / geometry.m1.width();
    const double sy = geometry.m2.height() / geometry.m1.height();
    EXPECT_TRUE(Near(geometry.fadedDestination,
                     {300 - sx * geometry.m1.x(), -sy * geometry.m1.y() + geometry.area1.y() * sy,
                      sx * geometry.area1.width(), sy * geometry.area1.height()}));

    QImage picture(window.size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    map->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    // The outline of m2 in black, the faded picture (grey over the placeholder blue) inside it,
    // and nothing outside side 2's area.
    const QColor frame = picture.pixelColor(450, 150); // m2's right side
    EXPECT_GT(frame.alpha(), 100);
    EXPECT_LT(frame.red(), 40);
    const QColor faded = picture.pixelColor(375, 150);
    EXPECT_EQ(faded.alpha(), 255);
    EXPECT_GT(faded.blue(), faded.red());
    EXPECT_EQ(picture.pixelColor(320, 5).alpha(), 255); // the fading reaches the area's edge
}

TEST_F(MapRelationship, DrawsTheZipOnlyWhenItHasSizeAndNothingWithoutBothSides)
{
    map->setMaxRect1(screens->desktopRect());
    map->setMaxRect2({0, 0, 1000, 1000});
    struct SCase
    {
        const char* name;
        std::array<std::int32_t, 4> zip; // top, left, bottom, right
        bool present;
    };
    const SCase cases[] = {
        {"no zip", {0, 0, 0, 0}, false},
        {"width 1, height 0", {100, 100, 100, 101}, true},
        {"a real zip", {100, 100, 600, 600}, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Read({0, 0, 1080, 1920, 0, 0, 1000, 1000, c.zip[0], c.zip[1], c.zip[2], c.zip[3]});
        EXPECT_EQ(map->hasZip(), c.present);
        OMapRelationship::SGeometry geometry;
        ASSERT_TRUE(map->Geometry(geometry));
        EXPECT_EQ(geometry.zip, c.present);
    }
    QImage picture(window.size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    map->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor zip = picture.pixelColor(480, 90); // the zip's right side
    EXPECT_GT(zip.blue(), 200);
    EXPECT_LT(zip.red(), 100);

    // A zero-width side-1 rectangle: frames still drawn, the fading has no width.
    Read({0, 100, 1080, 100, 0, 0, 1000, 1000, 0, 0, 0, 0});
    OMapRelationship::SGeometry thin;
    ASSERT_TRUE(map->Geometry(thin));
    EXPECT_EQ(thin.fadedDestination.width(), 0);

    // A missing reference view or an extent without size: nothing at all.
    map->setMapView2Name("nowhere");
    OMapRelationship::SGeometry none;
    EXPECT_FALSE(map->Geometry(none));
    map->setMapView2Name("tablet");
    map->setMaxRect2({0, 0, 1000, 0});
    EXPECT_FALSE(map->Geometry(none));
}

TEST(MapPicture, ShowsThePagesMappingFromItsTagAndTheSizeRecord)
{
    StWindowTestEnvironment env;
    StDisplays displays(kTwoUnequal);
    // The tablet: 0 to 9999 across, 0 to 5999 down; the main display onto its left half.
    const std::array<std::int32_t, 12> record = {0, 9999, 0, 0, 0, 5999, 0, 0, 0, 0, 0, 0};
    const std::array<std::int32_t, 12> rects = {0, 0, 1080, 1920, 0, 0, 5999, 4999, 0, 0, 0, 0};
    env.top.hook = [&](SEvent* event) -> OSErr16
    {
        if (event->eventID != kEventGetValue || (event->viewID != 1214 && event->viewID != 1215))
            return kErrNotSupported;
        const auto& words = event->viewID == 1214 ? rects : record;
        std::memcpy(event->eventData, words.data(), sizeof words);
        return kErrHandled;
    };
    QWidget window;
    auto* picture = new OMapPicture(&window);
    SetTagForObject(picture, 1214);
    picture->setSizeRecordTag(1215);
    picture->setGeometry(0, 0, 312, 120);
    picture->HandleEventFromTranslator(kUpdateValue, nullptr);
    OMapRelationship* map = picture->mapRelationship();
    EXPECT_EQ(map->maxRect1(), QRectF(0, 0, 3200, 1080));
    EXPECT_EQ(map->maxRect2(), QRectF(0, 0, 9999, 5999));
    EXPECT_EQ(map->mapRect1(), QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(map->mapRect2(), QRectF(0, 0, 4999, 5999));
    OMapRelationship::SGeometry geometry;
    ASSERT_TRUE(map->Geometry(geometry));
    // Side 1's outline lies on the main display's picture; side 2's on the tablet's left half.
    EXPECT_TRUE(Near(geometry.m1, picture->monitorLayout()->displayRects().at(0)));
    const QRectF area = QRectF(picture->tabletArea()->geometry());
    EXPECT_NEAR(geometry.m2.x(), area.x(), 1.0);
    EXPECT_NEAR(geometry.m2.width(), geometry.area2.width() * 4999 / 9999, 0.01);
    EXPECT_TRUE(area.contains(geometry.area2.adjusted(0.5, 0.5, -0.5, -0.5)));

    picture->HandleEventFromTranslator(kUpdateHide, nullptr);
    EXPECT_TRUE(picture->isHidden());
}

TEST_F(MapRelationship, RectanglesBeyondTheScreensOrTheTabletAreDrawnAtTheirEdges)
{
    // A driver whose displays are not the desktop's: its rectangles may reach past what the
    // picture shows. Each side is then outlined along the picture's edge, never outside it.
    map->setMaxRect1(screens->desktopRect()); // (-1280, -900) to (1920, 1080)
    map->setMaxRect2({0, 0, 1000, 1000});
    struct SCase
    {
        const char* name;
        std::array<std::int32_t, 12> rects; // side 1, side 2, zip: top, left, bottom, right
    };
    const SCase cases[] = {
        {"side 1 wider and taller than the desktop",
         {-2000, -3000, 4000, 6000, 0, 0, 1000, 1000, 0, 0, 0, 0}},
        {"side 1 wholly right of the desktop", {0, 4000, 1080, 5920, 0, 0, 1000, 1000, 0, 0, 0, 0}},
        {"side 2 and the zip past the tablet",
         {0, 0, 1080, 1920, -500, 200, 1500, 1200, 900, 900, 1900, 1900}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Read(c.rects);
        OMapRelationship::SGeometry geometry;
        ASSERT_TRUE(map->Geometry(geometry));
        const QRectF a1 = geometry.area1.adjusted(-0.01, -0.01, 0.01, 0.01);
        const QRectF a2 = geometry.area2.adjusted(-0.01, -0.01, 0.01, 0.01);
        EXPECT_TRUE(a1.contains(geometry.m1.topLeft()) && a1.contains(geometry.m1.bottomRight()))
            << geometry.m1.x() << "," << geometry.m1.y() << " " << geometry.m1.width();
        EXPECT_TRUE(a2.contains(geometry.m2.topLeft()) && a2.contains(geometry.m2.bottomRight()));
        if (geometry.zip)
        {
            EXPECT_TRUE(a2.contains(geometry.z.topLeft()) && a2.contains(geometry.z.bottomRight()));
        }
        EXPECT_GE(geometry.m1.width(), 0);
        EXPECT_GE(geometry.m1.height(), 0);
    }
    // Wider than the desktop: the whole desktop is outlined.
    Read(cases[0].rects);
    OMapRelationship::SGeometry whole;
    ASSERT_TRUE(map->Geometry(whole));
    EXPECT_TRUE(Near(whole.m1, whole.area1));
}

TEST_F(MapRelationship, HidesAndShowsForTheViewTree)
{
    window.show();
    map->HandleEventFromTranslator(kUpdateHide, nullptr);
    EXPECT_TRUE(map->isHidden());
    map->HandleEventFromTranslator(kUpdateShow, nullptr);
    EXPECT_FALSE(map->isHidden());
}
} // namespace
