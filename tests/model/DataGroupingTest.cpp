// Data groupings: the item map, building items, and applying and resetting through a grouping.
#include "model/CDataGrouping.h"
#include "tests/support/CRecordingDriver.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "values/CClickThresholdData.h"
#include "values/CDriverData.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace
{
// Item numbers are plain 32-bit values that Item casts to EDriverDataItem, so the tests can use
// both the numbers the CTestGrouping switch handles and ones it does not, such as 0 and 999.
enum : std::uint32_t
{
    kItemLive = 1,       ///< parameter 100, 2 bytes, live
    kItemApply = 2,      ///< parameter 101, 2 bytes, apply, always written
    kItemBroken = 3,     ///< a build that fails: an unknown behaviour
    kItemSelected = 4,   ///< parameter 102 with selector 3
    kItemThreshold = 5,  ///< parameter 47, 2 bytes, live
    kItemRange = 6,      ///< parameter 48, 16 bytes, live
    kItemClickLevel = 7, ///< derived from items 5 and 6
    kItemContainer = 8,  ///< (18, 0) then parameter 9
};

// The cast does no range check, so any number reaches GetDriverDataItem, and unknown numbers are
// left to its default case.
EDriverDataItem Item(std::uint32_t number)
{
    return static_cast<EDriverDataItem>(number);
}

/// A grouping in the pattern every grouping follows, with one fixed child of the same kind.
class CTestGrouping : public CDataGrouping
{
public:
    // When withChild is false the grouping is a leaf. GetSubordinate answers nullptr and
    // GetNumberSubordinate answers 0, so the child that GetSubordinate builds does not build a
    // child of its own in turn.
    explicit CTestGrouping(bool withChild = true) : mWithChild(withChild) {}

    // The method looks in the map first and returns the stored pointer on a hit. Only on a miss
    // does it build. A build that fails or yields null returns an error and enters nothing, so the
    // next request tries again. On success the map takes ownership through EnterDriverDataItem.
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override
    {
        out = GetDriverDataItemFromMap(item);
        if (out != nullptr)
            return kNoErr;
        // The build is counted before the switch, so numbers that fall to default and builds that
        // fail are counted too; the test expecting six builds relies on this.
        ++mBuilds;
        OSErr16 err = kNoErr;
        switch (item)
        {
        case kItemLive:
            err = BuildDDObject(out, Key(), 100, kTypeShort, kBehaviourLive);
            break;
        case kItemApply:
            err = BuildForceDDObject(out, Key(), 101, kTypeShort, kBehaviourApply);
            break;
        case kItemBroken:
            // The test expects this build to return kErrNoMemory and to leave out as null.
            err = BuildDDObject(out, Key(), 99, kTypeShort, static_cast<EBehaviourType>(7));
            break;
        case kItemSelected:
            // The trailing 3 is the selector. The path test expects it as the second half of the
            // last segment, "2.0/102.3", with a 4-byte value for kTypeLong.
            err = BuildDDObject(out, Key(), 102, kTypeLong, kBehaviourLive, 3);
            break;
        case kItemThreshold:
            err = BuildDDObject(out, Key(), 47, kTypeShort, kBehaviourLive);
            break;
        case kItemRange:
            err = BuildDDObject(out, Key(), 48, kTypeRect, kBehaviourLive);
            break;
        // The two source items are fetched through this same method, so they enter the map as
        // items of their own, and the test sees three items afterwards. If either fetch or Init
        // fails, the method returns at once and out stays null. The unique_ptr frees the
        // unfinished level.
        case kItemClickLevel:
        {
            CDriverData* threshold = nullptr;
            CDriverData* range = nullptr;
            if ((err = GetDriverDataItem(Item(kItemThreshold), threshold)) != kNoErr ||
                (err = GetDriverDataItem(Item(kItemRange), range)) != kNoErr)
                return err;
            auto level = std::make_unique<CClickThresholdDataOrvel>();
            if ((err = level->Init(threshold, range)) != kNoErr)
                return err;
            // Ownership passes from the unique_ptr to out here, and back to a unique_ptr when the
            // item is entered in the map below, so the object has exactly one owner at each step.
            out = level.release();
            break;
        }
        case kItemContainer:
        {
            // The grouping's key is copied and (18, 0) is appended, so under key 2.0 the item's
            // path becomes "2.0/18.0/9.0".
            CDataKey key(Key());
            key.AddKey(18, 0);
            err = BuildDDObject(out, key, 9, kTypeByte, kBehaviourLive);
            break;
        }
        // Unknown numbers leave err as kNoErr and out as null, and the null check below turns that
        // into kErrBadRequest.
        default:
            break;
        }
        if (err != kNoErr)
            return err;
        if (out == nullptr)
            return kErrBadRequest;
        EnterDriverDataItem(item, std::unique_ptr<CDriverData>(out));
        return kNoErr;
    }

    // Only index 0 of kSubPrimary exists, and only when mWithChild is set. The child is built on
    // first request with the parent's key plus (3, 0), then cached in mpChild, so later calls
    // return the same pointer. A failed Init returns nullptr and leaves mpChild empty, so the next
    // call tries again.
    CDataGrouping* GetSubordinate(std::uint32_t index, ESubordinateContainer container) override
    {
        if (!mWithChild || container != kSubPrimary || index != 0)
            return nullptr;
        if (!mpChild)
        {
            auto child = std::make_unique<CTestGrouping>(false);
            CDataKey key(Key());
            key.AddKey(3, 0);
            if (child->Init(key) != kNoErr)
                return nullptr;
            mpChild = std::move(child);
        }
        return mpChild.get();
    }
    std::uint32_t GetNumberSubordinate(ESubordinateContainer container) override
    {
        return mWithChild && container == kSubPrimary ? 1 : 0;
    }

    // Apply goes through ApplyDriverDataItem, which the tests show does nothing for items not yet
    // built. It reaches the child through GetSubordinate, which builds the child if it is missing.
    // The result is kNoErr whatever the calls return.
    OSErr16 Apply() override
    {
        ApplyDriverDataItem(Item(kItemLive));
        ApplyDriverDataItem(Item(kItemApply));
        if (CDataGrouping* child = GetSubordinate(0, kSubPrimary))
            child->Apply();
        return kNoErr;
    }
    // mResets lets the test see that the child was reached. Unlike Apply, this goes to the child
    // through the base's ResetSubordinate, and only when mWithChild is set. The item results are
    // ignored.
    OSErr16 Reset() override
    {
        ++mResets;
        ResetDriverDataItem(Item(kItemLive));
        ResetDriverDataItem(Item(kItemApply));
        if (mWithChild)
            ResetSubordinate(0, kSubPrimary);
        return kNoErr;
    }

    int Builds() const { return mBuilds; }
    int Resets() const { return mResets; }
    CTestGrouping* Child() const { return mpChild.get(); }

private:
    bool mWithChild;
    // Counts the misses in GetDriverDataItem, including unknown and failed builds.
    int mBuilds = 0;
    int mResets = 0;
    // Null until GetSubordinate first builds a child whose Init succeeds; it then owns that child
    // for the grouping's lifetime.
    std::unique_ptr<CTestGrouping> mpChild;
};

/// The bare base, to see what it answers on its own.
class CBareGrouping : public CDataGrouping
{
public:
    // Every item request fails, so the test sees only what the base class answers for subordinates
    // when nothing is overridden.
    OSErr16 GetDriverDataItem(EDriverDataItem, CDriverData*& out) override
    {
        out = nullptr;
        return kErrBadRequest;
    }
    OSErr16 Apply() override { return kNoErr; }
    OSErr16 Reset() override { return kNoErr; }
};

class DataGroupingTest : public ::testing::Test
{
protected:
    // The driver must be serving before Init. Init uses key 2.0, so every path these tests expect
    // starts with "2.0".
    void SetUp() override
    {
        ASSERT_TRUE(mDriver.IsServing()) << mDriver.Error();
        CDataKey tablet;
        tablet.AddKey(2, 0);
        ASSERT_EQ(mGrouping.Init(tablet), kNoErr);
    }
    // Builds full driver keys under the same 2.0 prefix; for example, KeyOf({3, 100}) gives
    // 2.0/3.0/100.0, which is item 1 of the child.
    static CDataKey KeyOf(std::initializer_list<std::uint16_t> parameters)
    {
        CDataKey key;
        key.AddKey(2, 0);
        for (std::uint16_t parameter : parameters)
            key.AddKey(parameter, 0);
        return key;
    }

    // Members are constructed in declaration order. The environment therefore exists before the
    // driver reads its port directory, and both exist before the grouping.
    StDriverTestEnvironment mEnvironment;
    CRecordingDriver mDriver{mEnvironment.PortDirectory()};
    CTestGrouping mGrouping;
};

// The first request builds and enters the item. The second request returns the same pointer
// without another build, and building sends nothing to the driver.
TEST_F(DataGroupingTest, AnItemIsMadeOnceAndKept)
{
    CDriverData* first = nullptr;
    CDriverData* second = nullptr;
    EXPECT_EQ(mGrouping.GetDriverDataItemFromMap(Item(kItemLive)), nullptr);
    ASSERT_EQ(mGrouping.GetDriverDataItem(Item(kItemLive), first), kNoErr);
    ASSERT_EQ(mGrouping.GetDriverDataItem(Item(kItemLive), second), kNoErr);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(mGrouping.GetDriverDataItemFromMap(Item(kItemLive)), first);
    EXPECT_EQ(mGrouping.Builds(), 1);
    EXPECT_EQ(mGrouping.DriverDataItemCount(), 1u);
    EXPECT_TRUE(mDriver.Requests().empty()) << "making an item reads nothing";
}

TEST_F(DataGroupingTest, UnknownAndFailedItemsLeaveTheMapAsItWas)
{
    const struct
    {
        std::uint32_t number;
        OSErr16 expected;
    } rows[] = {{0, kErrBadRequest}, {999, kErrBadRequest}, {kItemBroken, kErrNoMemory}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.number);
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            // out starts non-null so the test can see that a failing request writes nullptr back
            // and does not leave out as it was. Three rows of two attempts each give the six
            // builds counted below.
            CDriverData* out = reinterpret_cast<CDriverData*>(&mGrouping);
            EXPECT_EQ(mGrouping.GetDriverDataItem(Item(row.number), out), row.expected);
            EXPECT_EQ(out, nullptr);
        }
        EXPECT_EQ(mGrouping.GetDriverDataItemFromMap(Item(row.number)), nullptr);
    }
    EXPECT_EQ(mGrouping.DriverDataItemCount(), 0u);
    EXPECT_EQ(mGrouping.Builds(), 6) << "every request tries again";
}

