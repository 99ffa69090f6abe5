// The driver root over the recording driver: start-up, versions, the tablet and application
// lists as the driver's counts move, the current tablet, and the application identifiers.
#include "model/CAppObject.h"
#include "model/CDriverObject.h"
#include "model/CTabletObject.h"
#include "tests/support/CRecordingDriver.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "tests/support/StEnvironmentVariable.h"
#include "values/CDriverData.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace
{

// Returns a fixed 256-byte buffer filled with zeros, with the text copied to the front. The text
// must be under 256 bytes to stay zero-terminated.
std::vector<std::uint8_t> FlatString(const std::string& text)
{
    std::vector<std::uint8_t> bytes(256, 0);
    std::memcpy(bytes.data(), text.data(), text.size());
    return bytes;
}

/// The sum of a text's bytes taken as signed, the driver's first proposal of an identifier.
std::uint32_t ByteSum(const std::string& text)
{
    std::uint32_t sum = 0;
    for (const char c : text)
        sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(c)));
    return sum;
}

struct SApplication
{
    std::uint32_t identifier;
    std::string name;
    std::string longName;
};

class DriverRootTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mDriver.IsServing()) << mDriver.Error(); }

    // Writes the attached count to 251.2 and the used count to 28.2. Each used index is marked
    // present with 1 at 2.i/172.0 only if nothing is stored there yet, so a presence the test has
    // set to 0 survives later calls.
    void SetTablets(std::uint16_t attached, std::uint16_t used)
    {
        mDriver.SetValueOf(CRecordingDriver::KeyOf("251.2"), attached);
        mDriver.SetValueOf(CRecordingDriver::KeyOf("28.2"), used);
        for (std::uint16_t index = 0; index < used; ++index)
            if (mDriver.Value(TabletPresence(index)).empty())
                mDriver.SetValueOf(TabletPresence(index), std::uint8_t{1});
    }
    static CDataKey TabletPresence(std::uint16_t index)
    {
        return CRecordingDriver::KeyOf("2." + std::to_string(index) + "/172.0");
    }
    // The same count goes to both 18.0/251.0 and 18.0/28.0, then each entry's three values follow.
    // Entries past a smaller count are not removed from the driver.
    void SetApplications(const std::vector<SApplication>& applications)
    {
        const auto count = static_cast<std::uint16_t>(applications.size());
        mDriver.SetValueOf(CRecordingDriver::KeyOf("18.0/251.0"), count);
        mDriver.SetValueOf(CRecordingDriver::KeyOf("18.0/28.0"), count);
        for (std::size_t i = 0; i < applications.size(); ++i)
        {
            const std::string app = "18.0/9." + std::to_string(i);
            mDriver.SetValueOf(CRecordingDriver::KeyOf(app + "/116.0"), applications[i].identifier);
            mDriver.SetValue(CRecordingDriver::KeyOf(app + "/117.0"),
                             FlatString(applications[i].name));
            mDriver.SetValue(CRecordingDriver::KeyOf(app + "/118.0"),
                             FlatString(applications[i].longName));
        }
    }
    // Lists the driver indexes of the held tablets in held order, so a dropped tablet shows as a
    // gap.
    std::vector<std::uint16_t> HeldIndexes() const
    {
        std::vector<std::uint16_t> indexes;
        for (std::size_t i = 0; i < mRoot->HeldTabletCount(); ++i)
            indexes.push_back(mRoot->HeldTablet(i)->DriverIndex());
        return indexes;
    }
    // The value read is a position in the held list, not a driver index, or kNoTablet when nothing
    // is held.
    std::uint16_t SelectedTablet()
    {
        CDriverData* item = nullptr;
        EXPECT_EQ(mRoot->GetDriverDataItem(kItemSelectedRow, item), kNoErr);
        std::uint16_t position = 0;
        EXPECT_EQ(item->GetValue(&position), kNoErr);
        return position;
    }

    StDriverTestEnvironment mEnvironment;
    /// The string manager reads the pane bundle of the build tree.
    StEnvironmentVariable mBundlePath{"PENVIA_BUNDLE_PATH", PENVIA_BINARY_DIR};
    CRecordingDriver mDriver;
    // mRoot is destroyed first because it is declared last, so its teardown requests still reach a
    // live driver. Most tests never call Init on it.
    std::unique_ptr<CDriverObject> mRoot = std::make_unique<CDriverObject>();
};

