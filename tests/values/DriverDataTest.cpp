// Driver data items against a recording driver: what reaches the driver, and when.
#include "tests/support/CRecordingDriver.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "values/CDriverData.h"
#include "values/CForceDriverData.h"
#include "values/MetaString.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace
{
using Bytes = std::vector<std::uint8_t>;

class DriverDataTest : public ::testing::Test
{
protected:
    // Each fixture test counts the requests this recording driver receives, so a driver that fails
    // to serve on the environment's port directory stops the test here and prints the driver's
    // error.
    void SetUp() override { ASSERT_TRUE(mDriver.IsServing()) << mDriver.Error(); }

    /// A setting of the first tablet: (2, 0), (parameter, 0).
    static CDataKey KeyOf(std::uint16_t parameter)
    {
        CDataKey key;
        // The tests see this two-level key as the request path "2.0/100.0", so a change to the key
        // order shows up in the path assertions.
        key.AddKey(2, 0).AddKey(parameter, 0);
        return key;
    }

    // Builds the item as TItem but returns it as a CDriverData pointer, so a subclass such as
    // CForceDriverData runs through the same calls. Init alone sends no request to the driver.
    template <typename TItem = CDriverData>
    std::unique_ptr<CDriverData> MakeItem(EBehaviourType behaviour, EDataType type = kTypeShort,
                                          std::uint16_t parameter = 100)
    {
        auto item = std::make_unique<TItem>(type);
        EXPECT_EQ(item->Init(KeyOf(parameter), behaviour), kNoErr);
        return item;
    }

    /// A 2-byte item whose driver value is start, already read.
    std::unique_ptr<CDriverData> ShortItem(EBehaviourType behaviour, std::uint16_t start)
    {
        // The value is seeded before the item exists, so the first GetValue inside Current reads
        // it.
        mDriver.SetValueOf(KeyOf(100), start);
        auto item = MakeItem(behaviour);
        // This read marks the item as initialized and makes start its revert value.
        EXPECT_EQ(Current(*item), start);
        // Clears the Get made just above, so each test counts only the requests its own calls
        // cause.
        mDriver.ClearRequests();
        return item;
    }

    static std::uint16_t Current(CDriverData& item)
    {
        // A sentinel that a GetValue which never writes its buffer would leave in place.
        std::uint16_t value = 0xDEAD;
        EXPECT_EQ(item.GetValue(&value), kNoErr);
        return value;
    }
    static std::uint16_t RevertValueOf(const CDriverData& item)
    {
        std::uint16_t value = 0;
        // RevertValue gives raw bytes, so the first two bytes are copied out as the short.
        std::memcpy(&value, item.RevertValue(), sizeof value);
        return value;
    }

    std::vector<SRecordedRequest> Sets() const { return mDriver.Requests(kCmdSet); }
    std::uint16_t SetValue(std::size_t index) const
    {
        std::uint16_t value = 0;
        const auto sets = Sets();
        // An index past the recorded Sets, or a payload that is not exactly two bytes, yields 0
        // rather than reading past the data.
        if (index < sets.size() && sets[index].value.size() == sizeof value)
            std::memcpy(&value, sets[index].value.data(), sizeof value);
        return value;
    }

    // Declared before mDriver, so the port directory exists when the driver is built and is torn
    // down after it.
    StDriverTestEnvironment mEnvironment;
    CRecordingDriver mDriver{mEnvironment.PortDirectory()};
    // Only the two element addresses matter: each address names a viewer for CheckForUpdate, and
    // the int values are never read.
    const std::array<int, 2> mViewers{};
};

TEST(DataTypeTest, SizesFollowTheTypeTable)
{
    // Each row pairs a type code with its byte size. Codes with no size in the table, such as 9,
    // 21 and 0xFFFFFFFF, give 0.
    const std::pair<std::uint32_t, std::uint32_t> rows[] = {
        {0, 0},   {1, 1},   {2, 2},   {3, 4},   {4, 8},    {5, 256}, {6, 8},         {7, 8},
        {8, 12},  {9, 0},   {10, 4},  {11, 12}, {12, 16},  {13, 48}, {14, 52},       {15, 5},
        {16, 16}, {17, 32}, {18, 48}, {19, 14}, {20, 256}, {21, 0},  {0xFFFFFFFF, 0}};
    for (const auto& [type, size] : rows)
    {
        SCOPED_TRACE(type);
        EXPECT_EQ(DataTypeSize(static_cast<EDataType>(type)), size);
        // A bare constructed item needs no Init to report ValueSize, and it must agree with
        // DataTypeSize for every row.
        EXPECT_EQ(CDriverData(static_cast<EDataType>(type)).ValueSize(), size);
    }
}

TEST_F(DriverDataTest, NothingIsReadBeforeTheFirstOperationThatNeedsAValue)
{
    auto item = MakeItem(kBehaviourLive);
    EXPECT_TRUE(mDriver.Requests().empty());
    EXPECT_FALSE(item->IsInitialized());
    // Revert and Apply on an item that was never read have nothing to act on, so they succeed
    // without a Get.
    EXPECT_EQ(item->Revert(), kNoErr);
    EXPECT_EQ(item->Apply(), kNoErr);
    EXPECT_TRUE(mDriver.Requests().empty()) << "Revert and Apply of an unread item read nothing";
}

TEST_F(DriverDataTest, ChangingALiveItemToItsOwnValueSendsNothing)
{
    auto item = ShortItem(kBehaviourLive, 5);
    const std::uint16_t same = 5;
    // ChangeValue compares against the value already read (5), and because they are equal no Set
    // is sent.
    EXPECT_EQ(item->ChangeValue(&same), kNoErr);
    EXPECT_TRUE(Sets().empty());
}

TEST_F(DriverDataTest, ALiveChangeIsSentAtOnceAndRevertSendsTheOldValue)
{
    auto item = ShortItem(kBehaviourLive, 5);
    const std::uint16_t seven = 7;
    // A live item sends a Set at once, while the revert value stays at the value first read (5).
    EXPECT_EQ(item->ChangeValue(&seven), kNoErr);
    ASSERT_EQ(Sets().size(), 1u);
    EXPECT_EQ(Sets()[0].size, 2u);
    EXPECT_EQ(Sets()[0].path, "2.0/100.0");
    EXPECT_EQ(SetValue(0), 7);
    EXPECT_EQ(RevertValueOf(*item), 5);

    EXPECT_EQ(item->Revert(), kNoErr);
    ASSERT_EQ(Sets().size(), 2u);
    EXPECT_EQ(SetValue(1), 5);
    EXPECT_EQ(Current(*item), 5);
    // After one Revert the current value equals the revert value, so a second Revert finds no
    // difference and sends nothing.
    EXPECT_EQ(item->Revert(), kNoErr);
    EXPECT_EQ(Sets().size(), 2u) << "nothing left to revert";
}

TEST_F(DriverDataTest, AnApplyChangeWaitsForApplyWhichMakesItTheRevertValue)
{
    auto item = ShortItem(kBehaviourApply, 5);
    const std::uint16_t seven = 7;
    EXPECT_EQ(item->ChangeValue(&seven), kNoErr);
    // Revert drops the pending 7 before any Set is sent, and the ChangeValue that follows queues
    // it again.
    EXPECT_EQ(item->Revert(), kNoErr);
    EXPECT_EQ(item->ChangeValue(&seven), kNoErr);
    EXPECT_TRUE(Sets().empty()) << "nothing before Apply";

    EXPECT_EQ(item->Apply(), kNoErr);
    ASSERT_EQ(Sets().size(), 1u);
    EXPECT_EQ(SetValue(0), 7);
    // A successful Apply makes the applied 7 the new revert value, so a later Revert returns to 7,
    // not to 5.
    EXPECT_EQ(RevertValueOf(*item), 7);
    EXPECT_EQ(item->Apply(), kNoErr);
    EXPECT_EQ(Sets().size(), 1u) << "an unchanged value is not sent again";

    const std::uint16_t eight = 8;
    EXPECT_EQ(item->ChangeValue(&eight), kNoErr);
    // The pending 8 is dropped and the item shows the last applied 7, still without a Set.
    EXPECT_EQ(item->Revert(), kNoErr);
    EXPECT_EQ(Current(*item), 7);
    EXPECT_EQ(Sets().size(), 1u);
}

TEST_F(DriverDataTest, APaneOnlyItemNeverTalksToTheDriver)
{
    auto item = MakeItem(kBehaviourNoDriver);
    const std::uint16_t seven = 7;
    // With kBehaviourNoDriver the changed value is held only in the item, and Apply and Reset have
    // no driver to reach.
    EXPECT_EQ(item->ChangeValue(&seven), kNoErr);
    EXPECT_EQ(item->Apply(), kNoErr);
    EXPECT_EQ(item->Reset(), kNoErr);
    std::int8_t changed = 0;
    // The first poll by a viewer reports changed as 1 because that viewer has not yet seen the
    // value, even without any driver.
    EXPECT_EQ(item->CheckForUpdate(changed, &mViewers[0]), kNoErr);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Current(*item), 7);
    EXPECT_TRUE(mDriver.Requests().empty());
}