TEST_F(DataGroupingTest, BuiltItemsSitAtTheGroupingsKeyPlusTheirSegment)
{
    const struct
    {
        std::uint32_t number;
        const char* path;
        std::uint32_t size;
        bool alwaysWrites;
    } rows[] = {
        {kItemLive, "2.0/100.0", 2, false},
        {kItemApply, "2.0/101.0", 2, true},
        {kItemSelected, "2.0/102.3", 4, false},
        {kItemContainer, "2.0/18.0/9.0", 1, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.path);
        CDriverData* item = nullptr;
        // Reading the value once shows the path and size each item uses at the driver. The request
        // list is cleared first, so only that one get is compared.
        ASSERT_EQ(mGrouping.GetDriverDataItem(Item(row.number), item), kNoErr);
        EXPECT_EQ(item->ValueSize(), row.size);
        EXPECT_EQ(item->AlwaysWrites(), row.alwaysWrites);
        std::uint32_t value = 0;
        mDriver.ClearRequests();
        ASSERT_EQ(item->GetValue(&value), kNoErr);
        const auto gets = mDriver.Requests(kCmdGet);
        ASSERT_EQ(gets.size(), 1u);
        EXPECT_EQ(gets[0].path, row.path);
        EXPECT_EQ(gets[0].size, row.size);
    }
    EXPECT_EQ(CRecordingDriver::PathText(mGrouping.Key()), "2.0") << "the owner's key is kept";
}

