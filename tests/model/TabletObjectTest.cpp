// The tablet over the recording driver: tool records grouped into tools and accounted for as the
// driver's list grows and shrinks, the current tool, the item readers, extras and deletion.
#include "model/CBattery.h"
#include "model/CJoystick.h"
#include "model/CMetaFunctions.h"
#include "model/CMetaTransducer.h"
#include "model/CTabletObject.h"
#include "model/CTransducer.h"
#include "tests/support/CRecordingDriver.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "values/CCompositeData.h"
#include "values/CDriverData.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

// Serials used to tell tools apart. Tool types are set per record.
constexpr std::uint32_t kPenSerial = 7;
constexpr std::uint32_t kMouseSerial = 8;

class TabletObjectTest : public ::testing::Test
{
protected:
    // Each test starts from a tablet initialised at tablet 0 with no records set.
    void SetUp() override
    {
        ASSERT_TRUE(mDriver.IsServing()) << mDriver.Error();
        ASSERT_EQ(mTablet.Init(CRecordingDriver::KeyOf("2.0")), kNoErr);
    }

    /// The driver's record list of tablet 0: (tool type, serial) per index; type 0xFFFF marks a
    /// record the driver deleted.
    void SetRecords(const std::vector<std::pair<std::uint16_t, std::uint32_t>>& records)
    {
        // Counts the records not marked gone. It is written to 251.4, while 28.4 gets the full
        // list length, gone ones included.
        std::uint16_t live = 0;
        for (std::size_t i = 0; i < records.size(); ++i)
        {
            const std::string record = "2.0/4." + std::to_string(i);
            const bool gone = records[i].first == kGone;
            const CDataKey type = CRecordingDriver::KeyOf(record + "/115.0");
            const CDataKey serial = CRecordingDriver::KeyOf(record + "/38.0");
            // A gone record fails both its type and serial reads with kErrNotFound.
            mDriver.ScriptResult(type, kCmdGet, gone ? kErrNotFound : kNoErr);
            mDriver.ScriptResult(serial, kCmdGet, gone ? kErrNotFound : kNoErr);
            mDriver.SetValueOf(type, records[i].first);
            mDriver.SetValueOf(serial, records[i].second);
            // 172.0 under each record reads 1 for live and 0 for gone. Setting it to 0 later is
            // how the tests delete a record.
            mDriver.SetValueOf(CRecordingDriver::KeyOf(record + "/172.0"),
                               static_cast<std::uint8_t>(gone ? 0 : 1));
            live = static_cast<std::uint16_t>(live + (gone ? 0 : 1));
        }
        // For {{2, 7}, {kGone, 0}, {9, 99}, {3, 8}} this writes 4 to 28.4 and 3 to 251.4.
        mDriver.SetValueOf(CRecordingDriver::KeyOf("2.0/28.4"),
                           static_cast<std::uint16_t>(records.size()));
        mDriver.SetValueOf(CRecordingDriver::KeyOf("2.0/251.4"), live);
    }
    /// The record indexes each tool holds, by position in the primary list.
    std::vector<std::vector<std::string>> Tools()
    {
        std::vector<std::vector<std::string>> tools;
        // Asking for the count also brings the tools up to date with the driver's list.
        const std::uint32_t count = mTablet.GetNumberSubordinate(kSubPrimary);
        // Position 0 holds the function sets and not a tool, so tools start at 1.
        for (std::uint32_t position = 1; position < count; ++position)
        {
            auto* tool =
                dynamic_cast<CMetaTransducer*>(mTablet.GetSubordinate(position, kSubPrimary));
            EXPECT_NE(tool, nullptr);
            if (tool == nullptr)
                continue;
            std::vector<std::string> records;
            for (std::size_t i = 0; i < tool->RecordCount(); ++i)
                records.push_back(CRecordingDriver::PathText(tool->Record(i)->Key()));
            tools.push_back(records);
        }
        return tools;
    }
    std::uint16_t SelectedTool()
    {
        CDriverData* item = nullptr;
        EXPECT_EQ(mTablet.GetDriverDataItem(kItemSelectedRow, item), kNoErr);
        std::uint16_t position = 0;
        // The selected row reads as a 16-bit position in the primary list.
        EXPECT_EQ(item->GetValue(&position), kNoErr);
        return position;
    }

    // Tool type value that SetRecords takes to mean a deleted record.
    static constexpr std::uint16_t kGone = 0xFFFF;
    StDriverTestEnvironment mEnvironment;
    CRecordingDriver mDriver;
    CTabletObject mTablet;
};