// Per the rows: with the same major, driver 5.2.0 passes against pane 5.1.7 and 5.1.6 fails.
// Driver 5.1.8 passes against pane 6.1.7 because the fourth and fifth fields do not count. Driver
// 6.0.3 fails against pane 5.9.0, and any pairing with a major of 4 or 7 fails.
TEST(DriverRootVersions, OnlyMinorAndBugFixAreComparedWithinTheKnownMajors)
{
    struct SRow
    {
        FileVersion driver;
        FileVersion pane;
        OSErr16 result;
    };
    const SRow rows[] = {
        {{6, 0, 3}, {5, 9, 0}, kErrVersionMismatch}, {{5, 2, 0}, {5, 1, 7}, kNoErr},
        {{5, 1, 6}, {5, 1, 7}, kErrVersionMismatch}, {{5, 1, 7}, {5, 1, 7}, kNoErr},
        {{5, 1, 8, 0, 3}, {6, 1, 7, 2, 9}, kNoErr},  {{4, 9, 9}, {5, 0, 0}, kErrVersionMismatch},
        {{7, 0, 0}, {6, 0, 0}, kErrVersionMismatch}, {{6, 3, 0}, {4, 0, 0}, kErrVersionMismatch},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.driver.major) + "." + std::to_string(row.driver.minor) +
                     "." + std::to_string(row.driver.bugFix) + " with pane " +
                     std::to_string(row.pane.major) + "." + std::to_string(row.pane.minor) + "." +
                     std::to_string(row.pane.bugFix));
        EXPECT_EQ(CDriverObject::CheckVersions(row.driver, row.pane), row.result);
    }
}

// Version 6.3.0 lets the check pass. Start-up reads 102.0, sets 193.0 to 1, reads the version at
// 219.0 and then loads the applications. Destroying the root reads 102.0 again and sets 193.0 to
// 0.
TEST_F(DriverRootTest, StartUpTellsTheDriverItRunsChecksVersionsAndReadsTheApplications)
{
    const FileVersion driver{6, 3, 0, FileVersion::kStageRelease, 0};
    mDriver.SetValueOf(CRecordingDriver::KeyOf("219.0"), driver);
    SetApplications({{1150, "GIMP", "org.gimp.GIMP"}});
    EXPECT_EQ(mRoot->Init(CDataKey()), kNoErr);
    const auto requests = mDriver.Requests();
    ASSERT_GE(requests.size(), 5u);
    EXPECT_EQ(requests[0].command, kCmdGet);
    EXPECT_EQ(requests[0].path, "102.0");
    EXPECT_EQ(requests[1].command, kCmdSet);
    EXPECT_EQ(requests[1].path, "193.0");
    EXPECT_EQ(requests[1].value, std::vector<std::uint8_t>{1});
    EXPECT_EQ(requests[2].path, "219.0");
    EXPECT_EQ(mRoot->HeldApplicationCount(), 1u);

    mDriver.ClearRequests();
    mRoot.reset();
    const auto teardown = mDriver.Requests();
    ASSERT_EQ(teardown.size(), 2u);
    EXPECT_EQ(teardown[0].path, "102.0");
    EXPECT_EQ(teardown[1].path, "193.0");
    EXPECT_EQ(teardown[1].value, std::vector<std::uint8_t>{0});
}

