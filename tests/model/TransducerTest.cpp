// Tool records and physical tools over the recording driver: parts by kind, derived items,
// application items, record bookkeeping, mapping upkeep, deletion and per-application records.
#include "model/CAppObject.h"
#include "model/CButton.h"
#include "model/CDriverObject.h"
#include "model/CJoystick.h"
#include "model/CMapping.h"
#include "model/CMetaTransducer.h"
#include "model/CPressureButton.h"
#include "model/CPuck.h"
#include "model/CRoller.h"
#include "model/CStylus.h"
#include "model/CWheelDataGrouping.h"
#include "tests/support/CRecordingDriver.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "values/CDoubleClickFeelData.h"
#include "values/CDravoDoubleClickFeelData.h"
#include "values/CDriverData.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <typeinfo>

namespace
{

// Tests tool records, pens, pucks and joysticks, and the meta tool that gathers the records of one
// physical tool, over a recording driver that stores values by path, answers scripted results and
// logs each request. DescribeRecord seeds the items a record at 2.0/4.<index> reads, and
// DescribeApplications seeds one application under 18.0 and registers mRoot as the driver object
// through which records reach application items. Each test builds objects with Init on a key,
// reads back subordinates and items, and checks the exact paths of set, delete, create and
// get-default requests the code sends.
constexpr std::uint32_t kGimpId = 1150;
// The record's serial at 38.0; it reappears inside mapping paths as "19.80001234" and
// "136.80001234" and as the mapping's SerialIdentifier.
constexpr std::uint32_t kPenSerial = 80001234;

// Same zero-padded 256-byte flat string as the driver's name and application string items use.
std::vector<std::uint8_t> FlatString(const std::string& text)
{
    std::vector<std::uint8_t> bytes(256, 0);
    std::memcpy(bytes.data(), text.data(), text.size());
    return bytes;
}

class TransducerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mDriver.IsServing()) << mDriver.Error(); }

    /// A record of tool type at (2, 0), (4, index), present, for all applications.
    void DescribeRecord(std::uint16_t index, std::uint16_t toolType, std::uint32_t application = 0)
    {
        const std::string record = "2.0/4." + std::to_string(index);
        // Tool type at 115.0, present flag at 172.0 (test 434 clears it to make a record gone),
        // serial at 38.0 and application id at 116.0, where 0 means all applications.
        mDriver.SetValueOf(CRecordingDriver::KeyOf(record + "/115.0"), toolType);
        mDriver.SetValueOf(CRecordingDriver::KeyOf(record + "/172.0"), std::uint8_t{1});
        mDriver.SetValueOf(CRecordingDriver::KeyOf(record + "/38.0"), kPenSerial);
        mDriver.SetValueOf(CRecordingDriver::KeyOf(record + "/37.0"), std::uint16_t{1});
        mDriver.SetValueOf(CRecordingDriver::KeyOf(record + "/116.0"), application);
    }
    /// The driver root with one application, GIMP, known by the process.
    void DescribeApplications()
    {
        mDriver.SetValueOf(CRecordingDriver::KeyOf("18.0/251.0"), std::uint16_t{1});
        mDriver.SetValueOf(CRecordingDriver::KeyOf("18.0/28.0"), std::uint16_t{1});
        // GIMP's id, short name and long name sit at 18.0/9.0; kGimpId at 116.0 is what a record's
        // own 116.0 is matched against.
        mDriver.SetValueOf(CRecordingDriver::KeyOf("18.0/9.0/116.0"), kGimpId);
        mDriver.SetValue(CRecordingDriver::KeyOf("18.0/9.0/117.0"), FlatString("GIMP"));
        mDriver.SetValue(CRecordingDriver::KeyOf("18.0/9.0/118.0"), FlatString("org.gimp.GIMP"));
        // Registers mRoot globally so records find application items through it; mRoot must
        // outlive every record made in the test.
        SetDriverObject(&mRoot);
    }
    // dynamic_cast yields null for any other kind, so EXPECT_NE on the result checks the
    // subordinate's kind.
    template <typename T> static T* As(CDataGrouping* grouping)
    {
        return dynamic_cast<T*>(grouping);
    }

    StDriverTestEnvironment mEnvironment;
    CRecordingDriver mDriver;
    CDriverObject mRoot; // its path is empty; never started, it only finds applications
};

