// Click threshold, pressure curve, pressure feel and profile items over their components.
#include "tests/support/CRecordingDriver.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "values/CClickThresholdData.h"
#include "values/CPressureBezierData.h"
#include "values/CPressureFeelData.h"
#include "values/CPressureProfileData.h"

#include <array>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{
using Curve = std::array<std::uint16_t, 6>;
using Range = std::array<std::int32_t, 4>;

/// A pane-only component holding value: the derived items' arithmetic without a driver.
template <typename T> std::unique_ptr<CDriverData> Component(EDataType type, const T& value)
{
    // The component is set up with an empty key and kBehaviourNoDriver, and then it is given its
    // starting value. A derived item can then do its arithmetic against it with no driver present.
    auto item = std::make_unique<CDriverData>(type);
    EXPECT_EQ(item->Init(CDataKey(), kBehaviourNoDriver), kNoErr);
    EXPECT_EQ(item->ChangeValue(&value), kNoErr);
    return item;
}

template <typename T> T ValueOf(CDriverData& item)
{
    T value{};
    EXPECT_EQ(item.GetValue(&value), kNoErr);
    return value;
}

// The derived items read the maximum from the second of the four range values; the other three are
// zero here.
Range RangeWithMaximum(std::int32_t maximum)
{
    return {0, maximum, 0, 0};
}

// The family tests build one threshold item and one curve item of each family through these
// factories, so every loop covers all four families.
struct SFamily
{
    const char* name;
    std::function<std::unique_ptr<CClickThresholdData>()> makeThreshold;
    std::function<std::unique_ptr<CPressureBezierData>()> makeCurve;
};

template <typename TThreshold, typename TCurve> SFamily Family(const char* name)
{
    return {name, [] { return std::make_unique<TThreshold>(); },
            [] { return std::make_unique<TCurve>(); }};
}

const SFamily kFamilies[] = {
    Family<CClickThresholdDataOrvel, CPressureBezierDataOrvel>("Orvel"),
    Family<CClickThresholdDataPexa, CPressureBezierDataPexa>("Pexa"),
    Family<CClickThresholdDataIlko, CPressureBezierDataIlko>("Ilko"),
    Family<CClickThresholdDataDravo, CPressureBezierDataDravo>("Dravo"),
};

// Level 3 on a maximum of 1023 writes a raw threshold of 61 into the threshold component. Reading
// the item turns 61 back into level 3.
TEST(ClickThresholdTest, OrvelLevelThreeOnMaximum1023WritesSixtyOne)
{
    auto threshold = Component(kTypeShort, std::uint16_t{0});
    auto range = Component(kTypeRect, RangeWithMaximum(1023));
    CClickThresholdDataOrvel item;
    ASSERT_EQ(item.Init(threshold.get(), range.get()), kNoErr);
    const std::uint16_t level = 3;
    EXPECT_EQ(item.ChangeValue(&level), kNoErr);
    EXPECT_EQ(ValueOf<std::uint16_t>(*threshold), 61);
    EXPECT_EQ(ValueOf<std::uint16_t>(item), 3);
}

// The test writes each level and reads it back across four maxima. This shows that the
// level-to-threshold mapping and the threshold-to-level mapping agree at every level of every
// family.
TEST(ClickThresholdTest, EveryLevelOfEveryFamilyReadsBackAsItself)
{
    for (const SFamily& family : kFamilies)
        for (const std::int32_t maximum : {255, 1023, 2047, 8191})
            for (std::uint16_t level = 0; level < CClickThresholdData::kLevelCount; ++level)
            {
                SCOPED_TRACE(::testing::Message()
                             << family.name << " maximum " << maximum << " level " << level);
                auto threshold = Component(kTypeShort, std::uint16_t{0});
                auto range = Component(kTypeRect, RangeWithMaximum(maximum));
                auto item = family.makeThreshold();
                ASSERT_EQ(item->Init(threshold.get(), range.get()), kNoErr);
                ASSERT_EQ(item->ChangeValue(&level), kNoErr);
                EXPECT_EQ(ValueOf<std::uint16_t>(*item), level);
            }
}

