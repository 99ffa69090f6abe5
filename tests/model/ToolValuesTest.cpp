// A tool's display name over its driver name and tool type, and the has-eraser switch over the
// eraser code: what they show, what they write and what their polls report.
#include "link/CStringManager.h"
#include "tests/support/CRecordingDriver.h"
#include "tests/support/CTestGrouping.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "tests/support/StEnvironmentVariable.h"
#include "values/CCorrelatedTransNameData.h"
#include "values/CUDPenHasEraser.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace
{
// Tests two value adapters over a recording driver. The first shows a tool's name: the driver's
// stored name, or an entry from string table "2102" picked by the tool type when the stored name
// is empty. The second is an on/off switch read from and written to a numeric eraser code. The
// constructor body runs after the bundle-path guard is set, and it disposes the string manager
// singleton, as the destructor does again, so each test loads the table anew. Name() and Eraser()
// initialise the fixture-owned adapters over items of the shared record, while table-driven tests
// build their own record and items per row.
constexpr auto kName = static_cast<EDriverDataItem>(188);
constexpr auto kToolType = static_cast<EDriverDataItem>(115);
constexpr auto kEraserCode = static_cast<EDriverDataItem>(205);

// Two levels, (2, 0) then (4, 1), which ItemKey renders with the item appended, e.g. kName gives
// "2.0/4.1/188.0".
CDataKey RecordKey()
{
    CDataKey key;
    key.AddKey(2, 0).AddKey(4, 1);
    return key;
}

// A 256-byte zero-filled buffer with the text at its front, so the text stays terminated only
// while it is shorter than 256 bytes.
std::vector<std::uint8_t> FlatString(const std::string& text)
{
    std::vector<std::uint8_t> bytes(256, 0);
    std::memcpy(bytes.data(), text.data(), text.size());
    return bytes;
}

/// A tool record's name, type and eraser code at their driver paths, over the recording driver;
/// the string manager reads the pane bundle of the build tree.
class ToolValuesTest : public ::testing::Test
{
protected:
    ToolValuesTest()
    {
        CStringManager::DisposeInstance();
        // The driver type of each item, which GetDriverDataItem needs before it can hand out an
        // item for that number.
        mRecord.types = {
            {kName, kTypeFlatString}, {kToolType, kTypeShort}, {kEraserCode, kTypeShort}};
    }
    ~ToolValuesTest() override { CStringManager::DisposeInstance(); }
    void SetUp() override { ASSERT_TRUE(mDriver.IsServing()) << mDriver.Error(); }

    // EXPECT rather than ASSERT, so a failed lookup still returns a null item and the caller's
    // Init sees it.
    CDriverData* Item(EDriverDataItem number)
    {
        CDriverData* item = nullptr;
        EXPECT_EQ(mRecord.GetDriverDataItem(number, item), kNoErr);
        return item;
    }
    CCorrelatedTransNameData& Name()
    {
        EXPECT_EQ(mName.Init(Item(kName), Item(kToolType)), kNoErr);
        return mName;
    }
    CUDPenHasEraser& Eraser()
    {
        EXPECT_EQ(mEraser.Init(Item(kEraserCode)), kNoErr);
        return mEraser;
    }
    // Entry index of table "2102", or an empty string when the manager cannot be made or the
    // lookup fails; test 86 relies on that empty result to detect a missing bundle.
    static std::string TableText(unsigned short index)
    {
        char text[CStringManager::kStringBufferSize] = {};
        CStringManager* strings = CStringManager::Instance();
        if (strings == nullptr || strings->GetStringCopy("2102", index, text) != kNoErr)
            return {};
        return text;
    }

    StDriverTestEnvironment mEnvironment;
    /// The string manager reads the pane bundle of the build tree.
    StEnvironmentVariable mBundlePath{"PENVIA_BUNDLE_PATH", PENVIA_BINARY_DIR};
    CRecordingDriver mDriver;
    CTestGrouping mRecord{RecordKey()};
    CCorrelatedTransNameData mName;
    CUDPenHasEraser mEraser;
};

TEST_F(ToolValuesTest, TheNameIsTheDriversOrElseTheDefaultNameOfTheType)
{
    // Without this guard every row expecting a table entry would compare empty strings and pass
    // for the wrong reason.
    ASSERT_FALSE(TableText(3).empty()) << "the pane bundle of the build tree has no tool names";
    struct SRow
    {
        const char* driverName;
        std::uint16_t toolType;
        OSErr16 typeRead;
        std::string shown;
        OSErr16 result;
    };
    const SRow rows[] = {
        {"", 3, kNoErr, TableText(3), kNoErr},
        {"", 2, kNoErr, TableText(2), kNoErr},
        {"Studio pen", 3, kNoErr, "Studio pen", kNoErr},
        {"Studio pen", 3, kErrGeneric, "Studio pen", kNoErr}, // the type is not even read
        {"", 3, kErrGeneric, TableText(76), kErrGeneric},     // the type taken when unreadable
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(std::string(row.driverName) + " / type " + std::to_string(row.toolType));
        CTestGrouping record(RecordKey());
        record.types = mRecord.types;
        // The driver name is written as a flat 256-byte string, an empty one for the rows that
        // fall back to the table.
        mDriver.SetValue(record.ItemKey(kName), FlatString(row.driverName));
        mDriver.SetValueOf(record.ItemKey(kToolType), row.toolType);
        // Scripts the result of the next reads of the type, letting rows 4 and 5 make the type
        // unreadable.
        mDriver.ScriptResult(record.ItemKey(kToolType), kCmdGet, row.typeRead);
        CDriverData* name = nullptr;
        CDriverData* type = nullptr;
        ASSERT_EQ(record.GetDriverDataItem(kName, name), kNoErr);
        ASSERT_EQ(record.GetDriverDataItem(kToolType, type), kNoErr);
        CCorrelatedTransNameData shown;
        ASSERT_EQ(shown.Init(name, type), kNoErr);
        char text[256];
        // Filling with 'x' shows that GetValue writes a terminated string itself in each row, the
        // failing one included.
        std::memset(text, 'x', sizeof text); // what the buffer held before does not matter
        EXPECT_EQ(shown.GetValue(text), row.result);
        EXPECT_EQ(std::string(text), row.shown);
        // Restores normal reads of the type so the shared driver does not carry a scripted failure
        // past the last row.
        mDriver.ScriptResult(record.ItemKey(kToolType), kCmdGet, kNoErr);
    }
}

TEST_F(ToolValuesTest, ChangingTheNameWritesTheDriversNameOnly)
{
    // Type 3 is seeded only so the first GetValue has a readable type; the write below must not
    // touch it.
    mDriver.SetValueOf(mRecord.ItemKey(kToolType), std::uint16_t{3});
    CCorrelatedTransNameData& name = Name();
    char text[256] = {};
    ASSERT_EQ(name.GetValue(text), kNoErr);
    // Only requests caused by ChangeValue are counted from here.
    mDriver.ClearRequests();

    const std::vector<std::uint8_t> renamed = FlatString("Left mouse");
    EXPECT_EQ(name.ChangeValue(renamed.data()), kNoErr);
    const auto writes = mDriver.Requests(kCmdSet);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].path, "2.0/4.1/188.0");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(writes[0].value.data())), "Left mouse");
    // The new name is read back from the driver, not from a copy held by the adapter.
    EXPECT_EQ(name.GetValue(text), kNoErr);
    EXPECT_STREQ(text, "Left mouse");
}