TEST_F(DriverDataTest, EachViewerIsToldOnceOfAnUnchangedValue)
{
    auto item = ShortItem(kBehaviourLive, 5);
    const struct
    {
        const void* viewer;
        std::int8_t changed;
    } polls[] = {{&mViewers[0], 1}, {&mViewers[1], 1}, {&mViewers[0], 0}, {&mViewers[1], 0}};
    for (const auto& poll : polls)
    {
        std::int8_t changed = -1;
        EXPECT_EQ(item->CheckForUpdate(changed, poll.viewer), kNoErr);
        EXPECT_EQ(changed, poll.changed);
    }
    EXPECT_TRUE(Sets().empty());
    // Every CheckForUpdate issues its own Get even when the value is unchanged, so four polls give
    // four reads.
    EXPECT_EQ(mDriver.Requests(kCmdGet).size(), 4u) << "one read per poll";
}

TEST_F(DriverDataTest, ADriverSideChangeReachesEveryViewerOnce)
{
    auto item = ShortItem(kBehaviourLive, 5);
    std::int8_t changed = 0;
    // These first polls mark 5 as seen by both viewers, so the 1s below come only from the
    // driver-side change to 9.
    for (const int& viewer : mViewers)
        ASSERT_EQ(item->CheckForUpdate(changed, &viewer), kNoErr);

    mDriver.SetValueOf(KeyOf(100), std::uint16_t{9});
    for (const int& viewer : mViewers)
    {
        EXPECT_EQ(item->CheckForUpdate(changed, &viewer), kNoErr);
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(item->CheckForUpdate(changed, &viewer), kNoErr);
        EXPECT_EQ(changed, 0);
    }
    EXPECT_EQ(Current(*item), 9);
    EXPECT_EQ(RevertValueOf(*item), 5) << "polling does not touch the revert value";
    EXPECT_TRUE(Sets().empty());
}