TEST_F(TransducerTest, APenMakesTipEraserSwitchesAndAWheelItHas)
{
    DescribeRecord(0, 2);
    // 71.0 is the record's button count, read back as the primary count of 3.
    mDriver.SetValueOf(CRecordingDriver::KeyOf("2.0/4.0/71.0"), std::uint8_t{3});
    CStylus pen;
    ASSERT_EQ(pen.Init(CRecordingDriver::KeyOf("2.0/4.0")), kNoErr);
    EXPECT_EQ(pen.GetNumberSubordinate(kSubPrimary), 3u);

    // Indices 1 and 4 are pressure buttons, 2 and 3 plain buttons (exact typeid, not a subclass),
    // and 0 and 5 have nothing, even though the count is 3.
    EXPECT_NE(As<CPressureButton>(pen.GetSubordinate(1, kSubPrimary)), nullptr);
    EXPECT_NE(As<CPressureButton>(pen.GetSubordinate(4, kSubPrimary)), nullptr);
    for (std::uint32_t side : {2u, 3u})
    {
        CDataGrouping* button = pen.GetSubordinate(side, kSubPrimary);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(typeid(*button), typeid(CButton));
    }
    EXPECT_EQ(pen.GetSubordinate(5, kSubPrimary), nullptr);
    EXPECT_EQ(pen.GetSubordinate(0, kSubPrimary), nullptr);
    // Subordinate index 4 sits under 11 in the record's path, as "11.4".
    EXPECT_EQ(CRecordingDriver::PathText(pen.GetSubordinate(4, kSubPrimary)->Key()),
              "2.0/4.0/11.4");
    // A subordinate is made once and the same object is handed out on later calls.
    EXPECT_EQ(pen.GetSubordinate(1, kSubPrimary), pen.GetSubordinate(1, kSubPrimary));

    // No wheel while its function cannot be polled; made once the driver answers.
    mDriver.ScriptResult(CRecordingDriver::KeyOf("2.0/4.0/11.32/41.0"), kCmdGet, kErrNotFound);
    // The wheel's function at 11.32/41.0 is polled on each request, so a scripted failure means no
    // wheel and a later success makes one.
    EXPECT_EQ(pen.GetSubordinate(CTransducer::kWheelIndex, kSubPrimary), nullptr);
    mDriver.ScriptResult(CRecordingDriver::KeyOf("2.0/4.0/11.32/41.0"), kCmdGet, kNoErr);
    EXPECT_NE(As<CWheelDataGrouping>(pen.GetSubordinate(CTransducer::kWheelIndex, kSubPrimary)),
              nullptr);
}

TEST_F(TransducerTest, APuckMakesAButtonForAnyIndexAndARollerItHas)
{
    DescribeRecord(1, 3);
    mDriver.SetValueOf(CRecordingDriver::KeyOf("2.0/4.1/71.0"), std::uint8_t{5});
    CPuck puck;
    ASSERT_EQ(puck.Init(CRecordingDriver::KeyOf("2.0/4.1")), kNoErr);
    // Unlike the pen, every index up to the count is a plain button; index 5 of 5 sits at "11.5".
    EXPECT_EQ(puck.GetNumberSubordinate(kSubPrimary), 5u);
    CDataGrouping* fifth = puck.GetSubordinate(5, kSubPrimary);
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(typeid(*fifth), typeid(CButton));
    EXPECT_EQ(CRecordingDriver::PathText(fifth->Key()), "2.0/4.1/11.5");

    // The roller's function lives at 11.16/41.0 and gates the roller as the wheel's does for the
    // pen.
    mDriver.ScriptResult(CRecordingDriver::KeyOf("2.0/4.1/11.16/41.0"), kCmdGet, kErrNotFound);
    EXPECT_EQ(puck.GetSubordinate(CTransducer::kRollerIndex, kSubPrimary), nullptr);
    mDriver.ScriptResult(CRecordingDriver::KeyOf("2.0/4.1/11.16/41.0"), kCmdGet, kNoErr);
    EXPECT_NE(As<CRoller>(puck.GetSubordinate(CTransducer::kRollerIndex, kSubPrimary)), nullptr);
    EXPECT_EQ(puck.GetNumberSubordinate(kSubExtras), 0u);
}