TEST_F(DataGroupingTest, ADerivedItemIsBuiltFromItemsOfTheSameGrouping)
{
    // The range at parameter 48 is set before the build. 61 is the value CClickThresholdDataOrvel
    // writes to parameter 47 for level 3 over that range, and a count of three shows both sources
    // were entered next to the derived item.
    mDriver.SetValueOf(KeyOf({48}), std::array<std::int32_t, 4>{0, 1023, 0, 0});
    CDriverData* level = nullptr;
    ASSERT_EQ(mGrouping.GetDriverDataItem(Item(kItemClickLevel), level), kNoErr);
    EXPECT_EQ(mGrouping.DriverDataItemCount(), 3u);
    const std::uint16_t three = 3;
    EXPECT_EQ(level->ChangeValue(&three), kNoErr);
    EXPECT_EQ(mDriver.ValueOf<std::uint16_t>(KeyOf({47})), 61);
}

TEST_F(DataGroupingTest, ApplyTouchesOnlyItemsAlreadyMade)
{
    // Applying an item that was never built, whether known or unknown, returns kNoErr, builds
    // nothing and sends nothing.
    EXPECT_EQ(mGrouping.ApplyDriverDataItem(Item(kItemApply)), kNoErr);
    EXPECT_EQ(mGrouping.ApplyDriverDataItem(Item(999)), kNoErr);
    EXPECT_EQ(mGrouping.Apply(), kNoErr);
    EXPECT_EQ(mGrouping.DriverDataItemCount(), 0u);
    EXPECT_TRUE(mDriver.Requests().empty());

    CDriverData* item = nullptr;
    ASSERT_EQ(mGrouping.GetDriverDataItem(Item(kItemApply), item), kNoErr);
    const std::uint16_t seven = 7;
    // ChangeValue on an apply item sends no set. The write happens only when Apply runs.
    ASSERT_EQ(item->ChangeValue(&seven), kNoErr);
    EXPECT_TRUE(mDriver.Requests(kCmdSet).empty());
    EXPECT_EQ(mGrouping.Apply(), kNoErr);
    EXPECT_EQ(mDriver.ValueOf<std::uint16_t>(KeyOf({101})), 7);
}

