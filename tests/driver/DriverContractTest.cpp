// The contract of the driver process over its real socket: commands, result codes, counts,
// presence flags, creation and deletion, save, running flag and version.
#include "driver/CSettingsStore.h"
#include "link/FileVersion.h"
#include "tests/driver/DriverTestSupport.h"

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

namespace
{
// Starts a real driver process through the DriverProcessTest fixture and checks its contract over
// the socket, one topic per test. The topics are the result code of each command, the value a set
// hands back, the version and running flag, the save triggered by a read, and how create and
// delete move the counts of applications, tool records, function sets and pop-up entries. Within a
// test the order of calls matters, because later reads check what earlier creates, sets and
// deletes left behind. Table-driven tests send a zero-filled buffer of each row's size and use
// SCOPED_TRACE so a failing row names itself.
struct SCommandRow
{
    const char* name;
    // Kept as a raw 32-bit number rather than ECommand so rows can carry codes the driver does not
    // know, such as 0 and 5.
    std::uint32_t command;
    KeyPath path;
    // Length of the zero-filled buffer sent with the command, which is checked against the size
    // the driver expects for that value.
    std::size_t size;
    OSErr16 expected;
};

// The rows cover success, a missing object or parameter, a buffer of the wrong size and an
// unsupported command. For example, a 16-byte buffer for a 256-byte string or 3 bytes for a number
// give kErrMalformed, while 4 bytes for a number are accepted.
TEST_F(DriverProcessTest, EachCommandAnswersWithItsResultCode)
{
    const SCommandRow rows[] = {
        {"get a setting", kCmdGet, {K(2, 0), K(186)}, 1, kNoErr},
        {"get a string", kCmdGet, {K(2, 0), K(29)}, 256, kNoErr},
        {"get a number at another integer size", kCmdGet, {K(2, 0), K(123)}, 4, kNoErr},
        {"get a tablet that is not there", kCmdGet, {K(2, 7), K(29)}, 256, kErrNotFound},
        {"get a parameter the tablet does not have", kCmdGet, {K(2, 0), K(5)}, 2, kErrNotFound},
        {"get a string with the wrong size", kCmdGet, {K(2, 0), K(29)}, 16, kErrMalformed},
        {"get a number with an odd size", kCmdGet, {K(2, 0), K(123)}, 3, kErrMalformed},
        {"get-default of a setting", kCmdGetDefault, {K(2, 0), K(186)}, 1, kNoErr},
        {"get-default of the driver's version", kCmdGetDefault, {K(219)}, 5, kErrNotFound},
        {"get-default of a serial identifier",
         kCmdGetDefault,
         {K(2, 0), K(4, 0), K(38)},
         4,
         kErrNotFound},
        {"set a read-only value", kCmdSet, {K(2, 0), K(124)}, 2, kErrNotSupported},
        {"set the version", kCmdSet, {K(219)}, 5, kErrNotSupported},
        {"create on a plain value", kCmdCreate, {K(2, 0), K(186)}, 2, kErrNotSupported},
        {"delete a plain value", kCmdDelete, {K(2, 0), K(186)}, 0, kErrNotSupported},
        {"command 0", 0, {K(2, 0), K(186)}, 1, kErrNotSupported},
        {"command 5", 5, {K(2, 0), K(186)}, 1, kErrNotSupported},
        {"get on an object rather than a value", kCmdGet, {K(2, 0)}, 4, kErrNotFound},
        {"delete an application that is not there",
         kCmdDelete,
         {K(18), K(142, 40)},
         0,
         kErrNotFound},
    };
    for (const SCommandRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A fresh buffer per row, so a reply the driver writes into one row's buffer cannot leak
        // into the next.
        std::vector<std::uint8_t> value(row.size, 0);
        // The cast lets the out-of-range codes 0 and 5 reach the driver, where they must come back
        // as kErrNotSupported.
        EXPECT_EQ(Send(static_cast<ECommand>(row.command), row.path, value), row.expected);
    }
}

TEST_F(DriverProcessTest, SetAnswersTheValueTakenAndGetReadsIt)
{
    const KeyPath threshold = {K(2, 0), K(4, 0), K(11, 1), K(43)};
    std::uint16_t initial = 0, fallback = 0;
    // On a fresh driver the current value and the default must agree before anything is written.
    ASSERT_EQ(Get(threshold, initial), kNoErr);
    ASSERT_EQ(Get(threshold, fallback, kCmdGetDefault), kNoErr);
    EXPECT_EQ(initial, fallback);

    // The cast keeps the sum in 16 bits, the size the threshold is read and written at.
    std::uint16_t changed = static_cast<std::uint16_t>(initial + 40);
    CDataKey key = MakeKey(threshold);
    // Execute is given the buffer's address, so the driver's reply lands back in changed; the next
    // line checks that the value taken is the one sent.
    ASSERT_EQ(key.Execute(kCmdSet, 2, &changed), kNoErr);
    EXPECT_EQ(changed, initial + 40) << "the reply's value comes back into the buffer";
    std::uint16_t read = 0;
    ASSERT_EQ(Get(threshold, read), kNoErr);
    EXPECT_EQ(read, initial + 40);
    // A set must change only the current value, so a get-default after it still answers the value
    // read before the set.
    ASSERT_EQ(Get(threshold, read, kCmdGetDefault), kNoErr);
    EXPECT_EQ(read, fallback) << "the default stays what it was";
}

TEST_F(DriverProcessTest, VersionHasAMajorOfFiveOrSix)
{
    FileVersion version;
    // The version is read into a FileVersion, matching the 5-byte size the other tests use for
    // K(219).
    ASSERT_EQ(Get({K(219)}, version), kNoErr);
    EXPECT_TRUE(version.major == 5 || version.major == 6) << int(version.major);
}

TEST_F(DriverProcessTest, RunningFlagFollowsThePane)
{
    // Starts at 9, so a read that wrote nothing into the buffer would fail the check against 0.
    std::uint8_t running = 9;
    ASSERT_EQ(Get({K(193)}, running), kNoErr);
    EXPECT_EQ(running, 0);
    ASSERT_EQ(Set({K(193)}, std::uint8_t{1}), kNoErr);
    ASSERT_EQ(Get({K(193)}, running), kNoErr);
    EXPECT_EQ(running, 1);
    ASSERT_EQ(Set({K(193)}, std::uint8_t{0}), kNoErr);
    ASSERT_EQ(Get({K(193)}, running), kNoErr);
    EXPECT_EQ(running, 0);
}

TEST_F(DriverProcessTest, ReadingParameter102SavesThePreferences)
{
    // Gives the setting a known value of 1 so the saved file has something definite to look for.
    ASSERT_EQ(Set({K(2, 0), K(186)}, std::uint8_t{1}), kNoErr);
    std::uint8_t ignored = 0;
    // The read of K(102) is what asks for the save; the byte it answers is not used.
    ASSERT_EQ(Get({K(102)}, ignored), kNoErr);
    std::ifstream file(PrefsPath());
    ASSERT_TRUE(file.good()) << "the save request writes the file";
    std::stringstream text;
    text << file.rdbuf();
    // With no callback and exceptions turned off, bad JSON yields a discarded value instead of
    // throwing, and the next line checks for it.
    const auto document = nlohmann::json::parse(text.str(), nullptr, false);
    ASSERT_FALSE(document.is_discarded());
    // The value is stored under the first tablet's node, keyed by the parameter number as a
    // string.
    EXPECT_EQ(document["tablets"][0]["node"]["values"]["186"], 1);
}

TEST_F(DriverProcessTest, ApplicationCountsFollowCreateAndDelete)
{
    const KeyPath count = {K(18), K(28)};
    // Both application counts are read at 2 bytes, and before any create they must agree.
    const std::uint64_t before = Number(count, 2);
    EXPECT_EQ(Number({K(18), K(251)}, 2), before);

    // Starts at 0xFFFF, so a create that did not write an index back would fail the check that
    // follows.
    std::uint16_t index = 0xFFFF;
    CDataKey create = MakeKey({K(18), K(142)});
    ASSERT_EQ(create.Execute(kCmdCreate, 2, &index), kNoErr);
    // The new application gets an index equal to the old count: with 3 applications it is index 3,
    // and the count becomes 4.
    EXPECT_EQ(index, before);
    EXPECT_EQ(Number(count, 2), before + 1);
    // A new application starts with id 0 until one is written.
    EXPECT_EQ(Number({K(18), K(9, index), K(116)}, 4), 0u) << "a new application has no id yet";
    ASSERT_EQ(Set({K(18), K(9, index), K(116)}, std::uint32_t{4242}), kNoErr);
    ASSERT_EQ(SetText({K(18), K(9, index), K(118)}, "org.example.Paint"), kNoErr);
    EXPECT_EQ(Text({K(18), K(9, index), K(118)}), "org.example.Paint");

    std::vector<std::uint8_t> none;
    // Deleting addresses the application through K(142, index); the repeat delete of the same
    // index must then answer kErrNotFound.
    ASSERT_EQ(Send(kCmdDelete, {K(18), K(142, index)}, none), kNoErr);
    EXPECT_EQ(Number(count, 2), before);
    EXPECT_EQ(Send(kCmdDelete, {K(18), K(142, index)}, none), kErrNotFound);
}

// Builds the 12-byte record a create of K(173) takes: tool type at bytes 0–1, tool number at 2–3,
// serial at 4–7 and application id at 8–11, copied in host byte order. The driver answers into the
// same buffer, and the callers read the new record's index from its first two bytes.
std::vector<std::uint8_t> CreationRecord(std::uint16_t type, std::uint16_t toolNumber,
                                         std::uint32_t serial, std::uint32_t appId)
{
    std::vector<std::uint8_t> record(12);
    std::memcpy(record.data(), &type, 2);
    std::memcpy(record.data() + 2, &toolNumber, 2);
    std::memcpy(record.data() + 4, &serial, 4);
    std::memcpy(record.data() + 8, &appId, 4);
    return record;
}

TEST_F(DriverProcessTest, APerApplicationRecordMadeWithTheCreationRecordIsFoundByTheNextCount)
{
    const KeyPath used = {K(2, 0), K(28, 4)};
    // Counts are read before the create so the checks hold whatever records the profile already
    // has.
    const std::uint64_t before = Number(used, 2);
    std::vector<std::uint8_t> record = CreationRecord(2, 1, kPenSerial, kGimpId);
    ASSERT_EQ(Send(kCmdCreate, {K(2, 0), K(173)}, record), kNoErr);
    std::uint16_t index = 0;
    // The driver has written the index over the type field, so the first two bytes now hold it.
    std::memcpy(&index, record.data(), 2);
    EXPECT_EQ(index, before);
    EXPECT_EQ(Number(used, 2), before + 1);
    EXPECT_EQ(Number({K(2, 0), K(251, 4)}, 2), before + 1);
    EXPECT_EQ(Number({K(2, 0), K(4, index), K(116)}, 4), kGimpId);
    EXPECT_EQ(Number({K(2, 0), K(4, index), K(115)}, 2), 2u);
    EXPECT_EQ(Number({K(2, 0), K(4, index), K(38)}, 4), kPenSerial);
    // A new record copies its settings from the tool's record for all applications at index 0,
    // shown here by one switch's function.
    EXPECT_EQ(Number({K(2, 0), K(4, index), K(11, 2), K(41)}, 4),
              Number({K(2, 0), K(4, 0), K(11, 2), K(41)}, 4))
        << "a new record starts out as the tool's record for all applications";
    std::uint16_t exists = 0;
    // The path reaches the new record's mapping set by application id and serial; only the result
    // code matters, not the value read.
    EXPECT_EQ(Get({K(2, 0), K(12), K(5, kGimpId, kAddrByID), K(3), K(5),
                   K(19, kPenSerial, kAddrByID), K(19, 1), K(126)},
                  exists),
              kNoErr)
        << "the new record has a mapping set";

    std::vector<std::uint8_t> again = CreationRecord(2, 1, kPenSerial, kGimpId);
    ASSERT_EQ(Send(kCmdCreate, {K(2, 0), K(173)}, again), kNoErr);
    // A second create of the same tool, serial and application answers the existing index, read as
    // low byte plus high byte shifted by 8, and adds no record.
    EXPECT_EQ(again[0] | again[1] << 8, index) << "the same record is not made twice";
    EXPECT_EQ(Number(used, 2), before + 1);

    struct SBadRow
    {
        const char* name;
        std::vector<std::uint8_t> record;
        OSErr16 expected;
    };
    // Each refused create is checked by code: an unknown tool serial or application gives
    // kErrNotFound, and a record one byte short gives kErrMalformed.
    const SBadRow bad[] = {
        {"a tool the tablet does not have", CreationRecord(2, 1, 5, kGimpId), kErrNotFound},
        {"an application the driver does not know", CreationRecord(2, 1, kPenSerial, 77),
         kErrNotFound},
        {"eleven bytes", std::vector<std::uint8_t>(11), kErrMalformed},
    };
    for (const SBadRow& row : bad)
    {
        SCOPED_TRACE(row.name);
        // The rows are const, but the driver writes its reply into the buffer, so each send gets a
        // mutable copy.
        std::vector<std::uint8_t> value = row.record;
        EXPECT_EQ(Send(kCmdCreate, {K(2, 0), K(173)}, value), row.expected);
    }
    // None of the refused creates may add a record.
    EXPECT_EQ(Number(used, 2), before + 1);
}

TEST_F(DriverProcessTest, PresenceFlagReadsZeroOnceWritingZeroDeletedTheRecord)
{
    std::vector<std::uint8_t> record = CreationRecord(3, 1, kMouseSerial, kGimpId);
    ASSERT_EQ(Send(kCmdCreate, {K(2, 0), K(173)}, record), kNoErr);
    // Reads the reply index as low byte plus high byte shifted by 8, the same as the other tests.
    const std::uint16_t index = static_cast<std::uint16_t>(record[0] | record[1] << 8);
    const std::uint64_t used = Number({K(2, 0), K(28, 4)}, 2);
    const std::uint64_t attached = Number({K(2, 0), K(251, 4)}, 2);

    EXPECT_EQ(Number({K(2, 0), K(4, index), K(172)}, 1), 1u);
    // Writing 0 to a tool record's presence flag removes the record.
    ASSERT_EQ(Set({K(2, 0), K(4, index), K(172)}, std::uint8_t{0}), kNoErr);
    std::uint8_t present = 1;
    EXPECT_EQ(Get({K(2, 0), K(4, index), K(172)}, present), kNoErr);
    EXPECT_EQ(present, 0);
    std::uint16_t type = 0;
    EXPECT_EQ(Get({K(2, 0), K(4, index), K(115)}, type), kErrNotFound) << "no such record";
    // The count of used indexes stays the same, so the removed record's index is not handed out
    // again. The attached count drops by one.
    EXPECT_EQ(Number({K(2, 0), K(28, 4)}, 2), used) << "its index stays taken";
    EXPECT_EQ(Number({K(2, 0), K(251, 4)}, 2), attached - 1);
    std::uint16_t exists = 0;
    // The record's mapping set under the application goes with it and is no longer found.
    EXPECT_EQ(Get({K(2, 0), K(12), K(5, kGimpId, kAddrByID), K(3), K(5),
                   K(19, kMouseSerial, kAddrByID), K(19, 1), K(126)},
                  exists),
              kErrNotFound)
        << "its mapping set went with it";
}

TEST_F(DriverProcessTest, WritingZeroToATabletsPresenceFlagForgetsTheTablet)
{
    // The fixture starts with one tablet, so both root counts read 1.
    EXPECT_EQ(Number({K(28, 2)}, 2), 1u);
    EXPECT_EQ(Number({K(251, 2)}, 2), 1u);
    // Writing 0 to the tablet's presence flag forgets the tablet. Afterwards the flag reads 0, the
    // index stays counted as used, the attached count falls to 0 and the model can no longer be
    // read.
    ASSERT_EQ(Set({K(2, 0), K(172)}, std::uint8_t{0}), kNoErr);
    EXPECT_EQ(Number({K(2, 0), K(172)}, 1), 0u);
    EXPECT_EQ(Number({K(28, 2)}, 2), 1u) << "the index stays used";
    EXPECT_EQ(Number({K(251, 2)}, 2), 0u);
    std::uint16_t model = 0;
    EXPECT_EQ(Get({K(2, 0), K(124)}, model), kErrNotFound);
}

TEST_F(DriverProcessTest, FunctionSetsAreCountedByPopupMenusAndMadePerApplication)
{
    // The count of function sets is read through the pop-up menus of the tablet, using by-id
    // addressing.
    const KeyPath count = {K(2, 0), K(28, 9, kAddrByID), K(7, 0)};
    const std::uint64_t before = Number(count, 2);
    EXPECT_EQ(Number({K(2, 0), K(7, 0), K(116)}, 4), 0u) << "the first set is for all applications";

    // Both start at 0xFFFF so creates that wrote no index back would be seen.
    std::uint16_t n = 0xFFFF, m = 0xFFFF;
    CDataKey popup = MakeKey({K(2, 0), K(157)});
    ASSERT_EQ(popup.Execute(kCmdCreate, 2, &n), kNoErr);
    ASSERT_EQ(Set({K(2, 0), K(7, n), K(116)}, kGimpId), kNoErr);
    CDataKey controls = MakeKey({K(2, 0), K(158)});
    ASSERT_EQ(controls.Execute(kCmdCreate, 2, &m), kNoErr);
    ASSERT_EQ(Set({K(2, 0), K(23, m), K(116)}, kGimpId), kNoErr);

    // Creating a pop-up menu and a controls set for the same application raises the count by
    // exactly one, so it counts function sets, not each part.
    EXPECT_EQ(Number(count, 2), before + 1);
    EXPECT_EQ(Number({K(2, 0), K(7, kGimpId, kAddrByKind), K(146)}, 2),
              Number({K(2, 0), K(7, 0, kAddrByKind), K(146)}, 2))
        << "a new pop-up menu starts as the one for all applications";
    EXPECT_EQ(Number({K(2, 0), K(23, kGimpId, kAddrByKind), K(116)}, 4), kGimpId);

    std::vector<std::uint8_t> none;
    // Both parts are deleted by application id with by-kind addressing, controls first; after that
    // the application's controls are no longer found.
    ASSERT_EQ(Send(kCmdDelete, {K(2, 0), K(158, kGimpId, kAddrByKind)}, none), kNoErr);
    ASSERT_EQ(Send(kCmdDelete, {K(2, 0), K(157, kGimpId, kAddrByKind)}, none), kNoErr);
    EXPECT_EQ(Number(count, 2), before);
    std::uint32_t id = 0;
    EXPECT_EQ(Get({K(2, 0), K(23, kGimpId, kAddrByKind), K(116)}, id), kErrNotFound);
    // Set 0, the one for all applications, refuses deletion with kErrNotSupported.
    EXPECT_EQ(Send(kCmdDelete, {K(2, 0), K(157, 0, kAddrByKind)}, none), kErrNotSupported)
        << "the set for all applications cannot go";
}
TEST_F(DriverProcessTest, WhatClientsMayMakeIsBoundedAndADeleteMakesRoomAgain)
{
    // Tens of thousands of objects would make every save stall all clients: past its bound a
    // create is refused, and the objects already there keep working.
    const OBJECT_KEY T = K(2, 0);
    // Captured by reference in the remove lambdas below, which pass it as the empty buffer of a
    // delete.
    std::vector<std::uint8_t> none;
    struct SRow
    {
        const char* name;
        KeyPath create;
        // Builds the create buffer from the running number of the attempt. For tool records, n + 2
        // gives each record a different tool number, since a repeat of the same record would only
        // answer the old index.
        std::function<std::vector<std::uint8_t>(std::uint16_t)> value;
        KeyPath count;
        std::size_t bound;
        // Undoes one create by index, each in the way that kind of object allows to be deleted.
        std::function<OSErr16(std::uint16_t)> remove;
    };
    const SRow rows[] = {
        {"applications",
         {K(18), K(142)},
         [](std::uint16_t) { return std::vector<std::uint8_t>(2); },
         {K(18), K(28)},
         CSettingsStore::kMaxApplications,
         [&](std::uint16_t index) {
             return Send(kCmdDelete, {K(18), K(142, index)}, none);
         }},
        {"tool records of a tablet",
         {T, K(173)},
         [](std::uint16_t n)
         { return CreationRecord(2, static_cast<std::uint16_t>(n + 2), kPenSerial, 0); },
         {T, K(251, 4)},
         CSettingsStore::kMaxRecords,
         [&](std::uint16_t index) {
             return Set({T, K(4, index), K(172)}, std::uint8_t{0});
         }},
        {"pop-up menus of a tablet",
         {T, K(157)},
         [](std::uint16_t) { return std::vector<std::uint8_t>(2); },
         {T, K(28, 9, kAddrByID), K(7, 0)},
         CSettingsStore::kMaxFunctionSets,
         [&](std::uint16_t index)
         {
             // Only a set given to an application can go.
             const OSErr16 err = Set({T, K(7, index), K(116)}, kGimpId);
             return err != kNoErr ? err : Send(kCmdDelete, {T, K(157, index)}, none);
         }},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::uint64_t before = Number(row.count, 2);
        // The bound must not be reached already, or the loop below could not show where creates
        // stop.
        ASSERT_LT(before, row.bound);
        std::uint16_t last = 0;
        OSErr16 result = kNoErr;
        std::size_t made = 0;
        // Allows at most bound + 1 attempts; made counts only the creates that succeeded. For
        // example, with 3 objects already there and a bound of 100, 97 creates succeed and the
        // 98th is refused with kErrNoMemory.
        for (; made <= row.bound; ++made)
        {
            std::vector<std::uint8_t> value = row.value(static_cast<std::uint16_t>(made));
            result = Send(kCmdCreate, row.create, value);
            if (result != kNoErr)
                break;
            // Keeps the index of the last object made, read from the first two bytes of the reply,
            // for the delete below.
            last = static_cast<std::uint16_t>(value[0] | value[1] << 8);
        }
        EXPECT_EQ(result, kErrNoMemory);
        EXPECT_EQ(made, row.bound - before);
        EXPECT_EQ(Number(row.count, 2), row.bound);
        ASSERT_EQ(row.remove(last), kNoErr);
        // Uses new running numbers so the tool record made after the delete is not a repeat of one
        // already there.
        std::vector<std::uint8_t> value = row.value(static_cast<std::uint16_t>(made + 1));
        EXPECT_EQ(Send(kCmdCreate, row.create, value), kNoErr) << "a delete makes room";
        value = row.value(static_cast<std::uint16_t>(made + 2));
        // One delete frees room for one create only, so the next create is refused again.
        EXPECT_EQ(Send(kCmdCreate, row.create, value), kErrNoMemory);
    }
    std::uint8_t saved = 1;
    // The save must still succeed with every kind of object filled to its bound.
    EXPECT_EQ(Get({K(102)}, saved), kNoErr) << "a save of everything made still succeeds";
}

TEST_F(DriverProcessTest, PopupEntriesOfATabletAreBoundedAtEveryLevel)
{
    // Entries may hold entries, so the bound counts a tablet's entries at every level.
    const KeyPath menu = {K(2, 0), K(7, 0, kAddrByKind)};
    OSErr16 result = kNoErr;
    std::size_t made = 0;
    // Tries one list after another until the bound is reached. List 0 is the menu's own entries,
    // and list k > 0 is inside entry k − 1.
    for (std::uint32_t list = 0; result != kErrNoMemory && made <= CSettingsStore::kMaxPopupEntries;
         ++list)
    {
        KeyPath create = menu;
        if (list > 0)
            create.push_back(K(8, list - 1));
        create.push_back(K(159));
        std::uint16_t index = 0;
        CDataKey key = MakeKey(create);
        // Appends to the current list until the driver refuses, counting every entry it took.
        while ((result = key.Execute(kCmdCreate, 2, &index)) == kNoErr)
            ++made;
        // A list may stop with kErrNotSupported, and then the next list is tried; kErrNoMemory
        // means the tablet-wide bound was hit.
        ASSERT_TRUE(result == kErrNotSupported || result == kErrNoMemory) << result;
    }
    EXPECT_EQ(result, kErrNoMemory);
    EXPECT_LE(made, CSettingsStore::kMaxPopupEntries);
    // More than half the bound must have been made before the refusal, so the bound counts entries
    // across all lists rather than stopping after the first one.
    EXPECT_GT(made, CSettingsStore::kMaxPopupEntries / 2);
    std::vector<std::uint8_t> none;
    // Deletes the first top-level entry; after that, one more append must succeed.
    ASSERT_EQ(Send(kCmdDelete, {menu[0], menu[1], K(159, 0)}, none), kNoErr);
    std::uint16_t index = 0;
    CDataKey again = MakeKey({menu[0], menu[1], K(159)});
    EXPECT_EQ(again.Execute(kCmdCreate, 2, &index), kNoErr) << "a delete makes room";
}
} // namespace

