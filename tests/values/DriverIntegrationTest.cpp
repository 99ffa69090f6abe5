// Setting values against the real driver process: what the pane changes, tabletctl sees, and
// the other way round.
#include "tests/support/CDriverProcess.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "values/CClickThresholdData.h"
#include "values/CDriverData.h"
#include "values/CPressureBezierData.h"
#include "values/CPressureFeelData.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
/// The pen's tip on the first tablet of the driver's default profile: (2, 0), (4, 0), (11, 1).
const char* const kTipThreshold = "tablet:0/record:0/part:1/43";
// Parameter 109 of the same pen-tip part as the threshold's 43.
const char* const kTipCurve = "tablet:0/record:0/part:1/109";

class DriverIntegrationTest : public ::testing::Test
{
protected:
    // Each test talks to a live driver process, so it must be serving before any item is built.
    // StartLog explains a failure.
    void SetUp() override { ASSERT_TRUE(mDriver.IsServing()) << mDriver.StartLog(); }

    static CDataKey TipKey()
    {
        CDataKey key;
        // Matches the path in kTipThreshold: the tablet, then the record, then part 1.
        key.AddKey(2, 0).AddKey(4, 0).AddKey(11, 1);
        return key;
    }
    static CDataKey TabletKey()
    {
        CDataKey key;
        key.AddKey(2, 0);
        return key;
    }
    // The key is taken by value, so adding the parameter leaves the caller's key untouched.
    static std::unique_ptr<CDriverData> Item(CDataKey key, std::uint16_t parameter, EDataType type,
                                             EBehaviourType behaviour)
    {
        key.AddKey(parameter, 0);
        auto item = std::make_unique<CDriverData>(type);
        EXPECT_EQ(item->Init(key, behaviour), kNoErr);
        return item;
    }
    /// tabletctl's output for args; the command must succeed.
    std::string Ctl(const std::vector<std::string>& args) const
    {
        std::string out;
        // tabletctl must exit with 0, and its output is shown when it does not.
        EXPECT_EQ(mDriver.Control(TABLETCTL_PATH, args, out), 0) << out;
        return out;
    }
    static std::uint16_t ShortOf(CDriverData& item)
    {
        std::uint16_t value = 0;
        EXPECT_EQ(item.GetValue(&value), kNoErr);
        return value;
    }

    // Declared before mDriver, so the port directory exists before the process starts.
    StDriverTestEnvironment mEnvironment;
    CDriverProcess mDriver{TABLETDRIVERD_PATH, mEnvironment.PortDirectory()};
    const int mViewer = 0;
};

TEST_F(DriverIntegrationTest, ALiveChangeIsSeenByTabletctl)
{
    auto threshold = Item(TipKey(), 43, kTypeShort, kBehaviourLive);
    const std::uint16_t value = 200;
    EXPECT_EQ(threshold->ChangeValue(&value), kNoErr);
    EXPECT_EQ(Ctl({"get", kTipThreshold}), "200");
}

TEST_F(DriverIntegrationTest, AChangeMadeWithTabletctlReachesTheNextPoll)
{
    auto threshold = Item(TipKey(), 43, kTypeShort, kBehaviourLive);
    std::int8_t changed = 0;
    ASSERT_EQ(threshold->CheckForUpdate(changed, &mViewer), kNoErr);
    // The first poll tells this viewer the value. The second must then report 0, so the 1 after
    // the tabletctl set can only come from that set.
    ASSERT_EQ(threshold->CheckForUpdate(changed, &mViewer), kNoErr);
    EXPECT_EQ(changed, 0);

    Ctl({"set", kTipThreshold, "321"});
    EXPECT_EQ(threshold->CheckForUpdate(changed, &mViewer), kNoErr);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(ShortOf(*threshold), 321);
}

TEST_F(DriverIntegrationTest, AnApplyItemChangesTheDriverOnlyOnApply)
{
    // The driver's value before the item exists, kept to show that ChangeValue alone leaves it
    // untouched.
    const std::string before = Ctl({"get", kTipThreshold});
    auto threshold = Item(TipKey(), 43, kTypeShort, kBehaviourApply);
    const std::uint16_t value = 250;
    ASSERT_EQ(threshold->ChangeValue(&value), kNoErr);
    EXPECT_EQ(Ctl({"get", kTipThreshold}), before);
    EXPECT_EQ(threshold->Apply(), kNoErr);
    EXPECT_EQ(Ctl({"get", kTipThreshold}), "250");
}

TEST_F(DriverIntegrationTest, ResetWritesTheDriversDefault)
{
    const std::string driverDefault = Ctl({"get-default", kTipThreshold});
    // Set through tabletctl before the item exists, so the item's first read returns 400.
    Ctl({"set", kTipThreshold, "400"});
    auto threshold = Item(TipKey(), 43, kTypeShort, kBehaviourLive);
    ASSERT_EQ(ShortOf(*threshold), 400);
    EXPECT_EQ(threshold->Reset(), kNoErr);
    EXPECT_EQ(Ctl({"get", kTipThreshold}), driverDefault);
    // After Reset the item shows the same default that tabletctl reports.
    EXPECT_EQ(std::to_string(ShortOf(*threshold)), driverDefault);
}

TEST_F(DriverIntegrationTest, TheTipFeelSliderWritesThresholdAndCurve)
{
    auto threshold = Item(TipKey(), 43, kTypeShort, kBehaviourLive);
    auto curve = Item(TipKey(), 109, kTypeTwelveBytesB, kBehaviourLive);
    auto range = Item(TabletKey(), 93, kTypeRect, kBehaviourLive);
    CClickThresholdDataOrvel thresholdLevel;
    CPressureBezierDataOrvel curveLevel;
    CPressureFeelData feel;
    // Both level items read the same pressure-range rectangle, and the feel slider combines the
    // two levels.
    ASSERT_EQ(thresholdLevel.Init(threshold.get(), range.get()), kNoErr);
    ASSERT_EQ(curveLevel.Init(curve.get(), range.get()), kNoErr);
    ASSERT_EQ(feel.Init(&thresholdLevel, &curveLevel), kNoErr);

    const std::string maximum = Ctl({"get", "tablet:0/93"});
    ASSERT_EQ(maximum, "0,2047,0,0") << "the default profile's pressure range";
    // At this range the driver's default threshold and curve read as feel level 3.
    EXPECT_EQ(ShortOf(feel), 3);

    const std::uint16_t level = 5;
    EXPECT_EQ(feel.ChangeValue(&level), kNoErr);
    EXPECT_EQ(Ctl({"get", kTipThreshold}), "307"); // (15 × 2047 + 50) / 100
    // ChangeValue on the feel item writes through both level items to the driver.
    EXPECT_EQ(Ctl({"get", kTipCurve}), "0,307,347,1699,2047,2047");
    EXPECT_EQ(ShortOf(feel), 5);

    Ctl({"set", kTipThreshold, "20"});
    // Both values are changed outside the pane, and the feel item's poll notices through its
    // components.
    Ctl({"set", kTipCurve, "0,20,2047,102,2047,2047"});
    std::int8_t changed = 0;
    ASSERT_EQ(feel.CheckForUpdate(changed, &mViewer), kNoErr);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(ShortOf(feel), 0) << "both moved to level 0 elsewhere";
}

} // namespace