// value is what the driver holds at parameter 100, driverDefault is the default it reports (if
// any), and sets is the number of set requests expected.
struct SResetItemCase
{
    const char* name;
    std::uint16_t value;
    std::optional<std::uint16_t> driverDefault;
    std::size_t sets;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const SResetItemCase& row, std::ostream* out)
{
    *out << row.name;
}

class DataGroupingResetTest : public DataGroupingTest,
                              public ::testing::WithParamInterface<SResetItemCase>
{
};

// The reset builds item 1 when it is missing, reads the value, then reads the default, and writes
// only when a default exists and differs. A value of 5 with default 3 gives one set. A value of 3
// with default 3 gives none, and so does having no default.
TEST_P(DataGroupingResetTest, ResetMakesTheItemAndWritesADifferentDefault)
{
    const SResetItemCase& row = GetParam();
    mDriver.SetValueOf(KeyOf({100}), row.value);
    if (row.driverDefault)
        mDriver.SetDefaultOf(KeyOf({100}), *row.driverDefault);

    EXPECT_EQ(mGrouping.ResetDriverDataItem(Item(kItemLive)), kNoErr);
    ASSERT_NE(mGrouping.GetDriverDataItemFromMap(Item(kItemLive)), nullptr);
    const auto requests = mDriver.Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].command, kCmdGet);
    EXPECT_EQ(requests[1].command, kCmdGetDefault);
    EXPECT_EQ(mDriver.Requests(kCmdSet).size(), row.sets);
    if (row.sets != 0)
    {
        EXPECT_EQ(mDriver.ValueOf<std::uint16_t>(KeyOf({100})), *row.driverDefault);
    }
}