// Rows with a level other than 0 check that the write is refused and the stored threshold is left
// alone. Rows with level 0 or a maximum of zero or less check that the read is refused and out
// keeps 0xBEEF. The rows for a maximum of 0 and a negative maximum run both checks.
TEST(ClickThresholdTest, BadReadingsAndLevelsGive1536AndTouchNothing)
{
    const struct
    {
        const char* name;
        std::uint16_t threshold;
        std::int32_t maximum;
        std::uint16_t level; ///< the level written
    } rows[] = {
        {"threshold above the last level", 300, 1023, 0},
        {"level past the table", 10, 1023, 7},
        {"level 65535", 10, 1023, 65535},
        {"maximum 0", 10, 0, 3},
        {"negative maximum", 10, -5, 3},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto threshold = Component(kTypeShort, row.threshold);
        auto range = Component(kTypeRect, RangeWithMaximum(row.maximum));
        CClickThresholdDataOrvel item;
        ASSERT_EQ(item.Init(threshold.get(), range.get()), kNoErr);
        if (row.level != 0)
        {
            EXPECT_EQ(item.ChangeValue(&row.level), kErrBadRequest);
            EXPECT_EQ(ValueOf<std::uint16_t>(*threshold), row.threshold);
        }
        if (row.level == 0 || row.maximum <= 0)
        {
            std::uint16_t out = 0xBEEF;
            EXPECT_EQ(item.GetValue(&out), kErrBadRequest);
            EXPECT_EQ(out, 0xBEEF);
        }
    }
    // Index 7 lies past the table, and the lookup answers 0 for it.
    EXPECT_EQ(CClickThresholdDataOrvel().ThresholdPercentageFromTable(7), 0);
}

// Every Init call here is refused, because a component is null or has the wrong size. The item is
// left with no components, so a later write or poll reports kErrMissingComponent rather than
// kErrGeneric.
TEST(ClickThresholdTest, InitNeedsBothComponentsOfTheirSizes)
{
    auto threshold = Component(kTypeShort, std::uint16_t{0});
    auto range = Component(kTypeRect, RangeWithMaximum(1023));
    auto wide = Component(kTypeLong, std::uint32_t{0});
    CClickThresholdDataPexa item;
    EXPECT_EQ(item.Init(nullptr, range.get()), kErrGeneric);
    EXPECT_EQ(item.Init(threshold.get(), nullptr), kErrGeneric);
    EXPECT_EQ(item.Init(wide.get(), range.get()), kErrGeneric) << "a 4-byte threshold";
    EXPECT_EQ(item.Init(threshold.get(), threshold.get()), kErrGeneric) << "a 2-byte range";
    const std::uint16_t level = 2;
    EXPECT_EQ(item.ChangeValue(&level), kErrMissingComponent);
    std::int8_t changed = 0;
    EXPECT_EQ(item.CheckForUpdate(changed, nullptr), kErrMissingComponent);
}

// Level 3 rewrites curve slots 1 to 3 with 61, 511 and 511. Slot 0 keeps 7, and slots 4 and 5 keep
// 1023.
TEST(PressureCurveTest, OrvelLevelThreeOnMaximum1023)
{
    auto curve = Component(kTypeTwelveBytes, Curve{7, 0, 0, 0, 1023, 1023});
    auto range = Component(kTypeRect, RangeWithMaximum(1023));
    CPressureBezierDataOrvel item;
    ASSERT_EQ(item.Init(curve.get(), range.get()), kNoErr);
    const std::uint16_t level = 3;
    EXPECT_EQ(item.ChangeValue(&level), kNoErr);
    EXPECT_EQ(ValueOf<Curve>(*curve), (Curve{7, 61, 511, 511, 1023, 1023}));
    EXPECT_EQ(ValueOf<std::uint16_t>(item), 3);
}

// This round trip is the curve version of the threshold round trip: every family, maximum and
// level must read back as itself.
TEST(PressureCurveTest, EveryLevelOfEveryFamilyReadsBackAsItself)
{
    for (const SFamily& family : kFamilies)
        for (const std::int32_t maximum : {255, 1023, 2047, 8191})
            for (std::uint16_t level = 0; level < CPressureBezierData::kLevelCount; ++level)
            {
                SCOPED_TRACE(::testing::Message()
                             << family.name << " maximum " << maximum << " level " << level);
                auto curve = Component(kTypeTwelveBytes, Curve{});
                auto range = Component(kTypeRect, RangeWithMaximum(maximum));
                auto item = family.makeCurve();
                ASSERT_EQ(item->Init(curve.get(), range.get()), kNoErr);
                ASSERT_EQ(item->ChangeValue(&level), kNoErr);
                EXPECT_EQ(ValueOf<std::uint16_t>(*item), level);
            }
}