TEST_F(TransducerTest, TheToolTypeChoosesTheDoubleClickLevels)
{
    struct SRow
    {
        std::uint16_t toolType;
        bool dravo;
    };
    // Tool types 42, 61 and 73 pick the Dravo variant, the others the plain one; both are
    // double-click feel data.
    const SRow rows[] = {{42, true}, {61, true}, {73, true}, {2, false}, {3, false}, {43, false}};
    for (const SRow& row : rows)
    {
        SCOPED_TRACE("tool type " + std::to_string(row.toolType));
        DescribeRecord(0, row.toolType);
        CStylus record;
        ASSERT_EQ(record.Init(CRecordingDriver::KeyOf("2.0/4.0")), kNoErr);
        CDriverData* feel = nullptr;
        ASSERT_EQ(record.GetDriverDataItem(kItemDoubleClickFeel, feel), kNoErr);
        EXPECT_EQ(typeid(*feel) == typeid(CDravoDoubleClickFeelData), row.dravo);
        EXPECT_NE(dynamic_cast<CDoubleClickFeelData*>(feel), nullptr);
    }
    // Init still succeeds with an unreadable type, because the type is read only when the feel
    // item is asked for, and then its error comes back with no item.
    mDriver.ScriptResult(CRecordingDriver::KeyOf("2.0/4.0/115.0"), kCmdGet, kErrGeneric);
    CStylus unreadable;
    ASSERT_EQ(unreadable.Init(CRecordingDriver::KeyOf("2.0/4.0")), kNoErr);
    CDriverData* feel = nullptr;
    EXPECT_EQ(unreadable.GetDriverDataItem(kItemDoubleClickFeel, feel), kErrGeneric);
    EXPECT_EQ(feel, nullptr);
}

TEST_F(TransducerTest, ItemsHangOnTheRecordTheTabletOrTheRoot)
{
    DescribeRecord(2, 2);
    CStylus pen;
    ASSERT_EQ(pen.Init(CRecordingDriver::KeyOf("2.0/4.2")), kNoErr);
    struct SRow
    {
        EDriverDataItem item;
        const char* path;
    };
    // Items resolve at the driver root (223.0), at the tablet (2.0/124.0) or at the record itself.
    const SRow rows[] = {
        {kItemDriverParam223, "223.0"},         {kItemTabletModel, "2.0/124.0"},
        {kItemToolName, "2.0/4.2/188.0"},       {kItemEraserCode, "2.0/4.2/205.0"},
        {kItemPenParam121, "2.0/4.2/121.0"},    {kItemToolPresent, "2.0/4.2/172.0"},
        {kItemToolButtonCount, "2.0/4.2/71.0"},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.path);
        CDriverData* item = nullptr;
        ASSERT_EQ(pen.GetDriverDataItem(row.item, item), kNoErr);
        EXPECT_EQ(CRecordingDriver::PathText(item->Key()), row.path);
    }
    CDriverData* none = nullptr;
    // A pen refuses a puck item and a puck refuses a pen item with kErrBadRequest.
    EXPECT_EQ(pen.GetDriverDataItem(kItemPuckParam194, none), kErrBadRequest);
    CPuck puck;
    // The puck is made over the same record whose tool type is 2, so the kind comes from the
    // class, not the stored type.
    ASSERT_EQ(puck.Init(CRecordingDriver::KeyOf("2.0/4.2")), kNoErr);
    EXPECT_EQ(puck.GetDriverDataItem(kItemPenParam121, none), kErrBadRequest);
    EXPECT_EQ(puck.GetDriverDataItem(kItemPuckParam201, none), kNoErr);
}