// The lambda names each instance after the case's name field.
INSTANTIATE_TEST_SUITE_P(Cases, DataGroupingResetTest,
                         ::testing::Values(SResetItemCase{"DefaultDiffers", 5, 3, 1},
                                           SResetItemCase{"AtItsDefault", 3, 3, 0},
                                           SResetItemCase{"NoDefault", 5, std::nullopt, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Reset and force apply pass on the build error for an unknown or failing item and send nothing to
// the driver.
TEST_F(DataGroupingTest, ResetOfAnUnknownItemGivesTheFailure)
{
    EXPECT_EQ(mGrouping.ResetDriverDataItem(Item(999)), kErrBadRequest);
    EXPECT_EQ(mGrouping.ForceApplyDriverDataItem(Item(999)), kErrBadRequest);
    EXPECT_EQ(mGrouping.ResetDriverDataItem(Item(kItemBroken)), kErrNoMemory);
    EXPECT_TRUE(mDriver.Requests().empty());
}

TEST_F(DataGroupingTest, ForceApplyWritesAnUnchangedItem)
{
    // Force apply builds item 1 and writes it even though its value was never changed.
    EXPECT_EQ(mGrouping.ForceApplyDriverDataItem(Item(kItemLive)), kNoErr);
    const auto sets = mDriver.Requests(kCmdSet);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].path, "2.0/100.0");
}

TEST_F(DataGroupingTest, ResetReachesTheSubordinates)
{
    // Index 1 and a container other than kSubPrimary give kErrNoSuchObject. Index 0 builds the
    // child and calls its Reset once.
    EXPECT_EQ(mGrouping.ResetSubordinate(1, kSubPrimary), kErrNoSuchObject);
    EXPECT_EQ(mGrouping.ResetSubordinate(0, kSubMappings), kErrNoSuchObject);
    EXPECT_EQ(mGrouping.ResetSubordinate(0, kSubPrimary), kNoErr);
    ASSERT_NE(mGrouping.Child(), nullptr);
    EXPECT_EQ(mGrouping.Child()->Resets(), 1);
    EXPECT_EQ(mGrouping.GetSubordinate(0, kSubPrimary), mGrouping.Child()) << "cached";

    // The parent's Reset reaches the child's item 1 at 2.0/3.0/100.0 and writes the default 4
    // there.
    mDriver.SetDefaultOf(KeyOf({3, 100}), std::uint16_t{4});
    EXPECT_EQ(mGrouping.Reset(), kNoErr);
    EXPECT_EQ(mDriver.ValueOf<std::uint16_t>(KeyOf({3, 100})), 4) << "the child's item reset";
}

TEST_F(DataGroupingTest, TheBaseHasNoChildrenAndDeletesNothing)
{
    CBareGrouping bare;
    EXPECT_EQ(bare.Init(bare.Key()), kNoErr) << "given its own key";
    // For each of the four containers, the base answers nullptr, zero, kErrNotSupported for delete
    // and kErrNoSuchObject for reset.
    for (const auto container : {kSubPrimary, kSubExtras, kSubMappings, kSubApplications})
    {
        SCOPED_TRACE(container);
        EXPECT_EQ(bare.GetSubordinate(0, container), nullptr);
        EXPECT_EQ(bare.GetNumberSubordinate(container), 0u);
        EXPECT_EQ(bare.DeleteSubordinate(0, container), kErrNotSupported);
        EXPECT_EQ(bare.ResetSubordinate(0, container), kErrNoSuchObject);
    }
    EXPECT_EQ(bare.DeleteAllSubordinates(), kErrNotSupported);
}
} // namespace