// Each row makes start-up fail in a different way, yet the destructor still sends exactly one set,
// 193.0 to 0. A kErrNotFound from the version read becomes kErrVersionMismatch, while the other
// failures are passed on unchanged.
TEST_F(DriverRootTest, AFailedStartUpStillTellsTheDriverThePaneStopped)
{
    struct SRow
    {
        const char* name;
        FileVersion driver;
        OSErr16 runningResult;
        OSErr16 versionResult;
        OSErr16 expected;
    };
    const SRow rows[] = {
        {"driver too old", {4, 0, 0}, kNoErr, kNoErr, kErrVersionMismatch},
        {"driver major 7", {7, 0, 0}, kNoErr, kNoErr, kErrVersionMismatch},
        {"running flag refused", {6, 3, 0}, kErrGeneric, kNoErr, kErrGeneric},
        {"version not known", {6, 3, 0}, kNoErr, kErrNotFound, kErrVersionMismatch},
        {"no reply to the version", {6, 3, 0}, kNoErr, kErrGeneric, kErrGeneric},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        mDriver.SetValueOf(CRecordingDriver::KeyOf("219.0"), row.driver);
        mDriver.ScriptResult(CRecordingDriver::KeyOf("193.0"), kCmdSet, row.runningResult);
        mDriver.ScriptResult(CRecordingDriver::KeyOf("219.0"), kCmdGet, row.versionResult);
        auto root = std::make_unique<CDriverObject>();
        EXPECT_EQ(root->Init(CDataKey()), row.expected);
        mDriver.ClearRequests();
        // The script for 193.0 is set back to kNoErr before teardown, and 219.0 after it, so each
        // row starts from its own failure only.
        mDriver.ScriptResult(CRecordingDriver::KeyOf("193.0"), kCmdSet, kNoErr);
        root.reset();
        const auto writes = mDriver.Requests(kCmdSet);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].path, "193.0");
        EXPECT_EQ(writes[0].value, std::vector<std::uint8_t>{0});
        mDriver.ScriptResult(CRecordingDriver::KeyOf("219.0"), kCmdGet, kNoErr);
    }
}

TEST_F(DriverRootTest, TabletsKeepTheirDriverIndexAndADroppedOneLeavesAGap)
{
    // Driver indexes 0 to 2 are used with 1 absent, so the held list is {0, 2}, and the tablet at
    // position 1 keeps its driver key 2.2.
    SetTablets(2, 3);
    mDriver.SetValueOf(TabletPresence(1), std::uint8_t{0});
    EXPECT_EQ(mRoot->GetNumberSubordinate(kSubPrimary), 2u);
    EXPECT_EQ(HeldIndexes(), (std::vector<std::uint16_t>{0, 2}));
    EXPECT_EQ(CRecordingDriver::PathText(mRoot->GetSubordinate(1, kSubPrimary)->Key()), "2.2");

    SetTablets(3, 4);
    // Clearing after SetTablets leaves only the root's own reads: the two counts, and the model at
    // 124.0 of the one new tablet.
    mDriver.ClearRequests();
    EXPECT_EQ(mRoot->GetNumberSubordinate(kSubPrimary), 3u);
    EXPECT_EQ(HeldIndexes(), (std::vector<std::uint16_t>{0, 2, 3}));
    // Only the new tablet was read: its model, once.
    EXPECT_EQ(mDriver.Paths(kCmdGet), (std::vector<std::string>{"251.2", "28.2", "2.3/124.0"}));

    // A failed count leaves the list as it was.
    mDriver.ScriptResult(CRecordingDriver::KeyOf("28.2"), kCmdGet, kErrGeneric);
    // A failed count read returns the error and leaves the held list and its size unchanged.
    EXPECT_EQ(mRoot->UpdateTabletContainerFromDriver(), kErrGeneric);
    EXPECT_EQ(mRoot->GetNumberSubordinate(kSubPrimary), 3u);
    EXPECT_EQ(mRoot->GetSubordinate(3, kSubPrimary), nullptr);
}