TEST_F(TabletObjectTest, RecordsOfOneToolShareOneEntryAndLaterOnesJoinIt)
{
    // With no records the list holds just the function sets at 0.
    EXPECT_EQ(mTablet.GetNumberSubordinate(kSubPrimary), 1u); // the function sets alone
    EXPECT_NE(dynamic_cast<CMetaFunctions*>(mTablet.GetSubordinate(0, kSubPrimary)), nullptr);

    SetRecords({{2, kPenSerial}, {3, kMouseSerial}, {2, kPenSerial}});
    using Tool = std::vector<std::string>;
    // Records 0 and 2 share type 2 and the pen serial, so they form one tool; the mouse at record
    // 1 forms the second. Tools appear in order of their first record.
    EXPECT_EQ(Tools(), (std::vector<Tool>{{"2.0/4.0", "2.0/4.2"}, {"2.0/4.1"}}));
    // Position 2 is the mouse tool; its key is its one record's key.
    EXPECT_EQ(CRecordingDriver::PathText(mTablet.GetSubordinate(2, kSubPrimary)->Key()), "2.0/4.1");
    // The transducer count is the number of records, 3, not the number of tools, 2.
    EXPECT_EQ(mTablet.TransducerCount(), 3u);

    SetRecords({{2, kPenSerial}, {3, kMouseSerial}, {2, kPenSerial}, {2, kPenSerial}});
    // The new record 3 joins the existing pen tool rather than making a tool of its own.
    EXPECT_EQ(Tools(), (std::vector<Tool>{{"2.0/4.0", "2.0/4.2", "2.0/4.3"}, {"2.0/4.1"}}));
    // Another pen of the same type is a tool of its own; so is the same serial as another type.
    SetRecords({{2, kPenSerial},
                {3, kMouseSerial},
                {2, kPenSerial},
                {2, kPenSerial},
                {2, kMouseSerial},
                {7, kPenSerial}});
    EXPECT_EQ(Tools().size(), 4u);
    // Arguments are serial then type. The type 7 pen is the fourth tool, at position 4.
    EXPECT_EQ(mTablet.FindMetaTransducer(kPenSerial, 7), 4u);
    // No tool holds type 3 with the pen serial, and the result is 0.
    EXPECT_EQ(mTablet.FindMetaTransducer(kPenSerial, 3), 0u);
    // One function-sets entry plus four tools fill positions 0 to 4.
    EXPECT_EQ(mTablet.GetSubordinate(5, kSubPrimary), nullptr);
}

TEST_F(TabletObjectTest, EveryDriverRecordIsAccountedForOnce)
{
    SetRecords({{2, kPenSerial}, {3, kMouseSerial}, {2, kPenSerial}});
    ASSERT_EQ(mTablet.GetNumberSubordinate(kSubPrimary), 3u);

    // The mouse's only record goes: the tool goes with it, its record still counted.
    mDriver.SetValueOf(CRecordingDriver::KeyOf("2.0/4.1/172.0"), std::uint8_t{0});
    // Asking the mouse tool for its count makes it read its record, find it gone, and hold none.
    ASSERT_EQ(mTablet.GetSubordinate(2, kSubPrimary)->GetNumberSubordinate(kSubPrimary), 0u);
    EXPECT_EQ(mTablet.GetNumberSubordinate(kSubPrimary), 2u);
    EXPECT_EQ(mTablet.TotalTransducerCount(), 3u);
    // Total 3 counts every driver record, the removed one included.
    EXPECT_EQ(mTablet.RemovedRecordCount(), 1u);

    // Nothing is read again while the driver's count stays.
    mDriver.ClearRequests();
    EXPECT_EQ(mTablet.GetNumberSubordinate(kSubPrimary), 2u);
    // Only the two counts are read again, not the records.
    EXPECT_EQ(mDriver.Requests(kCmdGet).size(), 2u); // the two counts
}

TEST_F(TabletObjectTest, RecordsGoneOrOfUnknownToolsDoNotHoldUpTheOthers)
{
    // Record 1 was deleted before the pane read it; record 2 is a tool type the pane cannot
    // show (neither a pen nor a puck).
    SetRecords({{2, kPenSerial}, {kGone, 0}, {9, 99}, {3, kMouseSerial}});
    using Tool = std::vector<std::string>;
    // The gone record and the type 9 record make no tool, yet the records after them are still
    // grouped.
    EXPECT_EQ(Tools(), (std::vector<Tool>{{"2.0/4.0"}, {"2.0/4.3"}}));
    // All four records are counted, the skipped ones included.
    EXPECT_EQ(mTablet.TotalTransducerCount(), 4u);

    // A record that cannot be read and is not reported gone stops the update, and is read
    // again next time.
    SetRecords({{2, kPenSerial}, {kGone, 0}, {9, 99}, {3, kMouseSerial}, {3, 55}});
    // The new record fails with a generic error and not kErrNotFound, so it is not taken as gone.
    mDriver.ScriptResult(CRecordingDriver::KeyOf("2.0/4.4/115.0"), kCmdGet, kErrGeneric);
    // The failed read stops the update with that error.
    EXPECT_EQ(mTablet.UpdateTransducerContainerFromDriver(), kErrGeneric);
    mDriver.ScriptResult(CRecordingDriver::KeyOf("2.0/4.4/115.0"), kCmdGet, kNoErr);
    // Record 4 is read again once it succeeds, and type 3 with serial 55 becomes a third tool.
    EXPECT_EQ(Tools().size(), 3u);
}

