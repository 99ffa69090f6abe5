// Double-click items: levels to distance, time and enable flag, and back.
#include "tests/support/CRecordingDriver.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "values/CDoubleClickFeelData.h"
#include "values/CDravoDoubleClickFeelData.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
/// Pane-only distance, time and enable items under a double-click item of type TItem.
template <typename TItem> struct SDoubleClick
{
    // Each component gets an empty key and kBehaviourNoDriver, so its value is held without any
    // driver. The item is then bound to the three components.
    SDoubleClick()
    {
        for (CDriverData* component : {&distance, &time, &enable})
            EXPECT_EQ(component->Init(CDataKey(), kBehaviourNoDriver), kNoErr);
        EXPECT_EQ(item.Init(&distance, &time, &enable), kNoErr);
    }
    // Writes the components directly, not through the item, to set up a reading.
    void Set(std::int32_t newDistance, std::int32_t newTime, std::uint8_t newEnable)
    {
        EXPECT_EQ(distance.ChangeValue(&newDistance), kNoErr);
        EXPECT_EQ(time.ChangeValue(&newTime), kNoErr);
        EXPECT_EQ(enable.ChangeValue(&newEnable), kNoErr);
    }
    // 0xDEAD shows whether GetValue wrote a level at all.
    std::uint32_t Level()
    {
        std::uint32_t level = 0xDEAD;
        EXPECT_EQ(item.GetValue(&level), kNoErr);
        return level;
    }
    SDoubleClickEntry Entry()
    {
        SDoubleClickEntry entry{};
        EXPECT_EQ(distance.GetValue(&entry.distance), kNoErr);
        EXPECT_EQ(time.GetValue(&entry.time), kNoErr);
        EXPECT_EQ(enable.GetValue(&entry.enable), kNoErr);
        return entry;
    }

    CDriverData distance{kTypeLong};
    CDriverData time{kTypeLong};
    CDriverData enable{kTypeByte};
    TItem item;
};

// Lets EXPECT_TRUE compare whole entries field by field.
bool operator==(const SDoubleClickEntry& a, const SDoubleClickEntry& b)
{
    return a.distance == b.distance && a.time == b.time && a.enable == b.enable;
}

// Levels 0 to 4 write their own table entries, while 5, 9 and 0xFFFFFFFF all write level 0's
// entry. The standard level 0 turns double-click off with distance 0, but the Dravo level 0 stays
// on with distance 2. The starting distance and time of 50 match no entry, so a field left
// unwritten would show.
TEST(DoubleClickFeelTest, LevelsWriteTheirTableEntry)
{
    const struct
    {
        std::uint32_t level;
        SDoubleClickEntry standard;
        SDoubleClickEntry dravo;
    } rows[] = {
        {0, {0, 135, 0}, {2, 135, 1}},  {1, {1, 300, 1}, {4, 300, 1}},
        {2, {2, 500, 1}, {7, 500, 1}},  {3, {4, 625, 1}, {11, 625, 1}},
        {4, {9, 750, 1}, {15, 750, 1}}, {5, {0, 135, 0}, {2, 135, 1}},
        {9, {0, 135, 0}, {2, 135, 1}},  {0xFFFFFFFF, {0, 135, 0}, {2, 135, 1}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.level);
        SDoubleClick<CDoubleClickFeelData> standard;
        standard.Set(50, 50, 1);
        EXPECT_EQ(standard.item.ChangeValue(&row.level), kNoErr);
        EXPECT_TRUE(standard.Entry() == row.standard);
        SDoubleClick<CDravoDoubleClickFeelData> dravo;
        dravo.Set(50, 50, 0);
        EXPECT_EQ(dravo.item.ChangeValue(&row.level), kNoErr);
        EXPECT_TRUE(dravo.Entry() == row.dravo);
    }
}

// Writes each of the kLevelCount levels and reads it back through the same item, for both tables.
TEST(DoubleClickFeelTest, EveryLevelReadsBackAsItself)
{
    for (std::uint32_t level = 0; level < CDoubleClickFeelData::kLevelCount; ++level)
    {
        SCOPED_TRACE(level);
        SDoubleClick<CDoubleClickFeelData> standard;
        ASSERT_EQ(standard.item.ChangeValue(&level), kNoErr);
        EXPECT_EQ(standard.Level(), level);
        SDoubleClick<CDravoDoubleClickFeelData> dravo;
        ASSERT_EQ(dravo.item.ChangeValue(&level), kNoErr);
        EXPECT_EQ(dravo.Level(), level);
    }
}

