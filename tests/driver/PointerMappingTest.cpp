// Where a tool on the tablet puts the pointer: tablet and screen areas, proportions, the
// tablet's orientation, precision mode and mouse mode.
#include "driver/devices/CPointerMapping.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace
{
constexpr std::int32_t kSub = CPointerMapping::kSubpixels;

/// The whole of a tablet onto a screen area.
SPenMapping Whole(std::int32_t sizeX, std::int32_t sizeY, SScreenRect screen)
{
    SPenMapping mapping;
    mapping.sizeX = sizeX;
    mapping.sizeY = sizeY;
    mapping.tabletWidth = sizeX;
    mapping.tabletHeight = sizeY;
    mapping.screen = screen;
    return mapping;
}

SPenMapping Portion(SPenMapping mapping, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height)
{
    mapping.tabletX = x;
    mapping.tabletY = y;
    mapping.tabletWidth = width;
    mapping.tabletHeight = height;
    return mapping;
}

SPenMapping Kept(SPenMapping mapping)
{
    mapping.keepProportions = true;
    return mapping;
}

SPenMapping Turned(SPenMapping mapping, std::uint16_t orientation)
{
    mapping.orientation = orientation;
    return mapping;
}

/// A point of the desktop in subpixels.
struct SAt
{
    std::int32_t x, y;
};

/// The first and the last subpixel of a screen area along each axis.
SAt First(const SScreenRect& s)
{
    return {s.x * kSub, s.y * kSub};
}
SAt Last(const SScreenRect& s)
{
    return {(s.x + s.width) * kSub - 1, (s.y + s.height) * kSub - 1};
}
/// A pixel's first subpixel.
SAt Pixel(std::int32_t x, std::int32_t y)
{
    return {x * kSub, y * kSub};
}

SAt MapOf(const CPointerMapping& mapping, std::int32_t x, std::int32_t y)
{
    SAt at{};
    mapping.Map(x, y, at.x, at.y);
    return at;
}

constexpr SScreenRect kDesktop{0, 0, 1920, 1080};
constexpr SScreenRect kLeftMonitor{-1280, -200, 1280, 1024};
constexpr SScreenRect kPortion{200, 100, 800, 600};
constexpr SScreenRect kFourThree{0, 0, 1600, 1200};
constexpr SScreenRect kTall{0, 0, 1000, 2000};

TEST(PointerMapping, PenModeMapsTheTabletAreaOntoTheScreenArea)
{
    const SPenMapping leftHalf = Portion(Whole(20000, 12000, kDesktop), 0, 0, 10000, 12000);
    const SPenMapping wide = Whole(16000, 9000, kFourThree);
    SPenMapping squareMillimetres = Whole(20000, 10000, SScreenRect{0, 0, 1000, 1000});
    squareMillimetres.countsPerMmX = 200;
    squareMillimetres.countsPerMmY = 100;
    struct SCase
    {
        const char* name;
        SPenMapping mapping;
        std::int32_t x, y;
        SAt want;
        std::int32_t slack; ///< subpixels
    };
    // clang-format off
    const SCase cases[] = {
        {"left half: a quarter across is half the desktop", leftHalf, 5000, 6000, Pixel(960, 540),
         2},
        {"left half: its far corner", leftHalf, 9999, 11999, Last(kDesktop), 0},
        {"left half: the right half clamps to the edge", leftHalf, 15000, 3000,
         {Last(kDesktop).x, Pixel(0, 270).y}, 2},
        {"left half: outside the tablet clamps", leftHalf, -500, 40000,
         {0, Last(kDesktop).y}, 0},

        {"left monitor: first corner", Whole(20000, 12000, kLeftMonitor), 0, 0,
         First(kLeftMonitor), 0},
        {"left monitor: last corner", Whole(20000, 12000, kLeftMonitor), 19999, 11999,
         Last(kLeftMonitor), 0},
        {"left monitor: middle", Whole(20000, 12000, kLeftMonitor), 10000, 6000,
         Pixel(-640, 312), 2},
        {"right monitor: first corner", Whole(20000, 12000, kDesktop), 0, 0, First(kDesktop), 0},
        {"right monitor: last corner", Whole(20000, 12000, kDesktop), 19999, 11999,
         Last(kDesktop), 0},

        {"screen portion: first corner", Whole(20000, 12000, kPortion), 0, 0, First(kPortion), 0},
        {"screen portion: middle", Whole(20000, 12000, kPortion), 10000, 6000, Pixel(600, 400),
         2},
        {"screen portion: last corner", Whole(20000, 12000, kPortion), 19999, 11999,
         Last(kPortion), 0},

        {"proportions off: the edge of the band", wide, 2000, 0, Pixel(200, 0), 2},
        {"proportions kept: the used part's first corner", Kept(wide), 2000, 0, First(kFourThree),
         0},
        {"proportions kept: the used part's last corner", Kept(wide), 13999, 8999,
         Last(kFourThree), 0},
        {"proportions kept: the middle", Kept(wide), 8000, 4500, Pixel(800, 600), 8},
        {"proportions kept: the left band is unused", Kept(wide), 500, 4500,
         {0, Pixel(0, 600).y}, 8},
        {"proportions kept: the right band is unused", Kept(wide), 15500, 4500,
         {Last(kFourThree).x, Pixel(0, 600).y}, 8},
        {"proportions kept on a tall screen: top of the used part", Kept(Whole(16000, 9000, kTall)),
         5750, 0, First(kTall), 0},
        {"proportions kept on a tall screen: bottom of the used part",
         Kept(Whole(16000, 9000, kTall)), 10249, 8999, Last(kTall), 0},
        // 100 x 100 mm in counts twice as long across as down: square, so no band.
        {"proportions kept in millimetres: a quarter in", Kept(squareMillimetres), 5000, 2500,
         Pixel(250, 250), 2},
        {"proportions kept in millimetres: the far corner", Kept(squareMillimetres), 19999, 9999,
         Pixel(1000, 1000), 1},
        {"a portion with proportions kept", Kept(Portion(Whole(20000, 12000, kFourThree), 2000,
                                                         1000, 8000, 8000)),
         2000, 2000, First(kFourThree), 0},
    };
    // clang-format on
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        CPointerMapping mapping;
        mapping.SetPen(test.mapping);
        const SAt at = MapOf(mapping, test.x, test.y);
        EXPECT_NEAR(at.x, test.want.x, test.slack);
        EXPECT_NEAR(at.y, test.want.y, test.slack);
    }
}