TEST_F(ToolValuesTest, AChangeOfTheTypeAloneIsAChangeOfTheName)
{
    CCorrelatedTransNameData& name = Name();
    std::int8_t changed = 0;
    // The first poll reports a change because nothing has been seen yet; the second, with nothing
    // new, reports none.
    ASSERT_EQ(name.CheckForUpdate(changed, this), kNoErr);
    EXPECT_EQ(changed, 1); // told once
    ASSERT_EQ(name.CheckForUpdate(changed, this), kNoErr);
    EXPECT_EQ(changed, 0);
    // Only the type item changes here, yet the name's poll reports 1.
    mDriver.SetValueOf(mRecord.ItemKey(kToolType), std::uint16_t{5});
    ASSERT_EQ(name.CheckForUpdate(changed, this), kNoErr);
    EXPECT_EQ(changed, 1);

    // A failed read of the name makes the poll return that error.
    mDriver.ScriptResult(mRecord.ItemKey(kName), kCmdGet, kErrGeneric);
    EXPECT_EQ(name.CheckForUpdate(changed, this), kErrGeneric);
}

TEST_F(ToolValuesTest, TheEraserCodeReadsAsASwitchAndTheSwitchWritesTheCode)
{
    struct SRow
    {
        std::uint16_t code;
        std::uint16_t shown;
        std::uint16_t switchTo;
        std::uint16_t written;
    };
    // Read: code 0 shows 1, codes 2 and 7 show 0. Write: switch 0 writes code 2, switches 1 and 5
    // both write 0, so only a zero switch writes a nonzero code.
    const SRow rows[] = {{0, 1, 0, 2}, {2, 0, 1, 0}, {7, 0, 5, 0}};
    for (const SRow& row : rows)
    {
        SCOPED_TRACE("code " + std::to_string(row.code));
        CTestGrouping record(RecordKey());
        record.types = mRecord.types;
        mDriver.SetValueOf(record.ItemKey(kEraserCode), row.code);
        CDriverData* code = nullptr;
        ASSERT_EQ(record.GetDriverDataItem(kEraserCode, code), kNoErr);
        CUDPenHasEraser eraser;
        ASSERT_EQ(eraser.Init(code), kNoErr);
        // 99 is outside the switch's values, so a GetValue that wrote nothing would fail the next
        // check.
        std::uint16_t shown = 99;
        EXPECT_EQ(eraser.GetValue(&shown), kNoErr);
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(eraser.ChangeValue(&row.switchTo), kNoErr);
        EXPECT_EQ(mDriver.ValueOf<std::uint16_t>(record.ItemKey(kEraserCode)), row.written);
    }
}