TEST_F(DriverRootTest, MoreTabletsHeldThanAttachedButNoneReportedGoneStayHeld)
{
    SetTablets(2, 2);
    ASSERT_EQ(mRoot->GetNumberSubordinate(kSubPrimary), 2u);
    // An attached count below the used count does not drop any tablet. Only a presence of 0
    // removes one.
    SetTablets(1, 2); // the driver has not said which one went
    EXPECT_EQ(mRoot->GetNumberSubordinate(kSubPrimary), 2u);
    mDriver.SetValueOf(TabletPresence(0), std::uint8_t{0});
    EXPECT_EQ(mRoot->GetNumberSubordinate(kSubPrimary), 1u);
    EXPECT_EQ(HeldIndexes(), std::vector<std::uint16_t>{1});
}

TEST_F(DriverRootTest, TheShownTabletIsTheDriversCurrentOne)
{
    SetTablets(0, 0);
    EXPECT_EQ(SelectedTablet(), CDriverObject::kNoTablet);

    struct SRow
    {
        std::uint16_t current;
        std::uint16_t position;
    };
    // Each row builds a fresh root holding {0, 2}. Current tablet 2 maps to position 1 and 0 to
    // position 0, while 1 (absent) and 9 (past the count) both fall back to position 0.
    const SRow rows[] = {{2, 1}, {0, 0}, {1, 0}, {9, 0}};
    for (const SRow& row : rows)
    {
        SCOPED_TRACE("current tablet " + std::to_string(row.current));
        mRoot = std::make_unique<CDriverObject>();
        SetTablets(2, 3);
        mDriver.SetValueOf(TabletPresence(1), std::uint8_t{0});
        ASSERT_EQ(mRoot->GetNumberSubordinate(kSubPrimary), 2u);
        mDriver.SetValueOf(CRecordingDriver::KeyOf("202.0"), row.current);
        EXPECT_EQ(SelectedTablet(), row.position);
    }
}

TEST_F(DriverRootTest, DeletingATabletTellsTheDriverToForgetIt)
{
    SetTablets(2, 2);
    mDriver.ClearRequests();
    // Deleting writes presence 0 at 2.1/172.0 but keeps the held entry. An index past the held
    // list, or the applications container, gives kErrBadRequest.
    EXPECT_EQ(mRoot->DeleteSubordinate(1, kSubPrimary), kNoErr);
    EXPECT_EQ(mDriver.ValueOf<std::uint8_t>(TabletPresence(1)), 0u);
    EXPECT_EQ(mRoot->HeldTabletCount(), 2u); // until the driver's count says so
    EXPECT_EQ(mRoot->DeleteSubordinate(2, kSubPrimary), kErrBadRequest);
    EXPECT_EQ(mRoot->DeleteSubordinate(0, kSubApplications), kErrBadRequest);
}

TEST_F(DriverRootTest, TheApplicationListFollowsTheDriversCountFromTheEnd)
{
    SetApplications({{1, "A", "a"}, {2, "B", "b"}, {3, "C", "c"}, {4, "D", "d"}, {5, "E", "e"}});
    ASSERT_EQ(mRoot->GetNumberSubordinate(kSubApplications), 5u);
    CDataGrouping* first = mRoot->GetSubordinate(0, kSubApplications);
    CDataGrouping* third = mRoot->GetSubordinate(2, kSubApplications);
    // Shrinking from five to three keeps the same objects at positions 0 and 2, so entries are
    // dropped from the end, and the third keeps key 18.0/9.2.
    SetApplications({{1, "A", "a"}, {2, "B", "b"}, {3, "C", "c"}});
    EXPECT_EQ(mRoot->GetNumberSubordinate(kSubApplications), 3u);
    EXPECT_EQ(mRoot->GetSubordinate(0, kSubApplications), first);
    EXPECT_EQ(mRoot->GetSubordinate(2, kSubApplications), third);
    EXPECT_EQ(mRoot->GetSubordinate(3, kSubApplications), nullptr);
    EXPECT_EQ(CRecordingDriver::PathText(third->Key()), "18.0/9.2");
}