TEST(PointerMapping, KeptProportionsKeepACircleRound)
{
    for (std::uint16_t orientation = 0; orientation < 4; ++orientation)
    {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        CPointerMapping mapping;
        mapping.SetPen(Turned(Kept(Whole(16000, 9000, kFourThree)), orientation));
        // Four points a radius from the centre, across and down the tablet.
        const SAt centre = MapOf(mapping, 8000, 4500);
        const SAt points[] = {MapOf(mapping, 9000, 4500), MapOf(mapping, 7000, 4500),
                              MapOf(mapping, 8000, 5500), MapOf(mapping, 8000, 3500)};
        for (const SAt& point : points)
            EXPECT_NEAR(std::hypot(point.x - centre.x, point.y - centre.y),
                        std::hypot(points[0].x - centre.x, points[0].y - centre.y), 2.0);
    }
}

TEST(PointerMapping, EachOrientationTurnsTheCorners)
{
    // The device's corners as the tablet comes, and the screen area's corners.
    constexpr std::int32_t kW = 1000, kH = 600;
    const SAt first = First(kPortion), last = Last(kPortion);
    const SAt topLeft = first, topRight{last.x, first.y}, bottomLeft{first.x, last.y},
              bottomRight = last;
    struct SCase
    {
        std::uint16_t orientation;
        SAt deviceTopLeft, deviceTopRight, deviceBottomLeft, deviceBottomRight;
    } const cases[] = {
        {CPointerMapping::kLandscape, topLeft, topRight, bottomLeft, bottomRight},
        // A quarter turn clockwise: the device's top edge is on the right.
        {CPointerMapping::kPortrait, topRight, bottomRight, topLeft, bottomLeft},
        // A quarter turn counter-clockwise: the device's top edge is on the left.
        {CPointerMapping::kPortraitFlipped, bottomLeft, topLeft, bottomRight, topRight},
        {CPointerMapping::kLandscapeFlipped, bottomRight, bottomLeft, topRight, topLeft},
        {7, topLeft, topRight, bottomLeft, bottomRight},
    };
    const auto same = [](const SAt& got, const SAt& want)
    { return got.x == want.x && got.y == want.y; };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE("orientation " + std::to_string(test.orientation));
        CPointerMapping mapping;
        mapping.SetPen(Turned(Whole(kW, kH, kPortion), test.orientation));
        EXPECT_TRUE(same(MapOf(mapping, 0, 0), test.deviceTopLeft));
        EXPECT_TRUE(same(MapOf(mapping, kW - 1, 0), test.deviceTopRight));
        EXPECT_TRUE(same(MapOf(mapping, 0, kH - 1), test.deviceBottomLeft));
        EXPECT_TRUE(same(MapOf(mapping, kW - 1, kH - 1), test.deviceBottomRight));
    }
}

