// Mappings: the paths of a tool's mapping set on the wire, the pointer kind, the derived
// values through the grouping, and what Apply, Reset and the set operations send.
#include "model/CMapping.h"
#include "tests/support/CRecordingDriver.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "values/CBehaviour.h"
#include "values/CDriverData.h"
#include "values/CKolvoPoint.h"
#include "values/CMappingDisplayAreaData.h"
#include "values/CMappingProportionOnOff.h"
#include "values/CMappingRectData.h"
#include "values/CMappingTabletAreaData.h"
#include "values/CMappingThumbData.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
constexpr std::uint32_t kApplication = 9;
constexpr std::uint32_t kSerial = 0x1234;
constexpr std::uint16_t kToolNumber = 1;

/// The path texts of the mapping made below: tablet 0, application 9, serial 0x1234, tool 1.
const std::string kContainer = "2.0/12.0";
// The mapping set's path. The 9 is kApplication, 4660 is kSerial (0x1234) in decimal, and 19.1 is
// tool number 1.
const std::string kSet = kContainer + "/5.9@4/2.0/5.0/19.4660@4/19.1";
// The screen side of the set. Mode, portion, picture and monitor items sit under it.
const std::string kScreen = kSet + "/21.2";
// The tablet side of the set. Portion, picture, area kind and proportions sit under it.
const std::string kSide2 = kSet + "/20.2";
// A path with no application, serial or tool number. The shared tablet items and the section-shown
// item sit under it.
const std::string kShared = kContainer + "/5.0@5/19.0@5";

CDataKey RecordKey(std::uint16_t record = 3)
{
    CDataKey key;
    key.AddKey(2, 0).AddKey(4, record);
    return key;
}

CDataKey ToolTypeKey()
{
    // Item 115 under the record. Init reads the tool type from here.
    CDataKey key = RecordKey();
    key.AddKey(115, 0);
    return key;
}

class MappingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDriver.IsServing()) << mDriver.Error();
        // Init reads the tool type, so the log is cleared afterwards. Each test then counts only
        // its own requests.
        ASSERT_EQ(mMapping.Init(RecordKey()), kNoErr);
        mDriver.ClearRequests();
    }

    CDriverData* Item(EDriverDataItem number)
    {
        CDriverData* item = nullptr;
        // A refused item is recorded as a failure, and nullptr is returned.
        EXPECT_EQ(mMapping.GetDriverDataItem(number, item), kNoErr) << "item " << number;
        return item;
    }

    StDriverTestEnvironment mEnvironment;
    CRecordingDriver mDriver;
    // Built with the application, serial and tool number that make up kSet. SetUp then initialises
    // it at RecordKey.
    CMapping mMapping{kApplication, kSerial, kToolNumber};
};

TEST_F(MappingTest, TheModeIsReadOnTheToolsMappingSetsScreenSide)
{
    // The mapping's own key keeps only the tablet level of the record path.
    EXPECT_EQ(CRecordingDriver::PathText(mMapping.Key()), "2.0");
    std::uint8_t mode = 0;
    // Getting the mode sends exactly one 1-byte read, on the screen side of the set.
    EXPECT_EQ(Item(kItemMappingMode)->GetValue(&mode), kNoErr);
    const auto reads = mDriver.Requests(kCmdGet);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].path, "2.0/12.0/5.9@4/2.0/5.0/19.4660@4/19.1/21.2/135.0");
    EXPECT_EQ(reads[0].size, 1u);
}