TEST_F(TabletObjectTest, TheShownToolIsTheOneOfTheDriversCurrentRecord)
{
    SetRecords({{2, kPenSerial}, {3, kMouseSerial}, {2, kPenSerial}});
    struct SRow
    {
        std::uint16_t currentRecord;
        std::uint16_t position;
    };
    // Record 2 belongs to the pen tool (position 1) and record 1 to the mouse (position 2). 0xFFFF
    // shows position 0, the function sets.
    const SRow rows[] = {{2, 1}, {1, 2}, {0xFFFF, 0}};
    for (const SRow& row : rows)
    {
        SCOPED_TRACE("current record " + std::to_string(row.currentRecord));
        // A fresh tablet per row so that each row reads the current record anew.
        CTabletObject tablet;
        ASSERT_EQ(tablet.Init(CRecordingDriver::KeyOf("2.0")), kNoErr);
        mDriver.SetValueOf(CRecordingDriver::KeyOf("2.0/203.0"), row.currentRecord);
        // Makes the record at index 0xFFFF read as not found.
        mDriver.ScriptResult(CRecordingDriver::KeyOf("2.0/4.65535/115.0"), kCmdGet, kErrNotFound);
        CDriverData* item = nullptr;
        ASSERT_EQ(tablet.GetDriverDataItem(kItemSelectedRow, item), kNoErr);
        std::uint16_t position = 99;
        EXPECT_EQ(item->GetValue(&position), kNoErr);
        EXPECT_EQ(position, row.position);
        // The shown tool starts at its record for all applications.
        CDriverData* toolSelection = nullptr;
        // Whichever position is shown, that entry serves its own selected row item.
        ASSERT_EQ(tablet.GetSubordinate(row.position, kSubPrimary)
                      ->GetDriverDataItem(kItemSelectedRow, toolSelection),
                  kNoErr);
    }
}

TEST_F(TabletObjectTest, ItemsComeFromTheSettingsThenTheReadings)
{
    struct SRow
    {
        EDriverDataItem item;
        const char* path;
        std::uint32_t size;
    };
    // Items come from the tablet's settings, from the system path 1.0 and from the reading
    // parameters 190, 168, 246, 247 and 248.
    const SRow rows[] = {
        {kItemSystemParam229, "1.0/16.0/229.0", 1},
        {kItemTabletName, "2.0/29.0", 256},
        {kItemTransducerRecordCount, "2.0/28.4", 2},
        {kItemTabletControlsCount, "2.0/23.0@1/28.0", 2},
        {kItemTabletVersion, "2.0/224.0", 5},
        {kItemTabletParam165, "2.0/165.0", 1},
        {kItemTabletPresent, "2.0/172.0", 1},
        {kItemCurrentRecord, "2.0/203.0", 2},
        {kItemSurfacePortionPoint, "2.0/12.0/5.0@4/2.0/5.0/19.1@4/19.16416/20.0/60.17", 12},
        {kItemSurfacePortionExtent, "2.0/12.0/5.0@4/2.0/5.0/19.1@4/19.16416/20.0/61.17", 12},
        {kItemCalibrationSize, "2.0/208.0", 2},
        {kItemMappingsParam276, "2.0/12.0/276.0", 4},
        {kItemMappingsParam140, "2.0/12.0/140.0", 2},
        {kItemTabletParam258, "2.0/258.0", 1},
        {kItemProcessedReading, "2.0/190.0", 52},
        {kItemToolType, "2.0/190.4", 2},
        {kItemToolSerialID, "2.0/190.5", 4},
        {kItemReadingSwitches, "2.0/190.18", 4},
        {kItemReadingExtra9, "2.0/248.9", 4},
        {kItemRawReading, "2.0/168.0", 52},
        {kItemRawProximity, "2.0/168.1", 2},
        {kItemRawReading6, "2.0/168.6", 4},
        {kItemSwitch1, "2.0/247.1", 2},
        {kItemRawExtraToolType, "2.0/246.13", 2},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.path);
        CDriverData* item = nullptr;
        ASSERT_EQ(mTablet.GetDriverDataItem(row.item, item), kNoErr);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(CRecordingDriver::PathText(item->Key()), row.path);
        EXPECT_EQ(item->ValueSize(), row.size);
    }
    CDriverData* item = nullptr;
    // Both of these items report AlwaysWrites.
    EXPECT_TRUE(mTablet.GetDriverDataItem(kItemSystemParam229, item) == kNoErr &&
                item->AlwaysWrites());
    EXPECT_TRUE(mTablet.GetDriverDataItem(kItemCalibrationSize, item) == kNoErr &&
                item->AlwaysWrites());

    // Switches 2 and 3 are one composite of two members; member 1 is the switch at 247.3.
    ASSERT_EQ(mTablet.GetDriverDataItem(kItemSwitches2And3, item), kNoErr);
    auto* switches = dynamic_cast<CCompositeData*>(item);
    ASSERT_NE(switches, nullptr);
    ASSERT_EQ(switches->MemberCount(), 2u);
    EXPECT_EQ(CRecordingDriver::PathText(switches->Member(1)->Key()), "2.0/247.3");

    // Item 17 is served without an item; numbers nobody serves are refused.
    item = nullptr;
    // This number is accepted with kNoErr, yet no item comes back.
    EXPECT_EQ(mTablet.GetDriverDataItem(kItemTabletNoItem, item), kNoErr);
    EXPECT_EQ(item, nullptr);
    // Driver, mapping, application and joystick items, and an unused number, are all refused with
    // kErrBadRequest.
    for (const EDriverDataItem number : {kItemDriverParam195, kItemMappingMode, kItemAppName,
                                         kItemJoystickParam108, EDriverDataItem{1000}})
    {
        SCOPED_TRACE(number);
        EXPECT_EQ(mTablet.GetDriverDataItem(number, item), kErrBadRequest);
    }
}