TEST_F(DriverDataTest, APendingEditSurvivesADriverSideChangeAndIsApplied)
{
    auto item = ShortItem(kBehaviourApply, 5);
    std::int8_t changed = 0;
    const std::uint16_t seven = 7;
    ASSERT_EQ(item->ChangeValue(&seven), kNoErr);
    // The first poll marks the pending 7 as seen by this viewer.
    ASSERT_EQ(item->CheckForUpdate(changed, &mViewers[0]), kNoErr);

    mDriver.SetValueOf(KeyOf(100), std::uint16_t{9});
    for (int poll = 0; poll < 2; ++poll)
    {
        // The driver now holds 9, but the pending edit keeps 7 as the shown value, so nothing new
        // is reported.
        EXPECT_EQ(item->CheckForUpdate(changed, &mViewers[0]), kNoErr);
        EXPECT_EQ(changed, 0);
    }
    EXPECT_EQ(Current(*item), 7);
    EXPECT_EQ(item->Apply(), kNoErr);
    ASSERT_EQ(Sets().size(), 1u);
    EXPECT_EQ(SetValue(0), 7);
    // Apply writes the pending value over the driver's 9, and the recording driver then holds 7.
    EXPECT_EQ(mDriver.ValueOf<std::uint16_t>(KeyOf(100)), 7);
}

