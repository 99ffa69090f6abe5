// Boxes over an origin and an extent: inclusive corners, and no wrapping at the 32-bit limits.
#include "values/CKolvoArea.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace
{
// The int32 limits where areas must clamp or refuse rather than wrap.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(KolvoAreaTest, ANewAreaIsAllZero)
{
    const CKolvoArea area;
    EXPECT_EQ(area.Origin(), (CKolvoPoint{0, 0, 0}));
    EXPECT_EQ(area.Extent(), (CKolvoPoint{0, 0, 0}));
}

TEST(KolvoAreaTest, BothCornersAreInclusive)
{
    CKolvoArea area;
    // SetArea2 takes two inclusive corners and stores extent = x2 - x1 + 1 per axis: 0..99 gives
    // 100 and 0..49 gives 50. A flat z of 0..0 still gives depth 1.
    ASSERT_TRUE(area.SetArea2(0, 0, 0, 99, 49, 0));
    EXPECT_EQ(area.Origin(), (CKolvoPoint{0, 0, 0}));
    EXPECT_EQ(area.Extent(), (CKolvoPoint{100, 50, 1}));
    EXPECT_EQ(area.GetPoint2X(), 99);
    EXPECT_EQ(area.GetPoint2Y(), 49);
    EXPECT_EQ(area.GetPoint2Z(), 0);
}

TEST(KolvoAreaTest, TheFarCornerUsesTheExtentsMagnitude)
{
    struct SRow
    {
        std::int32_t origin;
        std::int32_t extent;
        std::int32_t farCorner;
    };
    // Each row gives far corner = origin + |extent| - 1 on x, clamped to the int32 range. For
    // example 100 + 200 - 1 = 299, and a zero extent gives origin - 1 (10 to 9).
    const SRow rows[] = {
        {100, 200, 299},
        {100, -200, 299}, // an extent drawn backwards still spans the same width
        {-50, 1, -50},
        {10, 0, 9},
        {kMax, 2, kMax}, // beyond the 32-bit range: clamped, not wrapped
        {0, kMin, kMax}, // |kMin| - 1 is kMax exactly
        {kMin, 0, kMin}, // kMin - 1 would wrap to kMax
        {kMax - 10, 5, kMax - 6},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "origin " << row.origin << " extent " << row.extent);
        CKolvoArea area;
        // SetArea takes an origin and an extent directly, with no corner arithmetic.
        area.SetArea({row.origin, 0, 0}, {row.extent, 0, 0});
        EXPECT_EQ(area.GetPoint2X(), row.farCorner);
    }
}

TEST(KolvoAreaTest, AnExtentBeyond32BitsIsRefusedAndChangesNothing)
{
    struct SRow
    {
        const char* name;
        std::int32_t x1, y1, z1, x2, y2, z2;
        bool fits;
    };
    const SRow rows[] = {
        {"widest that fits", 0, 0, 0, kMax - 1, 0, 0, true},
        {"one wider", 0, 0, 0, kMax, 0, 0, false},
        {"across the whole range", kMin, 0, 0, kMax, 0, 0, false},
        {"height overflows", 0, -2, 0, 0, kMax, 0, false},
        {"depth overflows", 0, 0, kMin, 0, 0, kMax, false},
        {"backwards, as far as fits", 1, 0, 0, kMin, 0, 0, true},
        {"backwards, one too far", 2, 0, 0, kMin, 0, 0, false},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        CKolvoArea area;
        // A known prior area, so a refused call can be shown to change nothing.
        area.SetArea({1, 2, 3}, {4, 5, 6});
        // Any axis whose x2 - x1 + 1 leaves int32 makes the whole call return false. Backwards, 1
        // to kMin gives kMin, which fits, while 2 to kMin gives kMin - 1, which does not.
        const bool fits = area.SetArea2(row.x1, row.y1, row.z1, row.x2, row.y2, row.z2);
        EXPECT_EQ(fits, row.fits);
        if (fits)
        {
            // The check widens to 64 bits so that the expected extent cannot itself overflow.
            EXPECT_EQ(area.Extent().x, std::int64_t{row.x2} - row.x1 + 1);
            EXPECT_EQ(area.Origin(), (CKolvoPoint{row.x1, row.y1, row.z1}));
        }
        else
        {
            EXPECT_EQ(area.Origin(), (CKolvoPoint{1, 2, 3}));
            EXPECT_EQ(area.Extent(), (CKolvoPoint{4, 5, 6}));
        }
    }
}
} // namespace