TEST(PointerMapping, TheUnusedBandTurnsWithTheTablet)
{
    // Turned a quarter, the wide tablet is tall: the band lies across its long side, the
    // device's x, and the used part runs from count 4625 to 11374 of it.
    CPointerMapping mapping;
    mapping.SetPen(Turned(Kept(Whole(16000, 9000, kFourThree)), CPointerMapping::kPortrait));
    const SAt top = MapOf(mapping, 4625, 8999);
    const SAt bottom = MapOf(mapping, 11374, 0);
    EXPECT_NEAR(top.x, First(kFourThree).x, 1);
    EXPECT_NEAR(top.y, First(kFourThree).y, 1);
    EXPECT_NEAR(bottom.x, Last(kFourThree).x, 1);
    EXPECT_NEAR(bottom.y, Last(kFourThree).y, 1);
    EXPECT_EQ(MapOf(mapping, 1000, 4500).y, First(kFourThree).y);
}

/// The left half of a tablet onto the desktop: 10000 counts across 1920 pixels.
class PointerMappingPrecision : public testing::Test
{
protected:
    void SetUp() override
    {
        mMapping.SetPen(Portion(Whole(20000, 12000, kDesktop), 0, 0, 10000, 12000));
    }
    CPointerMapping mMapping;
};

TEST_F(PointerMappingPrecision, MovesAQuarterAsFarAroundWhereItBegan)
{
    const SAt start = MapOf(mMapping, 5000, 6000);
    const SAt normal = MapOf(mMapping, 7000, 4000);
    mMapping.BeginPrecision(5000, 6000);
    EXPECT_TRUE(mMapping.InPrecision());
    const SAt begun = MapOf(mMapping, 5000, 6000);
    EXPECT_EQ(begun.x, start.x);
    EXPECT_EQ(begun.y, start.y);
    const SAt fine = MapOf(mMapping, 7000, 4000);
    EXPECT_NEAR(fine.x - start.x, (normal.x - start.x) / 4.0, 1.0);
    EXPECT_NEAR(fine.y - start.y, (normal.y - start.y) / 4.0, 1.0);

    mMapping.EndPrecision();
    const SAt after = MapOf(mMapping, 7000, 4000);
    EXPECT_EQ(after.x, normal.x);
    EXPECT_EQ(after.y, normal.y);
}

TEST_F(PointerMappingPrecision, MovesOnPastTheTabletAreaAndStopsAtTheScreen)
{
    // Begun near the area's right edge: 2000 counts on, beyond the area, is 96 pixels further.
    mMapping.BeginPrecision(9000, 6000);
    const SAt start = MapOf(mMapping, 9000, 6000);
    EXPECT_NEAR(MapOf(mMapping, 11000, 6000).x - start.x, 96 * kSub, 2);
    EXPECT_EQ(MapOf(mMapping, 19999, 6000).x, Last(kDesktop).x);
    EXPECT_EQ(MapOf(mMapping, -30000, 6000).x, 0);
}

/// A stroke in mouse mode: a first Move where it starts, then steps of equal length and time;
/// the pixels it moves in all.
SAt Stroke(CPointerMapping& mapping, std::int32_t stepX, std::int32_t stepY, int steps,
           std::uint64_t microsPerStep, std::int32_t fromX = 5000, std::int32_t fromY = 5000)
{
    SAt total{0, 0};
    std::uint64_t micros = 1000000;
    std::int32_t dx = 0, dy = 0;
    mapping.Move(fromX, fromY, micros, dx, dy);
    total = {dx, dy};
    for (int i = 1; i <= steps; ++i)
    {
        micros += microsPerStep;
        mapping.Move(fromX + i * stepX, fromY + i * stepY, micros, dx, dy);
        total.x += dx;
        total.y += dy;
    }
    return total;
}

/// 100 counts a millimetre: a 10 mm stroke in ten steps, at 200 mm/s (5 ms a step).
constexpr std::int32_t kCountsPerMm = 100;
constexpr std::uint64_t kFastStep = 5000;
/// The same steps at 10 mm/s.
constexpr std::uint64_t kSlowStep = 100000;

TEST(PointerMappingMouse, EachSpeedStepChangesTheMotion)
{
    // 5 pixels a millimetre at the slowest, doubling every three steps.
    struct SCase
    {
        std::uint16_t speed;
        std::int32_t pixels; ///< for 10 mm
    } const cases[] = {{10, 50}, {7, 100}, {4, 200}, {1, 400}, {0, 400}, {50, 50}};
    std::int32_t slower = 0;
    for (std::uint16_t speed = 10; speed >= 1; --speed)
    {
        SCOPED_TRACE("speed " + std::to_string(speed));
        CPointerMapping mapping;
        mapping.SetMouse(speed, 0, kCountsPerMm);
        const std::int32_t pixels = Stroke(mapping, 100, 0, 10, kFastStep).x;
        EXPECT_GT(pixels, slower);
        slower = pixels;
    }
    for (const SCase& test : cases)
    {
        SCOPED_TRACE("speed " + std::to_string(test.speed));
        CPointerMapping mapping;
        mapping.SetMouse(test.speed, 0, kCountsPerMm);
        const SAt moved = Stroke(mapping, 100, -50, 10, kFastStep);
        EXPECT_NEAR(moved.x, test.pixels, 1);
        EXPECT_NEAR(moved.y, -test.pixels / 2, 1);
    }
}