TEST_F(TransducerTest, ApplicationItemsAreThoseOfTheRecordsApplication)
{
    DescribeApplications();
    DescribeRecord(1, 2, kGimpId);
    // The record for all applications is seeded too, for the failure checked at the end.
    DescribeRecord(0, 2, 0);
    CStylus forGimp;
    ASSERT_EQ(forGimp.Init(CRecordingDriver::KeyOf("2.0/4.1")), kNoErr);
    CDataGrouping* gimp = mRoot.GetSubordinate(0, kSubApplications);
    ASSERT_NE(gimp, nullptr);
    for (const EDriverDataItem item :
         {kItemAppIdentifier, kItemAppName, kItemAppLongName, kItemAppParam119})
    {
        SCOPED_TRACE(item);
        CDriverData* handed = nullptr;
        CDriverData* own = nullptr;
        ASSERT_EQ(forGimp.GetDriverDataItem(item, handed), kNoErr);
        ASSERT_EQ(gimp->GetDriverDataItem(item, own), kNoErr);
        // The record hands out the application's own item objects, found through mRoot by the id
        // at 116.0, not copies.
        EXPECT_EQ(handed, own);
        EXPECT_EQ(forGimp.GetDriverDataItemFromMap(item), nullptr); // owned by the application
    }
    CStylus forAll;
    ASSERT_EQ(forAll.Init(CRecordingDriver::KeyOf("2.0/4.0")), kNoErr);
    CDriverData* none = nullptr;
    // A record for all applications has no application, and asking it for one of that
    // application's items gives kErrNoMemory.
    EXPECT_EQ(forAll.GetDriverDataItem(kItemAppName, none), kErrNoMemory);
}

TEST_F(TransducerTest, ARecordTheDriverReportsGoneLeavesAndTheFirstWritesItsMappingsAgain)
{
    for (std::uint16_t index = 0; index < 3; ++index)
        DescribeRecord(index, 2);
    CMetaTransducer tool;
    ASSERT_EQ(tool.Init(CRecordingDriver::KeyOf("2.0/4.0")), kNoErr);
    for (std::uint16_t index = 0; index < 3; ++index)
        ASSERT_EQ(tool.AddTransducerToContainer(index), kNoErr);
    ASSERT_EQ(tool.GetNumberSubordinate(kSubPrimary), 3u);
    // Both first records have shown their mapping.
    ASSERT_NE(tool.GetSubordinate(0, kSubPrimary)->GetSubordinate(0, kSubMappings), nullptr);
    ASSERT_NE(tool.GetSubordinate(1, kSubPrimary)->GetSubordinate(0, kSubMappings), nullptr);
    // Kept to show the third record moves up to position 1 once the second is gone.
    CDataGrouping* last = tool.GetSubordinate(2, kSubPrimary);

    // Clearing the present flag is not seen until the next count; the log is cleared so only that
    // count's requests remain.
    mDriver.SetValueOf(CRecordingDriver::KeyOf("2.0/4.1/172.0"), std::uint8_t{0});
    mDriver.ClearRequests();
    // The count drops the record, remembers one removal and shifts the later record down.
    EXPECT_EQ(tool.GetNumberSubordinate(kSubPrimary), 2u);
    EXPECT_EQ(tool.RemovedCount(), 1u);
    EXPECT_EQ(tool.GetSubordinate(1, kSubPrimary), last);
    // Removing the record deletes its mapping, then every stored mapping value of the first record
    // is written again, 12 sets starting with the path below.
    EXPECT_EQ(mDriver.Paths(kCmdDelete),
              std::vector<std::string>{"2.0/12.0/5.0@4/3.0/5.0/136.80001234@4/136.1"});
    const auto rewrites = mDriver.Paths(kCmdSet);
    ASSERT_EQ(rewrites.size(), 12u); // every stored mapping value of the first record
    EXPECT_EQ(rewrites.front(), "2.0/12.0/5.0@4/2.0/5.0/19.80001234@4/19.1/21.2/135.0");

    // Nothing more goes while the driver reports no change.
    mDriver.ClearRequests();
    // A second count with no change in the driver sends neither deletes nor sets.
    EXPECT_EQ(tool.GetNumberSubordinate(kSubPrimary), 2u);
    EXPECT_TRUE(mDriver.Paths(kCmdSet).empty());
    EXPECT_TRUE(mDriver.Paths(kCmdDelete).empty());
}