TEST_F(MappingTest, EveryPlainItemReadsAtItsPath)
{
    struct SRow
    {
        EDriverDataItem item;
        std::string path;
        std::uint32_t size;
        // Most items read live from the driver. The rows that say otherwise hold their value in
        // the pane.
        EBehaviourType behaviour = kBehaviourLive;
    };
    const SRow rows[] = {
        {kItemTabletModel, "2.0/124.0", 2},
        {kItemTabletParam84, "2.0/84.0", 8},
        {kItemTabletParam161, "2.0/161.0", 4},
        {kItemTabletParam254, "2.0/254.0", 1},
        {kItemTabletParam244, "2.0/244.6", 4},
        {kItemMappingMode, kScreen + "/135.0", 1},
        {kItemMappingsParam140, kContainer + "/140.0", 2},
        {kItemTabletSizeRecord, kContainer + "/92.0", 48},
        {kItemMouseModeParam191, kScreen + "/191.0", 2},
        {kItemMouseModeParam221, kScreen + "/221.0", 2},
        {kItemScreenPortionPoint, kScreen + "/78.0", 12},
        {kItemScreenPortionExtent, kScreen + "/79.0", 12},
        {kItemScreenPictureRect, kScreen + "/242.0", 16},
        {kItemScreenAreaKind, kScreen + "/150.0", 2},
        {kItemScreenMonitor, kScreen + "/151.0", 2},
        {kItemMappingMessage, "", 256, kBehaviourNoDriver},
        {kItemScreenLimits, "", 16, kBehaviourNoDriver},
        {kItemTabletPortionPoint, kSide2 + "/60.0", 12},
        {kItemTabletPortionExtent, kSide2 + "/61.0", 12},
        {kItemTabletPictureRect, kSide2 + "/243.0", 16},
        {kItemTabletAreaKind, kSide2 + "/149.0", 2},
        {kItemTabletAreaLayout, kSet + "/126.0", 2}, // the set itself, no side
        {kItemProportionsCode, kSide2 + "/152.0", 2},
        {kItemTabletPictureRect0, kSet + "/20.0/243.0", 16},
        {kItemTabletPictureRect1, kSet + "/20.1/243.0", 16},
        {kItemSharedTabletPoint, kShared + "/20.2/60.0", 12},
        {kItemSharedTabletExtent, kShared + "/20.2/61.0", 12},
        {kItemSharedTabletAreaKind, kShared + "/20.2/149.0", 2},
        {kItemMappingSectionShown, kShared + "/21.2/274.0", 2},
        {kItemRawReading6, "2.0/168.6", 4},
        {kItemRawReading7, "2.0/168.7", 4},
        {kItemMappingsParam267, kContainer + "/267.0", 2},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "item " << row.item);
        CDriverData* item = Item(row.item);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->ValueSize(), row.size);
        EXPECT_EQ(item->Behaviour(), CBehaviour::Instance(row.behaviour));
        mDriver.ClearRequests();
        std::uint8_t value[256] = {};
        // A read sends exactly one request, sized as the item's ValueSize, or none for pane items.
        EXPECT_EQ(item->GetValue(value), kNoErr);
        const auto reads = mDriver.Requests(kCmdGet);
        if (row.path.empty())
            EXPECT_TRUE(reads.empty()) << "kept in the pane";
        else
        {
            ASSERT_EQ(reads.size(), 1u);
            EXPECT_EQ(reads[0].path, row.path);
            EXPECT_EQ(reads[0].size, row.size);
        }
    }
    CDriverData* none = nullptr;
    for (const EDriverDataItem unknown : {kItemSelectedRow, kItemButtonFunction,
                                          static_cast<EDriverDataItem>(160), kItemControlsCount})
    {
        // Refused numbers leave the out pointer null. Among them is item 160 and items that other
        // groupings serve.
        EXPECT_EQ(mMapping.GetDriverDataItem(unknown, none), kErrBadRequest) << unknown;
        EXPECT_EQ(none, nullptr);
    }
}

TEST_F(MappingTest, DerivedValuesAreMadeFromTheirComponents)
{
    struct SRow
    {
        EDriverDataItem item;
        const std::type_info& type;
        std::vector<EDriverDataItem> components;
    };
    // Each derived item's class, and the items it is built from, in order.
    const SRow rows[] = {
        {kItemScreenPortion,
         typeid(CMappingRectData),
         {kItemScreenPortionPoint, kItemScreenPortionExtent}},
        {kItemTabletPortion,
         typeid(CMappingRectData),
         {kItemTabletPortionPoint, kItemTabletPortionExtent}},
        {kItemScreenArea,
         typeid(CMappingDisplayAreaData),
         {kItemScreenAreaKind, kItemScreenMonitor}},
        {kItemTabletArea,
         typeid(CMappingTabletAreaData),
         {kItemTabletAreaKind, kItemTabletAreaLayout}},
        {kItemProportions, typeid(CMappingProportionOnOff), {kItemProportionsCode}},
        {kItemMappingPicture,
         typeid(CMappingThumbData),
         {kItemScreenPictureRect, kItemTabletPictureRect, kItemTabletPictureRect0,
          kItemTabletPictureRect1, kItemTabletArea}},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "item " << row.item);
        auto* item = dynamic_cast<CDerivedData*>(Item(row.item));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(typeid(*item), row.type);
        ASSERT_EQ(item->ComponentCount(), row.components.size());
        for (std::size_t i = 0; i < row.components.size(); ++i)
            EXPECT_EQ(item->Component(i), mMapping.GetDriverDataItemFromMap(row.components[i]));
        // A derived item is made once and kept, like the plain ones.
        EXPECT_EQ(Item(row.item), item) << "kept";
    }
}