struct SResetCase
{
    const char* name;
    EBehaviourType behaviour;
    std::optional<std::uint16_t> driverDefault; ///< none: the driver answers 512
    OSErr16 defaultResult;                      ///< a scripted failure of the default read
    // The result Reset itself must return.
    OSErr16 expected;
    // The value GetValue shows after the Apply that follows Reset.
    std::uint16_t valueAfter;
    // Set requests counted after Reset, and then again after Apply, both counted from the clear
    // before Reset.
    std::size_t setsAfterReset;
    std::size_t setsAfterApply;
};

// Makes gtest print a failing row by its name instead of its raw bytes.
void PrintTo(const SResetCase& row, std::ostream* out)
{
    *out << row.name;
}

class DriverDataResetTest : public DriverDataTest, public ::testing::WithParamInterface<SResetCase>
{
};

TEST_P(DriverDataResetTest, ResetTakesTheDriversDefault)
{
    const SResetCase& row = GetParam();
    auto item = ShortItem(row.behaviour, 5);
    const std::uint16_t seven = 7;
    // The item now holds 7. For a live item this sends one Set at once, and that Set is cleared
    // before Reset.
    ASSERT_EQ(item->ChangeValue(&seven), kNoErr);
    if (row.driverDefault)
        mDriver.SetDefaultOf(KeyOf(100), *row.driverDefault);
    // Only rows that script a failure override the default read. Every other row reads the default
    // that was set, or the 512 answer when no default is set.
    if (row.defaultResult != kNoErr)
        mDriver.ScriptResult(KeyOf(100), kCmdGetDefault, row.defaultResult);
    // Clears requests made while seeding, so the set counts measure only Reset and Apply.
    mDriver.ClearRequests();

    // Reset asks the driver for the default first. In "OtherFailuresArePassedUp" that read fails
    // with kErrGeneric, Reset returns it, and the pending 7 survives, so the following Apply still
    // sends one Set.
    EXPECT_EQ(item->Reset(), row.expected);
    EXPECT_EQ(Sets().size(), row.setsAfterReset);
    EXPECT_EQ(item->Apply(), kNoErr);
    EXPECT_EQ(Sets().size(), row.setsAfterApply);
    EXPECT_EQ(Current(*item), row.valueAfter);
}