TEST_F(TransducerTest, OnlyApplicationRecordsCanBeDeletedAlone)
{
    DescribeRecord(0, 2);
    DescribeRecord(1, 2);
    CMetaTransducer tool;
    ASSERT_EQ(tool.Init(CRecordingDriver::KeyOf("2.0/4.0")), kNoErr);
    ASSERT_EQ(tool.AddTransducerToContainer(0), kNoErr);
    ASSERT_EQ(tool.AddTransducerToContainer(1), kNoErr);
    mDriver.ClearRequests();

    // Index 0 is refused, index 2 is past the two records, and the mappings kind cannot be deleted
    // this way.
    EXPECT_EQ(tool.DeleteSubordinate(0, kSubPrimary), kErrBadRequest);
    EXPECT_EQ(tool.DeleteSubordinate(2, kSubPrimary), kErrBadRequest);
    EXPECT_EQ(tool.DeleteSubordinate(1, kSubMappings), kErrBadRequest);
    EXPECT_TRUE(mDriver.Paths(kCmdSet).empty());

    // Deleting index 1 writes only its present flag to 0; the record list keeps it, while the
    // count already sees it gone.
    EXPECT_EQ(tool.DeleteSubordinate(1, kSubPrimary), kNoErr);
    EXPECT_EQ(mDriver.Paths(kCmdSet), std::vector<std::string>{"2.0/4.1/172.0"});
    EXPECT_EQ(mDriver.ValueOf<std::uint8_t>(CRecordingDriver::KeyOf("2.0/4.1/172.0")), 0u);
    EXPECT_EQ(tool.RecordCount(), 2u); // until the next count finds it gone
    EXPECT_EQ(tool.GetNumberSubordinate(kSubPrimary), 1u);

    mDriver.ClearRequests();
    // Only record 0's flag is written; record 1, already dropped by the count above, gets no
    // second write.
    EXPECT_EQ(tool.DeleteAllSubordinates(), kNoErr);
    EXPECT_EQ(mDriver.Paths(kCmdSet), std::vector<std::string>{"2.0/4.0/172.0"});
}

TEST_F(TransducerTest, ARecordForAnApplicationIsMadeOnceInTheDriverAndHere)
{
    DescribeApplications();
    DescribeRecord(0, 2);
    DescribeRecord(2, 2, kGimpId); // where the driver puts the new record
    CMetaTransducer tool;
    ASSERT_EQ(tool.Init(CRecordingDriver::KeyOf("2.0/4.0")), kNoErr);
    ASSERT_EQ(tool.AddTransducerToContainer(0), kNoErr);
    mDriver.ClearRequests();

    // A long name no known application has fails before any create request is sent.
    EXPECT_EQ(tool.CreateTransducerUsingAppLongName("org.example.Nothing"), kErrNotFound);
    EXPECT_TRUE(mDriver.Paths(kCmdCreate).empty());

    // The recording driver echoes the request, so its first 16 bits, the tool type 2, are taken
    // as the new record's index.
    EXPECT_EQ(tool.CreateTransducerUsingAppLongName("org.gimp.GIMP"), kNoErr);
    const auto creates = mDriver.Requests(kCmdCreate);
    ASSERT_EQ(creates.size(), 1u);
    // The create goes to the tablet's 173.0 with one 12-byte value; the index in the answer
    // selects 2.0/4.2, seeded above with GIMP's id.
    EXPECT_EQ(creates[0].path, "2.0/173.0");
    const std::vector<std::uint8_t> expected = {2,    0,    1,    0,    0xD2, 0xB8,
                                                0xC4, 0x04, 0x7E, 0x04, 0,    0};
    EXPECT_EQ(creates[0].value, expected);
    ASSERT_EQ(tool.RecordCount(), 2u);
    EXPECT_EQ(CRecordingDriver::PathText(tool.Record(1)->Key()), "2.0/4.2");
    // The new record is found at position 1 by its application id.
    EXPECT_EQ(tool.FindSubordinateByID(kGimpId), 1u);

    mDriver.ClearRequests();
    // A record already held for GIMP is reused, with no second create request and no new record.
    EXPECT_EQ(tool.CreateTransducerUsingAppLongName("org.gimp.GIMP"), kNoErr);
    EXPECT_TRUE(mDriver.Paths(kCmdCreate).empty());
    EXPECT_EQ(tool.RecordCount(), 2u);

    // Selecting by id writes the record's position, here 1, to the selected-row item.
    EXPECT_EQ(tool.SetSelectedByID(kGimpId), kNoErr);
    CDriverData* selected = nullptr;
    ASSERT_EQ(tool.GetDriverDataItem(kItemSelectedRow, selected), kNoErr);
    std::uint16_t position = 0;
    EXPECT_EQ(selected->GetValue(&position), kNoErr);
    EXPECT_EQ(position, 1u);
}