TEST_F(MappingTest, APortionRectangleIsWrittenAsPointAndExtent)
{
    mDriver.SetValueOf(CRecordingDriver::KeyOf(kSide2 + "/60.0"), CKolvoPoint{100, 50, 0});
    mDriver.SetValueOf(CRecordingDriver::KeyOf(kSide2 + "/61.0"), CKolvoPoint{200, 100, 1});
    CDriverData* portion = Item(kItemTabletPortion);
    SMappingRect rect;
    ASSERT_EQ(portion->GetValue(&rect), kNoErr);
    // Point (100, 50) and extent (200, 100) give the inclusive rectangle 50, 100, 149, 299. That
    // is 50 + 100 - 1 = 149 and 100 + 200 - 1 = 299.
    EXPECT_EQ(rect, (SMappingRect{50, 100, 149, 299}));

    mDriver.ClearRequests();
    const SMappingRect square{0, 0, 99, 99};
    // The rectangle 0, 0, 99, 99 is written as point (0, 0) and extent (100, 100). The point is
    // written first, then the extent.
    EXPECT_EQ(portion->ChangeValue(&square), kNoErr);
    const std::vector<std::string> written = {kSide2 + "/60.0", kSide2 + "/61.0"};
    EXPECT_EQ(mDriver.Paths(kCmdSet), written);
    EXPECT_EQ(mDriver.ValueOf<CKolvoPoint>(CRecordingDriver::KeyOf(kSide2 + "/60.0")),
              (CKolvoPoint{0, 0, 0}));
    EXPECT_EQ(mDriver.ValueOf<CKolvoPoint>(CRecordingDriver::KeyOf(kSide2 + "/61.0")),
              (CKolvoPoint{100, 100, 1}));

    mDriver.ClearRequests();
    const SMappingRect inverted{0, 99, 99, 0};
    // A rectangle whose second corner lies before its first is refused, and nothing is written.
    EXPECT_EQ(portion->ChangeValue(&inverted), kErrBadRequest);
    EXPECT_TRUE(mDriver.Requests(kCmdSet).empty());
}

TEST_F(MappingTest, ThePointerKindFollowsTheToolType)
{
    struct SRow
    {
        std::uint16_t toolType;
        std::uint32_t kind;
    };
    // Tool types 3, 64 and 72 give kind 2. Type 2, type 75 and an unlisted type such as 999 give
    // kind 1.
    const SRow rows[] = {{2, 1}, {3, 2}, {64, 2}, {72, 2}, {75, 1}, {999, 1}};
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "tool type " << row.toolType);
        mDriver.SetValueOf(ToolTypeKey(), row.toolType);
        // The kind is fixed at Init, so each row needs a new mapping.
        CMapping mapping(kApplication, kSerial, kToolNumber);
        ASSERT_EQ(mapping.Init(RecordKey()), kNoErr);
        EXPECT_EQ(mapping.PointerKind(), row.kind);
    }
}

TEST_F(MappingTest, AFailedToolTypeReadFailsInit)
{
    mDriver.ScriptResult(ToolTypeKey(), kCmdGet, kErrGeneric);
    CMapping mapping(kApplication, kSerial, kToolNumber);
    // Init passes on the failure of the tool-type read.
    EXPECT_EQ(mapping.Init(RecordKey()), kErrGeneric);
    // The kind then stays kPointerPen.
    EXPECT_EQ(mapping.PointerKind(), CMapping::kPointerPen);
}

TEST_F(MappingTest, ARecordPathTooDeepForTheMappingPathsIsRefused)
{
    CDataKey deep;
    // Three levels, one more than RecordKey has.
    deep.AddKey(1, 0).AddKey(2, 0).AddKey(4, 0);
    CMapping mapping(kApplication, kSerial, kToolNumber);
    mDriver.ClearRequests();
    // The too-deep record path is refused with kErrMalformed before any request is sent.
    EXPECT_EQ(mapping.Init(deep), kErrMalformed);
    EXPECT_TRUE(mDriver.Requests().empty());
}