namespace
{
TEST_F(DriverProcessTest, TheLinkFindsADriverServingTheFallbackName)
{
    // Restarts the driver so it serves under its fallback port name. The log must name that port,
    // and a read of the version must still get an answer.
    RestartDriver({"--fallback-name"});
    EXPECT_NE(mDriver.Log().find("com.kolvo.DriverMessageServer"), std::string::npos);
    FileVersion version;
    EXPECT_EQ(Get({K(219)}, version), kNoErr);
}

TEST_F(DriverProcessTest, ABadProfileStopsTheStartWithAReason)
{
    // The fixture's driver is stopped first so the second one can take the port directory.
    mDriver.Stop();
    // A profile with a tool type of 999 must make the start fail.
    std::ofstream(mFolder.File("bad.json")) << R"({"tablets": [{"tools": [{"type": 999}]}]})";
    CTabletDriverProcess second;
    EXPECT_FALSE(
        second.Start(mEnv.PortDirectory(), PrefsPath(), {"--profile", mFolder.File("bad.json")}));
    EXPECT_NE(second.Log().find("cannot start"), std::string::npos) << second.Log();
    // The log must give both the reason the start stopped and the path of the offending field.
    EXPECT_NE(second.Log().find("tools[0].type"), std::string::npos) << second.Log();
}

TEST_F(DriverProcessTest, ASecondDriverDoesNotTakeOverALiveOnesPort)
{
    CTabletDriverProcess second;
    // A second driver on the live driver's port directory, even with its own preferences file,
    // must refuse to start. The log has to say the port already answers.
    EXPECT_FALSE(second.Start(mEnv.PortDirectory(), mFolder.File("other.json")));
    EXPECT_NE(second.Log().find("already answers"), std::string::npos) << second.Log();
    FileVersion version;
    EXPECT_EQ(Get({K(219)}, version), kNoErr) << "the first one still serves";
}
} // namespace