// The name comparison is case-sensitive and an unknown identifier gives nullptr. After the
// driver's list loses its first entry, Krita is found at position 0 and the GIMP long name is no
// longer found.
TEST_F(DriverRootTest, ApplicationsAreFoundByWhatTheDriverHoldsNow)
{
    SetApplications({{1150, "GIMP", "org.gimp.GIMP"}, {1267, "Krita", "org.kde.krita"}});
    EXPECT_EQ(mRoot->GetApplicationByName("Krita"), mRoot->GetSubordinate(1, kSubApplications));
    EXPECT_EQ(mRoot->GetApplicationByLongName("org.gimp.GIMP"),
              mRoot->GetSubordinate(0, kSubApplications));
    EXPECT_EQ(mRoot->GetApplicationByAppID(1267), mRoot->GetSubordinate(1, kSubApplications));
    EXPECT_EQ(mRoot->GetApplicationByName("krita"), nullptr); // the case counts
    EXPECT_EQ(mRoot->GetApplicationByAppID(7), nullptr);
    EXPECT_EQ(mRoot->GetIndexOfAppObject(mRoot->GetApplicationByName("Krita")), 1u);

    // The first application went in the driver and the second moved up into its place.
    SetApplications({{1267, "Krita", "org.kde.krita"}});
    EXPECT_EQ(mRoot->GetApplicationByAppID(1267), mRoot->GetSubordinate(0, kSubApplications));
    EXPECT_EQ(mRoot->GetApplicationByLongName("org.gimp.GIMP"), nullptr);
}

// The proposal is ByteSum of the long name, counted up past each identifier held by another long
// name. An identifier already held by the same long name is kept. A free sum gives sum; a taken
// sum gives sum + 1; with sum and sum + 1 both taken it gives sum + 2.
TEST_F(DriverRootTest, AnIdentifierTakenByAnotherLongNameIsCountedUp)
{
    const std::string longName = "org.example.Draw";
    const std::uint32_t sum = ByteSum(longName);
    struct SRow
    {
        const char* name;
        std::vector<SApplication> applications;
        std::uint32_t expected;
    };
    const SRow rows[] = {
        {"free", {{1, "A", "a"}}, sum},
        {"taken by another", {{sum, "B", "org.example.Other"}}, sum + 1},
        {"taken twice", {{sum + 1, "C", "c"}, {sum, "B", "b"}}, sum + 2},
        {"its own already", {{sum, "D", longName}}, sum},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        mRoot = std::make_unique<CDriverObject>();
        SetApplications(row.applications);
        std::uint32_t identifier = 0;
        EXPECT_EQ(mRoot->AssignAppID(longName.c_str(), identifier), kNoErr);
        EXPECT_EQ(identifier, row.expected);
    }
    // Bytes count as signed: 0xE9 is -23, so the sum of these three is 70, not 582.
    std::uint32_t identifier = 0;
    // An empty list leaves no identifier to collide with, so the raw sum is returned.
    SetApplications({});
    EXPECT_EQ(mRoot->AssignAppID("\xe9t\xe9", identifier), kNoErr);
    EXPECT_EQ(identifier, 70u);
}