TEST_F(MappingTest, ResetWritesADifferingDefaultOnceAlthoughTheListNamesItTwice)
{
    const CDataKey proportions = CRecordingDriver::KeyOf(kSide2 + "/152.0");
    mDriver.SetValueOf(proportions, std::uint16_t{2});
    // The current value (2) differs from the default (1), so Reset writes the default.
    mDriver.SetDefaultOf(proportions, std::uint16_t{1});
    EXPECT_EQ(mMapping.Reset(), kNoErr);
    // The proportions path is named twice in Reset's list, but it is written only once.
    EXPECT_EQ(mDriver.Requests(kCmdSet, &proportions).size(), 1u);
    EXPECT_EQ(mDriver.ValueOf<std::uint16_t>(proportions), 1);
    // Defaults are read in list order, including the repeated proportions path.
    const std::vector<std::string> expected = {
        kScreen + "/135.0",     kScreen + "/191.0",     kScreen + "/221.0",
        kScreen + "/78.0",      kScreen + "/79.0",      kScreen + "/150.0",
        kScreen + "/151.0",     kSide2 + "/60.0",       kSide2 + "/61.0",
        kSide2 + "/149.0",      kSet + "/126.0",        kSide2 + "/152.0",
        kShared + "/20.2/60.0", kShared + "/20.2/61.0", kSide2 + "/152.0",
        kShared + "/20.2/149.0"};
    EXPECT_EQ(mDriver.Paths(kCmdGetDefault), expected);
}

TEST_F(MappingTest, ApplyTouchesOnlyItemsMade)
{
    // No item has been made since SetUp, so Apply has nothing to send.
    EXPECT_EQ(mMapping.Apply(), kNoErr);
    EXPECT_TRUE(mDriver.Requests().empty());
}

TEST_F(MappingTest, ForceDataToDriverWritesEveryStoredValueInOrder)
{
    // Making one item is enough for every stored value to be written.
    Item(kItemMappingMode);
    // The write at 79.0 is scripted to fail.
    mDriver.ScriptResult(CRecordingDriver::KeyOf(kScreen + "/79.0"), kCmdSet, kErrGeneric);
    // The refused write at 79.0 does not stop the writes after it, and the answer is still kNoErr.
    EXPECT_EQ(mMapping.ForceDataToDriver(), kNoErr);
    const std::vector<std::string> expected = {
        kScreen + "/135.0", kScreen + "/191.0", kScreen + "/221.0", kScreen + "/78.0",
        kScreen + "/79.0",  kScreen + "/150.0", kScreen + "/151.0", kSide2 + "/60.0",
        kSide2 + "/61.0",   kSide2 + "/149.0",  kSet + "/126.0",    kSide2 + "/152.0"};
    // Only the 12 stored values are written, in their fixed order. The shared and picture items
    // are not among them.
    EXPECT_EQ(mDriver.Paths(kCmdSet), expected);
}

TEST_F(MappingTest, TheMappingSetExistsExactlyWhenItsLayoutReads)
{
    const CDataKey layout =
        CRecordingDriver::KeyOf(kContainer + "/5.9@4/3.0/5.0/19.4660@4/19.1/126.0");
    // The set exists when the layout reads without error. One read decides it.
    EXPECT_TRUE(mMapping.DoesMappingSetExist());
    const auto reads = mDriver.Requests(kCmdGet);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].path, CRecordingDriver::PathText(layout));
    EXPECT_EQ(reads[0].size, 2u);
    for (const OSErr16 answer : {kErrNotFound, kErrGeneric, kErrBadRequest})
    {
        mDriver.ScriptResult(layout, kCmdGet, answer);
        // Any failure of the read counts as no set, whatever the error.
        EXPECT_FALSE(mMapping.DoesMappingSetExist()) << answer;
    }
}

TEST_F(MappingTest, DeleteFromDriverDeletesTheSetAndAnswersTheDriversResult)
{
    const CDataKey set = CRecordingDriver::KeyOf(kContainer + "/5.9@4/3.0/5.0/136.4660@4/136.1");
    // One deletion request with no value is sent for the set, at item 136 under the record.
    EXPECT_EQ(mMapping.DeleteFromDriver(), kNoErr);
    const auto deletes = mDriver.Requests(kCmdDelete);
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].path, CRecordingDriver::PathText(set));
    EXPECT_EQ(deletes[0].size, 0u);
    mDriver.ScriptResult(set, kCmdDelete, kErrNotFound);
    // The driver's error is handed back as is.
    EXPECT_EQ(mMapping.DeleteFromDriver(), kErrNotFound);
}

TEST_F(MappingTest, HasNoSubordinates)
{
    // A mapping has no child at any index.
    EXPECT_EQ(mMapping.GetNumberSubordinate(kSubPrimary), 0u);
    EXPECT_EQ(mMapping.GetSubordinate(0, kSubPrimary), nullptr);
}
} // namespace