// PressureTest falls strictly from level 0 to level 6 in every family. Level 7 lies past the table
// and gives 0.
TEST(PressureCurveTest, SteepnessFallsFromLevelZeroToSix)
{
    for (const SFamily& family : kFamilies)
    {
        SCOPED_TRACE(family.name);
        auto item = family.makeCurve();
        for (std::uint16_t level = 1; level < CPressureBezierData::kLevelCount; ++level)
            EXPECT_LT(item->PressureTest(level), item->PressureTest(level - 1));
        EXPECT_EQ(item->PressureTest(7), 0u);
    }
}

// Ilko reads an existing curve as a level. A missing second control value or a steep curve reads
// as 0, and an all-zero or gentle curve reads as 6.
TEST(PressureCurveTest, OddCurvesAndLevelsAreHandled)
{
    const struct
    {
        const char* name;
        Curve curve;
        std::uint16_t level;
    } rows[] = {
        {"no second control value", {0, 10, 30, 0, 0, 0}, 0},
        {"all zero", {}, 6},
        {"steep", {0, 10, 1000, 10, 0, 0}, 0},
        {"gentle", {0, 10, 10, 1000, 0, 0}, 6},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto curve = Component(kTypeTwelveBytes, row.curve);
        auto range = Component(kTypeRect, RangeWithMaximum(1023));
        CPressureBezierDataIlko item;
        ASSERT_EQ(item.Init(curve.get(), range.get()), kNoErr);
        EXPECT_EQ(ValueOf<std::uint16_t>(item), row.level);
    }

    auto curve = Component(kTypeTwelveBytes, Curve{1, 2, 3, 4, 5, 6});
    auto range = Component(kTypeRect, RangeWithMaximum(1023));
    CPressureBezierDataDravo item;
    ASSERT_EQ(item.Init(curve.get(), range.get()), kNoErr);
    // Levels 7 and 100 are both past the last level and are refused. The curve below shows that
    // nothing was written.
    for (const std::uint16_t level : {7, 100})
        EXPECT_EQ(item.ChangeValue(&level), kErrBadRequest);
    EXPECT_EQ(ValueOf<Curve>(*curve), (Curve{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(item.Init(curve.get(), nullptr), kErrGeneric);
}

// Reading gives the integer mean of the two components: (3 + 6) / 2 = 4.
TEST(PressureFeelTest, KeepsBothItemsEqualAndReadsTheirMean)
{
    auto first = Component(kTypeShort, std::uint16_t{3});
    auto second = Component(kTypeShort, std::uint16_t{6});
    CPressureFeelData item;
    ASSERT_EQ(item.Init(first.get(), second.get()), kNoErr);
    EXPECT_EQ(ValueOf<std::uint16_t>(item), 4) << "the remainder is dropped";

    // The sum 40000 + 40000 would not fit in 16 bits, yet the mean still reads as 40000.
    const std::uint16_t value = 40000;
    ASSERT_EQ(item.SetRevert(), kNoErr);
    EXPECT_EQ(item.ChangeValue(&value), kNoErr);
    EXPECT_EQ(ValueOf<std::uint16_t>(*first), 40000);
    EXPECT_EQ(ValueOf<std::uint16_t>(*second), 40000);
    EXPECT_EQ(ValueOf<std::uint16_t>(item), 40000);

    // Revert gives each component back its own saved value, 3 and 6, rather than their mean.
    EXPECT_EQ(item.Revert(), kNoErr);
    EXPECT_EQ(ValueOf<std::uint16_t>(*first), 3);
    EXPECT_EQ(ValueOf<std::uint16_t>(*second), 6);
    EXPECT_EQ(item.Init(first.get(), nullptr), kErrGeneric);
}

// One component refuses the change, but the other still takes the value. The write reports
// kErrBadRequest, and the read fails without touching out.
TEST(PressureFeelTest, AFailedComponentIsReported)
{
    auto first = Component(kTypeShort, std::uint16_t{3});
    CDriverData unread(kTypeShort); // never initialised: refuses every change
    CPressureFeelData item;
    ASSERT_EQ(item.Init(first.get(), &unread), kNoErr);
    const std::uint16_t value = 9;
    EXPECT_EQ(item.ChangeValue(&value), kErrBadRequest);
    EXPECT_EQ(ValueOf<std::uint16_t>(*first), 9) << "the other item still takes the value";
    std::uint16_t out = 0xBEEF;
    EXPECT_EQ(item.GetValue(&out), kErrBadRequest);
    EXPECT_EQ(out, 0xBEEF);
}

// The 14-byte value is the 2-byte first component followed by the 12-byte second one, in that
// order, both when read and when written.
TEST(PressureProfileTest, SplitsItsValueOverBothItems)
{
    auto first = Component(kTypeShort, std::uint16_t{1});
    auto second = Component(kTypeTwelveBytes, Curve{2, 3, 4, 5, 6, 7});
    CPressureProfileData item;
    ASSERT_EQ(item.Init(first.get(), second.get()), kNoErr);
    EXPECT_EQ(item.ValueSize(), 14u);
    using Profile = std::array<std::uint16_t, 7>;
    EXPECT_EQ(ValueOf<Profile>(item), (Profile{1, 2, 3, 4, 5, 6, 7}));

    const Profile changed{10, 20, 30, 40, 50, 60, 70};
    EXPECT_EQ(item.ChangeValue(changed.data()), kNoErr);
    EXPECT_EQ(ValueOf<std::uint16_t>(*first), 10);
    EXPECT_EQ(ValueOf<Curve>(*second), (Curve{20, 30, 40, 50, 60, 70}));

    CDriverData unread(kTypeTwelveBytes);
    // Init can be called again to replace the components. A never-initialised second component
    // makes the next write fail.
    ASSERT_EQ(item.Init(first.get(), &unread), kNoErr);
    EXPECT_EQ(item.ChangeValue(changed.data()), kErrBadRequest);
    EXPECT_EQ(item.Init(second.get(), first.get()), kErrGeneric) << "the first must be 2 bytes";
}

/// The threshold chain against a recording driver: one slider move, one write of the threshold.
TEST(ClickThresholdWireTest, ALevelIsOneWriteOfTheThreshold)
{
    // The environment supplies the port directory, and the recording driver serves it and logs
    // every request.
    StDriverTestEnvironment environment;
    CRecordingDriver driver(environment.PortDirectory());
    ASSERT_TRUE(driver.IsServing()) << driver.Error();
    CDataKey thresholdKey;
    // The key with parts (2, 0) and (47, 0) appears in the recorded requests as the path
    // "2.0/47.0".
    thresholdKey.AddKey(2, 0).AddKey(47, 0);
    CDataKey rangeKey;
    rangeKey.AddKey(2, 0).AddKey(48, 0);
    // The range is seeded in the driver, so the live range component reads a maximum of 1023.
    driver.SetValueOf(rangeKey, RangeWithMaximum(1023));
    CDriverData threshold(kTypeShort);
    CDriverData range(kTypeRect);
    ASSERT_EQ(threshold.Init(thresholdKey, kBehaviourLive), kNoErr);
    ASSERT_EQ(range.Init(rangeKey, kBehaviourLive), kNoErr);
    CClickThresholdDataOrvel item;
    ASSERT_EQ(item.Init(&threshold, &range), kNoErr);

    const std::uint16_t level = 3;
    EXPECT_EQ(item.ChangeValue(&level), kNoErr);
    // Only the threshold is set. The range is only read, so exactly one set request is recorded,
    // holding the raw value 61.
    const auto sets = driver.Requests(kCmdSet);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].path, "2.0/47.0");
    EXPECT_EQ(sets[0].value, CRecordingDriver::BytesOf(std::uint16_t{61}));

    // A change made elsewhere reaches the slider on its next poll.
    std::int8_t changed = 0;
    const int viewer = 0;
    // The item is polled once before the driver's value moves and once after. The second poll sets
    // changed to 1, and the raw 200 then reads as level 6.
    ASSERT_EQ(item.CheckForUpdate(changed, &viewer), kNoErr);
    driver.SetValueOf(thresholdKey, std::uint16_t{200});
    EXPECT_EQ(item.CheckForUpdate(changed, &viewer), kNoErr);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(ValueOf<std::uint16_t>(item), 6);
}
} // namespace