TEST_F(DriverRootTest, ANewApplicationIsMergedIntoOneItDuplicates)
{
    struct SRow
    {
        const char* name;
        std::vector<SApplication> applications; ///< the new one last
        std::uint32_t index;
        std::uint32_t expectedIndex;
        const char* deleted;             ///< the delete sent, or none
        const char* longNameGivenTo;     ///< the entry whose long name was written, or none
        std::uint32_t identifierWritten; ///< the identifier written to the new one, or 0
    };
    const std::uint32_t sum = ByteSum("org.new.App");
    const SRow rows[] = {
        {"same long name",
         {{11, "Old", "org.new.App"}, {0, "New", "org.new.App"}},
         1,
         0,
         "18.0/142.1",
         nullptr,
         0},
        {"same name, older without long name",
         {{11, "App", ""}, {0, "App", "org.new.App"}},
         1,
         0,
         "18.0/142.1",
         "18.0/9.0/118.0",
         0},
        {"new long name without identifier",
         {{11, "Old", "org.old.App"}, {0, "New", "org.new.App"}},
         1,
         1,
         nullptr,
         nullptr,
         sum},
        {"new long name with identifier",
         {{11, "Old", "org.old.App"}, {77, "New", "org.new.App"}},
         1,
         1,
         nullptr,
         nullptr,
         0},
        {"no long name and no duplicate",
         {{11, "Old", "org.old.App"}, {0, "New", ""}},
         1,
         CDriverObject::kNoApplication,
         "18.0/142.1",
         nullptr,
         0},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        mRoot = std::make_unique<CDriverObject>();
        SetApplications(row.applications);
        ASSERT_EQ(mRoot->GetNumberSubordinate(kSubApplications), row.applications.size());
        mDriver.ClearRequests();
        std::uint32_t index = row.index;
        // A new long name without an identifier gets ByteSum written at 18.0/9.1/116.0, and one
        // with an identifier gets no write. An entry with no long name and no duplicate is
        // deleted, and index becomes kNoApplication.
        EXPECT_EQ(mRoot->FixupApplication(index), kNoErr);
        const auto deletes = mDriver.Paths(kCmdDelete);
        if (row.deleted != nullptr)
            EXPECT_EQ(deletes, std::vector<std::string>{row.deleted});
        else
            EXPECT_TRUE(deletes.empty());
        EXPECT_EQ(index, row.expectedIndex);
        const auto writes = mDriver.Requests(kCmdSet);
        if (row.longNameGivenTo != nullptr)
        {
            ASSERT_EQ(writes.size(), 1u);
            EXPECT_EQ(writes[0].path, row.longNameGivenTo);
            EXPECT_STREQ(reinterpret_cast<const char*>(writes[0].value.data()), "org.new.App");
        }
        else if (row.identifierWritten != 0)
        {
            ASSERT_EQ(writes.size(), 1u);
            EXPECT_EQ(writes[0].path, "18.0/9.1/116.0");
            std::uint32_t written = 0;
            std::memcpy(&written, writes[0].value.data(), sizeof written);
            EXPECT_EQ(written, row.identifierWritten);
        }
        else
            EXPECT_TRUE(writes.empty());
    }
    // The last row's root holds two applications, so index 5 is out of range.
    std::uint32_t outOfRange = 5;
    EXPECT_EQ(mRoot->FixupApplication(outOfRange), kErrBadRequest);
}

TEST_F(DriverRootTest, RootItemsHangOnTheRootOrItsContainers)
{
    struct SRow
    {
        EDriverDataItem item;
        const char* path;
        std::uint32_t size;
    };
    // Each root item's key is a path on the root or on one of its containers, and its value size
    // is fixed by the item.
    const SRow rows[] = {
        {kItemDriverParam195, "195.0", 8},      {kItemDriverVersion, "219.0", 5},
        {kItemCurrentTablet, "202.0", 2},       {kItemAppsParam234, "18.0/234.0", 1},
        {kItemDriverParam223, "223.0", 1},      {kItemOptionsParam214, "14.0/214.0", 2},
        {kItemSystemParam262, "16.0/262.0", 4},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.path);
        CDriverData* item = nullptr;
        ASSERT_EQ(mRoot->GetDriverDataItem(row.item, item), kNoErr);
        EXPECT_EQ(CRecordingDriver::PathText(item->Key()), row.path);
        EXPECT_EQ(item->ValueSize(), row.size);
    }
    CDriverData* none = nullptr;
    // These two items are not built by the root and give kErrBadRequest.
    EXPECT_EQ(mRoot->GetDriverDataItem(kItemSystemParam229, none), kErrBadRequest);
    EXPECT_EQ(mRoot->GetDriverDataItem(kItemTabletName, none), kErrBadRequest);
}
} // namespace