// Columns after the name: behaviour, default set in the driver, scripted default-read failure,
// Reset's result, value after Apply, Sets after Reset, Sets after Apply. In
// "UnsupportedDefaultRereadsTheValue" the live item already wrote 7, so re-reading the value gives
// 7 with no Set.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriverDataResetTest,
    ::testing::Values(
        // A live item at 7 (written) with default 3: writes 3 now.
        SResetCase{"LiveWritesADifferentDefaultAtOnce", kBehaviourLive, 3, kNoErr, kNoErr, 3, 1, 1},
        SResetCase{"LiveAtItsDefaultWritesNothing", kBehaviourLive, 7, kNoErr, kNoErr, 7, 0, 0},
        // An apply item with a pending 7 over the driver's 5, default 3: written on Apply.
        SResetCase{"ApplyWritesTheDefaultOnApply", kBehaviourApply, 3, kNoErr, kNoErr, 3, 0, 1},
        // No default (512): the driver's value is read again, nothing is written, the pending
        // edit is dropped.
        SResetCase{"NoDefaultRereadsTheValue", kBehaviourApply, std::nullopt, kNoErr, kNoErr, 5, 0,
                   0},
        SResetCase{"UnsupportedDefaultRereadsTheValue", kBehaviourLive, 3, kErrNotSupported, kNoErr,
                   7, 0, 0},
        SResetCase{"OtherFailuresArePassedUp", kBehaviourApply, 3, kErrGeneric, kErrGeneric, 7, 0,
                   1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriverDataTest, AFailedFirstReadLeavesTheItemUnreadAndTheOutputUntouched)
{
    // With the first Get scripted to fail, no value ever reaches the item.
    mDriver.ScriptResult(KeyOf(100), kCmdGet, kErrNotFound);
    auto item = MakeItem(kBehaviourLive);
    std::uint16_t out = 0xBEEF;
    EXPECT_EQ(item->GetValue(&out), kErrNotFound);
    EXPECT_EQ(out, 0xBEEF);
    EXPECT_FALSE(item->IsInitialized());
    const std::uint16_t seven = 7;
    // ChangeValue needs the current value to compare against, so it fails with the read error and
    // sends no Set.
    EXPECT_EQ(item->ChangeValue(&seven), kErrNotFound);
    EXPECT_TRUE(Sets().empty());

    mDriver.ScriptResult(KeyOf(100), kCmdGet, kNoErr);
    mDriver.SetValueOf(KeyOf(100), std::uint16_t{4});
    // Because the item stayed unread, this call issues a fresh Get and picks up 4.
    EXPECT_EQ(item->GetValue(&out), kNoErr) << "the next operation reads again";
    EXPECT_EQ(out, 4);
}

TEST_F(DriverDataTest, AFailedPollShowsInGetValueWithTheLastKnownValue)
{
    auto item = ShortItem(kBehaviourLive, 5);
    std::int8_t changed = 0;
    ASSERT_EQ(item->CheckForUpdate(changed, &mViewers[0]), kNoErr);
    mDriver.ScriptResult(KeyOf(100), kCmdGet, kErrGeneric);
    // A failed poll passes up the driver's error and reports no change.
    EXPECT_EQ(item->CheckForUpdate(changed, &mViewers[0]), kErrGeneric);
    EXPECT_EQ(changed, 0);
    std::uint16_t out = 0;
    // GetValue keeps returning the poll's error until a read succeeds, yet it still fills the
    // buffer with the last value read (5).
    EXPECT_EQ(item->GetValue(&out), kErrGeneric);
    EXPECT_EQ(out, 5);

    // Back again, unchanged: the recovered value is shown to the viewer anew.
    mDriver.ScriptResult(KeyOf(100), kCmdGet, kNoErr);
    EXPECT_EQ(item->CheckForUpdate(changed, &mViewers[0]), kNoErr);
    // After the error the viewer is treated as not having seen the value, so the unchanged 5 is
    // reported once more.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(item->GetValue(&out), kNoErr);
}

TEST_F(DriverDataTest, AValueOfTheWrongSizeFromTheDriverIsNoValue)
{
    const struct
    {
        const char* name;
        Bytes stored;
    } rows[] = {{"short", {7}}, {"empty", {}}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        mDriver.SetValue(KeyOf(100), row.stored);
        auto item = MakeItem(kBehaviourLive);
        std::uint16_t out = 0xBEEF;
        // The read fails with kErrGeneric, the buffer keeps its sentinel, and the item stays
        // unread.
        EXPECT_EQ(item->GetValue(&out), kErrGeneric);
        EXPECT_EQ(out, 0xBEEF);
        EXPECT_FALSE(item->IsInitialized());
    }
    // A longer stored value gives the requested bytes only.
    mDriver.SetValue(KeyOf(100), {1, 2, 3, 4, 5, 6, 7, 8});
    auto item = MakeItem(kBehaviourLive);
    std::array<std::uint8_t, 4> out{0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(item->GetValue(out.data()), kNoErr);
    // Only ValueSize (2) bytes are copied from the 8 the driver holds, so bytes 2 and 3 of the
    // buffer keep 0xEE.
    EXPECT_EQ(out, (std::array<std::uint8_t, 4>{1, 2, 0xEE, 0xEE}));
}

TEST_F(DriverDataTest, AFailedWriteCountsAsSentButForceApplySendsAgain)
{
    auto item = ShortItem(kBehaviourApply, 5);
    mDriver.ScriptResult(KeyOf(100), kCmdSet, kErrNotSupported);
    const std::uint16_t seven = 7;
    ASSERT_EQ(item->ChangeValue(&seven), kNoErr);
    // Apply returns the Set's error, but the value still counts as sent.
    EXPECT_EQ(item->Apply(), kErrNotSupported);
    // The second Apply sees nothing pending, so it returns kNoErr and issues no request.
    EXPECT_EQ(item->Apply(), kNoErr);
    EXPECT_EQ(Sets().size(), 1u);
    // ForceApply sends the current value whether or not it is pending, and the scripted failure
    // comes back again.
    EXPECT_EQ(item->ForceApply(), kErrNotSupported);
    EXPECT_EQ(Sets().size(), 2u);

    // The next poll brings back what the driver really holds.
    mDriver.ScriptResult(KeyOf(100), kCmdSet, kNoErr);
    std::int8_t changed = 0;
    // This poll reads the driver, which never took 7, and the item falls back to its 5.
    EXPECT_EQ(item->CheckForUpdate(changed, &mViewers[0]), kNoErr);
    EXPECT_EQ(Current(*item), 5);
}

TEST_F(DriverDataTest, AForceItemSendsOnEveryApply)
{
    mDriver.SetValueOf(KeyOf(100), std::uint16_t{5});
    auto item = MakeItem<CForceDriverData>(kBehaviourApply);
    // A force item reports that it always writes.
    EXPECT_TRUE(item->AlwaysWrites());
    EXPECT_EQ(Current(*item), 5);
    for (int apply = 1; apply <= 3; ++apply)
    {
        // Each Apply sends the unchanged 5: with three applies the Set count goes 1, 2, 3.
        EXPECT_EQ(item->Apply(), kNoErr);
        EXPECT_EQ(Sets().size(), static_cast<std::size_t>(apply));
    }
    EXPECT_EQ(SetValue(2), 5);
}

TEST_F(DriverDataTest, AnItemWithoutItsInitRefusesEveryOperation)
{
    CDriverData item(kTypeShort);
    std::uint16_t value = 3;
    std::int8_t changed = 0;
    // An item without Init has no key, so every call that needs the driver returns kErrBadRequest
    // and none reaches it.
    EXPECT_EQ(item.GetValue(&value), kErrBadRequest);
    EXPECT_EQ(item.ChangeValue(&value), kErrBadRequest);
    EXPECT_EQ(item.SetRevert(), kErrBadRequest);
    EXPECT_EQ(item.Reset(), kErrBadRequest);
    EXPECT_EQ(item.ForceApply(), kErrBadRequest);
    EXPECT_EQ(item.CheckForUpdate(changed, nullptr), kErrBadRequest);
    EXPECT_EQ(item.WriteToDriver(true), kErrBadRequest);
    // Revert and Apply are the exceptions: with nothing read or pending they return kNoErr.
    EXPECT_EQ(item.Revert(), kNoErr);
    EXPECT_EQ(item.Apply(), kNoErr);
    EXPECT_EQ(item.Init(KeyOf(100), static_cast<EBehaviourType>(3)), kErrNoMemory)
        << "an unknown behaviour";
    // A failed Init leaves the item as refused as before.
    EXPECT_EQ(item.GetValue(&value), kErrBadRequest);
    EXPECT_TRUE(mDriver.Requests().empty());
}

TEST_F(DriverDataTest, MissingBuffersAreRefused)
{
    auto item = ShortItem(kBehaviourLive, 5);
    // Null buffers are refused before any comparison or write.
    EXPECT_EQ(item->GetValue(nullptr), kErrMissingPointer);
    EXPECT_EQ(item->ChangeValue(nullptr), kErrMissingPointer);
    EXPECT_TRUE(Sets().empty());
}

TEST(DriverDataNoDriverTest, WithoutADriverEveryReadFails)
{
    // Everything in this test is a local, so no recording driver is serving.
    StDriverTestEnvironment environment; // an empty port directory: nobody serves
    CDataKey key;
    key.AddKey(2, 0).AddKey(100, 0);
    CDriverData item(kTypeShort);
    ASSERT_EQ(item.Init(key, kBehaviourLive), kNoErr);
    std::uint16_t out = 0xBEEF;
    EXPECT_EQ(item.GetValue(&out), kErrNoDriverInterface);
    EXPECT_EQ(out, 0xBEEF);
    std::int8_t changed = 0;
    // The address of out here only names a viewer, and a poll fails the same way as a read.
    EXPECT_EQ(item.CheckForUpdate(changed, &out), kErrNoDriverInterface);
    // Apply has nothing read or pending, so it needs no driver and returns kNoErr.
    EXPECT_EQ(item.Apply(), kNoErr);
}

class DriverDataStringTest : public DriverDataTest
{
protected:
    /// A string item whose driver value is initial, already read.
    std::unique_ptr<CDriverData> StringItem(EDataType type, const Bytes& initial)
    {
        // The driver's value is padded with zeros to the full 256 bytes, and the first read needs
        // a 256-byte buffer to match.
        Bytes value(256, 0);
        std::copy(initial.begin(), initial.end(), value.begin());
        mDriver.SetValue(KeyOf(120), value);
        auto item = MakeItem(kBehaviourLive, type, 120);
        Bytes out(256);
        EXPECT_EQ(item->GetValue(out.data()), kNoErr);
        mDriver.ClearRequests();
        return item;
    }
};

TEST_F(DriverDataStringTest, AFlatStringIsComparedUpToItsNul)
{
    // The driver holds "XYZ" after the NUL. The caller's buffer below holds 0x55 bytes there, and
    // the two still compare equal because only the bytes up to the NUL count.
    auto item = StringItem(kTypeFlatString, {'a', 'b', 'c', 0, 'X', 'Y', 'Z'});
    Bytes same(256, 0x55);
    std::memcpy(same.data(), "abc", 4);
    EXPECT_EQ(item->ChangeValue(same.data()), kNoErr);
    EXPECT_TRUE(Sets().empty());

    // A caller's text may be far shorter than 256 bytes; it is read up to its NUL only, and what
    // follows the NUL reaches the driver as zeros.
    const char shortText[] = "abd";
    EXPECT_EQ(item->ChangeValue(shortText), kNoErr);
    ASSERT_EQ(Sets().size(), 1u);
    Bytes expected(256, 0);
    std::memcpy(expected.data(), "abd", 3);
    // The Set carries all 256 bytes, "abd" followed by zeros, whatever lay past the caller's NUL.
    EXPECT_EQ(Sets()[0].value, expected);
}

TEST_F(DriverDataStringTest, AFlatStringAlwaysEndsInNul)
{
    auto item = StringItem(kTypeFlatString, {'a'});
    const Bytes unterminated(256, 'q');
    EXPECT_EQ(item->ChangeValue(unterminated.data()), kNoErr);
    ASSERT_EQ(Sets().size(), 1u);
    EXPECT_EQ(Sets()[0].value.size(), 256u);
    // A caller's 256 bytes with no NUL keep byte 254 but get a NUL forced into byte 255 before
    // sending.
    EXPECT_EQ(Sets()[0].value[254], 'q');
    EXPECT_EQ(Sets()[0].value[255], 0);
}

TEST_F(DriverDataStringTest, AMetaStringIsComparedOverItsUsedLength)
{
    SMetaChar initial[kMetaStringLength] = {};
    CharStringIntoMetaString("ab", initial);
    // A 'z' placed after the terminator sits in the driver's value but not in the string.
    initial[5] = MakeMetaChar('z'); // after the terminator: no part of the string
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(initial);
    auto item = StringItem(kTypeMetaString, Bytes(bytes, bytes + sizeof initial));

    SMetaChar same[kMetaStringLength] = {};
    CharStringIntoMetaString("ab", same);
    // Compared up to the terminator, "ab" matches even though the stored bytes past it differ, so
    // nothing is sent.
    EXPECT_EQ(item->ChangeValue(same), kNoErr);
    EXPECT_TRUE(Sets().empty());

    // A full string of 64 has no terminator: it is compared and sent within its 256 bytes.
    SMetaChar full[kMetaStringLength];
    for (SMetaChar& meta : full)
        meta = MakeMetaChar('k', 40, kModCommand);
    EXPECT_EQ(item->ChangeValue(full), kNoErr);
    // The second identical full string compares equal over all 256 bytes, so only one Set is
    // recorded.
    EXPECT_EQ(item->ChangeValue(full), kNoErr);
    ASSERT_EQ(Sets().size(), 1u);
    EXPECT_EQ(Sets()[0].value.size(), 256u);
    // The whole 64-entry array fills the 256 bytes exactly and is sent unchanged.
    EXPECT_EQ(std::memcmp(Sets()[0].value.data(), full, sizeof full), 0);
}
} // namespace