// An enabled reading gets one level for its distance and one for its time, combined as (d + t + 1)
// / 2. For example, 100 and 5000 are both past the last entries, so the level is (4 + 4 + 1) / 2 =
// 4.
TEST(DoubleClickFeelTest, ReadingsBetweenTheEntriesTakeTheNearestLevels)
{
    const struct
    {
        std::int32_t distance;
        std::int32_t time;
        std::uint8_t enable;
        std::uint32_t level;
    } rows[] = {
        {4, 625, 1, 3},    // both at level 3
        {100, 5000, 0, 0}, // disabled is level 0 whatever the rest
        {0, 0, 0, 0},      //
        {0, 135, 1, 0},    // the first entry, enabled
        {1, 217, 1, 1},    // time 217 is not below the midpoint 217: level 1; distance 1: 1
        {3, 216, 1, 1},    // time level 0, distance level 2: (0 + 2 + 1) / 2
        {100, 5000, 1, 4}, // past the last entries
        {-5, -100, 1, 0},  // below the first
        {9, 135, 1, 2},    // distance 4, time 0: (4 + 0 + 1) / 2
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message()
                     << row.distance << ", " << row.time << ", " << int(row.enable));
        SDoubleClick<CDoubleClickFeelData> feel;
        feel.Set(row.distance, row.time, row.enable);
        EXPECT_EQ(feel.Level(), row.level);
    }
}

// A missing component, or an enable of 4 bytes rather than one, gives kErrMissingComponent.
// ChangeValue after only failed Inits gives it too, so a failed Init leaves the item unbound.
TEST(DoubleClickFeelTest, InitNeedsAllThreeComponentsOfTheirSizes)
{
    CDriverData distance(kTypeLong);
    CDriverData time(kTypeLong);
    CDriverData enable(kTypeByte);
    CDriverData wide(kTypeLong);
    CDoubleClickFeelData item;
    EXPECT_EQ(item.Init(nullptr, &time, &enable), kErrMissingComponent);
    EXPECT_EQ(item.Init(&distance, nullptr, &enable), kErrMissingComponent);
    EXPECT_EQ(item.Init(&distance, &time, nullptr), kErrMissingComponent);
    EXPECT_EQ(item.Init(&distance, &time, &wide), kErrMissingComponent) << "a 4-byte enable";
    const std::uint32_t level = 1;
    EXPECT_EQ(item.ChangeValue(&level), kErrMissingComponent);
}

// Distance, time and enable are live at 60.0, 61.0 and 62.0. Time's set is scripted to fail with
// kErrNotSupported and enable's with kErrGeneric. All three sets are still sent after the time
// fails, and the enable's failure is the one returned.
TEST(DoubleClickFeelWireTest, TheEnableFailureComesFirst)
{
    StDriverTestEnvironment environment;
    CRecordingDriver driver(environment.PortDirectory());
    ASSERT_TRUE(driver.IsServing()) << driver.Error();
    CDataKey keys[3];
    CDriverData distance(kTypeLong);
    CDriverData time(kTypeLong);
    CDriverData enable(kTypeByte);
    CDriverData* items[] = {&distance, &time, &enable};
    for (std::uint16_t i = 0; i < 3; ++i)
    {
        keys[i].AddKey(60 + i, 0);
        ASSERT_EQ(items[i]->Init(keys[i], kBehaviourLive), kNoErr);
    }
    CDoubleClickFeelData item;
    ASSERT_EQ(item.Init(&distance, &time, &enable), kNoErr);
    driver.ScriptResult(keys[1], kCmdSet, kErrNotSupported);
    driver.ScriptResult(keys[2], kCmdSet, kErrGeneric);

    const std::uint32_t level = 3;
    EXPECT_EQ(item.ChangeValue(&level), kErrGeneric);
    const auto sets = driver.Requests(kCmdSet);
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0].path, "60.0") << "distance, then time, then enable";
    EXPECT_EQ(sets[1].path, "61.0");
    EXPECT_EQ(sets[2].path, "62.0");

    // Only the enable's script is reset, so the time's set still fails and that failure is now
    // returned.
    driver.ScriptResult(keys[2], kCmdSet, kNoErr);
    const std::uint32_t other = 1;
    EXPECT_EQ(item.ChangeValue(&other), kErrNotSupported) << "then the time's";
}
} // namespace