TEST(PointerMappingMouse, AccelerationFollowsThePensSpeed)
{
    struct SCase
    {
        std::uint16_t acceleration;
        std::int32_t slow, fast; ///< pixels for 10 mm at 10 and at 200 mm/s, speed 10
    } const cases[] = {
        {0, 50, 50},
        // At 200 mm/s the factor is 1 + level x 0.5 x (200 - 20) / (250 - 20).
        {1, 50, 69},
        {2, 50, 89},
        {4, 50, 128},
        {9, 50, 128},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE("acceleration " + std::to_string(test.acceleration));
        CPointerMapping mapping;
        mapping.SetMouse(CPointerMapping::kSlowestSpeed, test.acceleration, kCountsPerMm);
        EXPECT_NEAR(Stroke(mapping, 100, 0, 10, kSlowStep).x, test.slow, 1);
        mapping.Lift();
        EXPECT_NEAR(Stroke(mapping, 100, 0, 10, kFastStep).x, test.fast, 1);
    }
}

TEST(PointerMappingMouse, SwitchingAccelerationOffMakesTheMotionLinearAgain)
{
    CPointerMapping mapping;
    mapping.SetMouse(CPointerMapping::kSlowestSpeed, 4, kCountsPerMm);
    Stroke(mapping, 100, 0, 10, kFastStep);
    mapping.SetMouse(CPointerMapping::kSlowestSpeed, 0, kCountsPerMm);
    std::int32_t dx = 0, dy = 0;
    mapping.Move(5000 + 10 * 100 + 100, 5000, 1000000 + 11 * kFastStep, dx, dy);
    EXPECT_EQ(dx, 5);
}

TEST(PointerMappingMouse, SlowMovementAddsUpToWholePixels)
{
    // At the slowest speed a count is a twentieth of a pixel.
    for (const std::int32_t step : {1, -1})
    {
        SCOPED_TRACE("step " + std::to_string(step));
        CPointerMapping mapping;
        mapping.SetMouse(CPointerMapping::kSlowestSpeed, 2, kCountsPerMm);
        std::int32_t dx = 0, dy = 0, total = 0;
        std::uint64_t micros = 0;
        mapping.Move(5000, 5000, micros, dx, dy);
        for (int i = 1; i <= 1000; ++i)
        {
            micros += 10000;
            mapping.Move(5000 + i * step, 5000, micros, dx, dy);
            ASSERT_LE(std::abs(dx), 1);
            EXPECT_EQ(dy, 0);
            total += dx;
        }
        EXPECT_NEAR(total, 50 * step, 1);
    }
}

TEST(PointerMappingMouse, ComingDownElsewhereAfterLiftingDoesNotJump)
{
    CPointerMapping mapping;
    mapping.SetMouse(4, 0, kCountsPerMm);
    std::int32_t dx = -1, dy = -1;
    mapping.Move(1000, 1000, 0, dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    mapping.Move(1100, 1000, 5000, dx, dy);
    EXPECT_EQ(dx, 20);
    mapping.Move(1104, 1000, 10000, dx, dy); // 0.8 of a pixel, not sent
    EXPECT_EQ(dx, 0);
    mapping.Lift();
    mapping.Move(18000, 11000, 15000, dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    // 19.8 pixels: the fraction left before lifting is not added.
    mapping.Move(18099, 11000, 20000, dx, dy);
    EXPECT_EQ(dx, 19);
    EXPECT_EQ(dy, 0);
}

TEST(PointerMappingMouse, MotionTurnsWithTheTablet)
{
    struct SCase
    {
        std::uint16_t orientation;
        SAt moved; ///< for 10 mm along the device's x at the slowest speed
    } const cases[] = {
        {CPointerMapping::kLandscape, {50, 0}},
        {CPointerMapping::kPortrait, {0, 50}},
        {CPointerMapping::kPortraitFlipped, {0, -50}},
        {CPointerMapping::kLandscapeFlipped, {-50, 0}},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE("orientation " + std::to_string(test.orientation));
        CPointerMapping mapping;
        mapping.SetMouse(CPointerMapping::kSlowestSpeed, 0, kCountsPerMm, test.orientation);
        const SAt moved = Stroke(mapping, 100, 0, 10, kFastStep);
        EXPECT_EQ(moved.x, test.moved.x);
        EXPECT_EQ(moved.y, test.moved.y);
    }
}
} // namespace