TEST_F(TabletObjectTest, ExtrasAreMadeOnceAtTheirPaths)
{
    // The tablet has two extras, a battery and a joystick.
    EXPECT_EQ(mTablet.GetNumberSubordinate(kSubExtras), 2u);
    CDataGrouping* battery = mTablet.GetSubordinate(CTabletObject::kBatteryIndex, kSubExtras);
    CDataGrouping* joystick = mTablet.GetSubordinate(CTabletObject::kJoystickIndex, kSubExtras);
    ASSERT_NE(dynamic_cast<CBattery*>(battery), nullptr);
    ASSERT_NE(dynamic_cast<CJoystick*>(joystick), nullptr);
    EXPECT_EQ(CRecordingDriver::PathText(battery->Key()), "2.0/3.0");
    EXPECT_EQ(CRecordingDriver::PathText(joystick->Key()), "2.0/6.0");
    // Index 0 returns the same battery object, so extras are made once and kept.
    EXPECT_EQ(mTablet.GetSubordinate(0, kSubExtras), battery);
    EXPECT_EQ(mTablet.GetSubordinate(2, kSubExtras), nullptr);
    // The tablet has no mappings container entries.
    EXPECT_EQ(mTablet.GetNumberSubordinate(kSubMappings), 0u);
}

TEST_F(TabletObjectTest, DeletingAToolDeletesAllItsRecordsAndTheFunctionSetsStay)
{
    SetRecords({{2, kPenSerial}, {3, kMouseSerial}, {2, kPenSerial}});
    ASSERT_EQ(mTablet.GetNumberSubordinate(kSubPrimary), 3u);
    // Position 0 (the function sets) cannot be deleted; position 3 is past the two tools; extras
    // cannot be deleted.
    EXPECT_EQ(mTablet.DeleteSubordinate(0, kSubPrimary), kErrBadRequest);
    EXPECT_EQ(mTablet.DeleteSubordinate(3, kSubPrimary), kErrBadRequest);
    EXPECT_EQ(mTablet.DeleteSubordinate(1, kSubExtras), kErrBadRequest);

    mDriver.ClearRequests();
    // Deleting the pen tool writes 172.0 of each of its records, in record order.
    EXPECT_EQ(mTablet.DeleteSubordinate(1, kSubPrimary), kNoErr);
    std::vector<std::string> writes;
    for (const SRecordedRequest& request : mDriver.Requests(kCmdSet))
        writes.push_back(request.path);
    EXPECT_EQ(writes, (std::vector<std::string>{"2.0/4.0/172.0", "2.0/4.2/172.0"}));
    // The recording driver keeps what was written, so the records read gone at once.
    EXPECT_EQ(mTablet.GetNumberSubordinate(kSubPrimary), 2u);
    // After deletion the mouse moves up to position 1.
    EXPECT_EQ(CRecordingDriver::PathText(mTablet.GetSubordinate(1, kSubPrimary)->Key()), "2.0/4.1");
    // The deleted records still count toward the total, which stays 3.
    EXPECT_EQ(mTablet.TotalTransducerCount(), 3u);
}
} // namespace