TEST_F(ToolValuesTest, APenWithoutTheSettingAnswersEveryPollWithAFailure)
{
    // With code 10 the poll returns kErrGeneric while still reporting the change it saw.
    mDriver.SetValueOf(mRecord.ItemKey(kEraserCode), std::uint16_t{10});
    CUDPenHasEraser& eraser = Eraser();
    std::int8_t changed = 0;
    EXPECT_EQ(eraser.CheckForUpdate(changed, this), kErrGeneric);
    EXPECT_EQ(changed, 1); // the code's poll itself went well
    EXPECT_EQ(eraser.CheckForUpdate(changed, this), kErrGeneric);
    EXPECT_EQ(changed, 0);

    // Returning the code to 0 makes the poll succeed and report a change again.
    mDriver.SetValueOf(mRecord.ItemKey(kEraserCode), std::uint16_t{0});
    EXPECT_EQ(eraser.CheckForUpdate(changed, this), kNoErr);
    EXPECT_EQ(changed, 1);
}

TEST_F(ToolValuesTest, AFailedReadOfTheCodeLeavesTheValueAlone)
{
    // Every read of the code now fails with kErrNotFound, and both GetValue and the poll pass that
    // error on.
    mDriver.ScriptResult(mRecord.ItemKey(kEraserCode), kCmdGet, kErrNotFound);
    CUDPenHasEraser& eraser = Eraser();
    std::uint16_t shown = 42;
    EXPECT_EQ(eraser.GetValue(&shown), kErrNotFound);
    // The caller's value is untouched on failure, not reset to a default.
    EXPECT_EQ(shown, 42);
    std::int8_t changed = 0;
    EXPECT_EQ(eraser.CheckForUpdate(changed, this), kErrNotFound);
}

TEST_F(ToolValuesTest, AMissingOrMisfitComponentIsRefused)
{
    CCorrelatedTransNameData name;
    // A null item and an item of the wrong driver type are both refused; passing the short
    // tool-type item as the flat-string name is the misfit.
    EXPECT_EQ(name.Init(nullptr, Item(kToolType)), kErrMissingComponent);
    EXPECT_EQ(name.Init(Item(kToolType), Item(kToolType)), kErrMissingComponent);
    char text[256];
    // After both Init calls failed, GetValue reports the same refusal instead of reading anything.
    EXPECT_EQ(name.GetValue(text), kErrMissingComponent);
    CUDPenHasEraser eraser;
    EXPECT_EQ(eraser.Init(nullptr), kErrMissingComponent);
    // The flat-string name item is refused as an eraser code, which must be a short.
    EXPECT_EQ(eraser.Init(Item(kName)), kErrMissingComponent);
    std::int8_t changed = 0;
    EXPECT_EQ(eraser.CheckForUpdate(changed, nullptr), kErrMissingComponent);
}
} // namespace