TEST_F(TransducerTest, ResettingARecordWithoutAMappingMakesOneAndResetsIt)
{
    DescribeRecord(0, 2);
    CStylus pen;
    ASSERT_EQ(pen.Init(CRecordingDriver::KeyOf("2.0/4.0")), kNoErr);
    EXPECT_EQ(pen.GetNumberSubordinate(kSubMappings), 0u);
    mDriver.ClearRequests();
    // Reset makes the missing mapping first, then asks the driver for defaults of the record,
    // 255.0 among them, and of the mapping's values.
    EXPECT_EQ(pen.Reset(), kNoErr);
    EXPECT_EQ(pen.MappingCount(), 1u);
    const auto defaults = mDriver.Paths(kCmdGetDefault);
    EXPECT_NE(std::find(defaults.begin(), defaults.end(), "2.0/4.0/255.0"), defaults.end());
    EXPECT_NE(std::find(defaults.begin(), defaults.end(),
                        "2.0/12.0/5.0@4/2.0/5.0/19.80001234@4/19.1/21.2/135.0"),
              defaults.end());
}

TEST_F(TransducerTest, AMappingThatCouldNotBeMadeIsTriedAgain)
{
    DescribeRecord(0, 2);
    CStylus pen;
    ASSERT_EQ(pen.Init(CRecordingDriver::KeyOf("2.0/4.0")), kNoErr);
    // A failed read of the serial keeps the mapping from being made, yet the mapping list stays
    // one long with an empty slot.
    mDriver.ScriptResult(CRecordingDriver::KeyOf("2.0/4.0/38.0"), kCmdGet, kErrGeneric);
    EXPECT_EQ(pen.GetSubordinate(0, kSubMappings), nullptr);
    EXPECT_EQ(pen.GetNumberSubordinate(kSubMappings), 1u); // the list keeps its length
    // An index past the list's length also gives null.
    EXPECT_EQ(pen.GetSubordinate(2, kSubMappings), nullptr);
    // Once the serial reads again the same slot is made on request, carrying the seeded serial.
    mDriver.ScriptResult(CRecordingDriver::KeyOf("2.0/4.0/38.0"), kCmdGet, kNoErr);
    CMapping* mapping = As<CMapping>(pen.GetSubordinate(0, kSubMappings));
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(mapping->SerialIdentifier(), kPenSerial);
    EXPECT_EQ(pen.GetNumberSubordinate(kSubMappings), 1u);
}

TEST_F(TransducerTest, ResettingAJoystickResetsItsButton)
{
    CJoystick joystick;
    // Nothing is seeded under 2.0/6.0; the joystick still has one primary subordinate, at index 0,
    // and none at 1.
    ASSERT_EQ(joystick.Init(CRecordingDriver::KeyOf("2.0/6.0")), kNoErr);
    EXPECT_EQ(joystick.GetNumberSubordinate(kSubPrimary), 1u);
    EXPECT_EQ(joystick.GetSubordinate(1, kSubPrimary), nullptr);
    // Reset asks for defaults of the joystick's own 108.0 and of its button's function at
    // 11.0/41.0.
    EXPECT_EQ(joystick.Reset(), kNoErr);
    const auto defaults = mDriver.Paths(kCmdGetDefault);
    EXPECT_NE(std::find(defaults.begin(), defaults.end(), "2.0/6.0/108.0"), defaults.end());
    EXPECT_NE(std::find(defaults.begin(), defaults.end(), "2.0/6.0/11.0/41.0"), defaults.end());
    // The button made during Reset is the one handed out afterwards, kept across calls.
    EXPECT_EQ(joystick.GetSubordinate(0, kSubPrimary), joystick.GetSubordinate(0, kSubPrimary));
}
} // namespace
