// Pop-up menus: entries that follow the driver's list, trailing empty entries leaving it, the
// safety step at every depth, moves, the default menu, and the requests on the wire.
#include "model/CPopupItem.h"
#include "model/CPopupRoot.h"
#include "tests/support/CRecordingDriver.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "values/CBehaviour.h"
#include "values/CDriverData.h"
#if defined(TABLETDRIVERD_PATH) && defined(TABLETCTL_PATH)
#include "tests/support/CDriverProcess.h"
#endif

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
/// The pop-up menu of the all-applications set of tablet 0.
CDataKey MenuKey()
{
    CDataKey key;
    // The key built here prints as "2.0/7.0@1". Every path expected below starts with that prefix.
    key.AddKey(2, 0).AddKey(7, 0, kAddrByKind);
    return key;
}

std::unique_ptr<CPopupRoot> MakeMenu()
{
    auto menu = std::make_unique<CPopupRoot>();
    // EXPECT rather than ASSERT is used here because gtest's ASSERT macros can only be used in
    // functions returning void. A failed Init is reported, but the menu is still returned.
    EXPECT_EQ(menu->Init(MenuKey()), kNoErr);
    return menu;
}

CPopupItem* Entry(CDataGrouping* menu, std::uint32_t index)
{
    // The cast takes the primary subordinate to be a CPopupItem. A null result stays null, which
    // is what the tests asking past the end rely on.
    return static_cast<CPopupItem*>(menu->GetSubordinate(index, kSubPrimary));
}

// ---------------------------------------------------------------------------------------------
// Against the recording driver: exact requests, and failures the real driver does not give.

class PopupMenuWireTest : public ::testing::Test
{
protected:
    // The assertion stops each test before any request is made when the recording driver is not
    // serving, and prints its error.
    void SetUp() override { ASSERT_TRUE(mDriver.IsServing()) << mDriver.Error(); }

    // Writes the count as a 16-bit value at item 146 under the given menu. The menu reads this
    // item whenever it needs to know how many entries the driver holds.
    void SetCount(const CDataKey& menu, std::uint16_t count)
    {
        mDriver.SetValueOf(CDataKey(menu).AddKey(146, 0), count);
    }

    // Members are built in declaration order, so the environment exists before the recording
    // driver starts and is torn down only after it has gone.
    StDriverTestEnvironment mEnvironment;
    CRecordingDriver mDriver;
};

TEST_F(PopupMenuWireTest, ItemsOfTheMenuAndOfAnEntry)
{
    struct SRow
    {
        // This flag chooses whether the row is asked of the entry or of the menu itself.
        bool entry;
        EDriverDataItem item;
        std::string path;
        std::uint32_t size;
        EBehaviourType behaviour;
    };
    const SRow rows[] = {
        {false, kItemPopupText, "2.0/7.0@1/231.0", 256, kBehaviourLive},
        {false, kItemPopupValue, "2.0/7.0@1/230.0", 2, kBehaviourLive},
        {true, kItemPopupKind, "2.0/7.0@1/8.0/41.0", 4, kBehaviourApply},
        {true, kItemPopupTitle, "2.0/7.0@1/8.0/189.0", 256, kBehaviourLive},
        {true, kItemPopupKeystroke, "2.0/7.0@1/8.0/238.0", 256, kBehaviourLive},
        {true, kItemPopupApplication, "2.0/7.0@1/8.0/240.0", 256, kBehaviourLive},
        {true, kItemPopupParam239, "2.0/7.0@1/8.0/239.0", 256, kBehaviourLive},
    };
    // One entry in the driver is enough to make entry 0 exist.
    SetCount(MenuKey(), 1);
    auto menu = MakeMenu();
    CPopupItem* entry = Entry(menu.get(), 0);
    ASSERT_NE(entry, nullptr);
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "item " << row.item);
        // The cast to the common base is needed so that both arms of the conditional have one
        // type.
        CDataGrouping& grouping = row.entry ? static_cast<CDataGrouping&>(*entry) : *menu;
        CDriverData* item = nullptr;
        // Entry items appear under the menu's path plus "8.0", so entry 0's items nest inside the
        // menu key.
        ASSERT_EQ(grouping.GetDriverDataItem(row.item, item), kNoErr);
        EXPECT_EQ(CRecordingDriver::PathText(item->Key()), row.path);
        EXPECT_EQ(item->ValueSize(), row.size);
        EXPECT_EQ(item->Behaviour(), CBehaviour::Instance(row.behaviour));
        CDriverData* again = nullptr;
        // Asking a second time must hand back the same object, so each item is built once and kept
        // by its grouping.
        EXPECT_EQ(grouping.GetDriverDataItem(row.item, again), kNoErr);
        EXPECT_EQ(again, item);
    }
    // Each serves only its own numbers.
    for (const EDriverDataItem other : {kItemPopupKind, kItemSelectedRow})
    {
        CDriverData* item = nullptr;
        // The menu refuses entry items such as the kind, and unrelated items such as the selected
        // row.
        EXPECT_EQ(menu->GetDriverDataItem(other, item), kErrBadRequest);
    }
    // The raw enumerator 85 is included only as a number outside the entry's set.
    for (const EDriverDataItem other : {kItemPopupText, kItemPopupValue, EDriverDataItem{85}})
    {
        CDriverData* item = nullptr;
        EXPECT_EQ(entry->GetDriverDataItem(other, item), kErrBadRequest);
    }
}

TEST_F(PopupMenuWireTest, OnlyContainerZeroHasEntries)
{
    SetCount(MenuKey(), 2);
    auto menu = MakeMenu();
    // Only the primary list has entries. Other subordinate kinds give none, and neither call makes
    // any driver request.
    EXPECT_EQ(menu->GetSubordinate(0, kSubExtras), nullptr);
    EXPECT_EQ(menu->GetNumberSubordinate(kSubMappings), 0u);
    EXPECT_TRUE(mDriver.Requests().empty());
}

TEST_F(PopupMenuWireTest, AFailedCountReadMakesNoEntryAndAppendsNothing)
{
    auto menu = MakeMenu();
    const CDataKey count = CDataKey(MenuKey()).AddKey(146, 0);
    // From here on every read of the count fails.
    mDriver.ScriptResult(count, kCmdGet, kErrGeneric);
    // Index 0 looks one past an empty list: without a count nothing may be appended.
    EXPECT_EQ(menu->GetSubordinate(0, kSubPrimary), nullptr);
    EXPECT_EQ(menu->GetNumberSubordinate(kSubPrimary), 0u);
    EXPECT_TRUE(mDriver.Requests(kCmdCreate).empty());

    // Entries held stay held, unread, while the count cannot be had.
    mDriver.ScriptResult(count, kCmdGet, kNoErr);
    // With reads working again, the count is set to two so that two entries get built and held.
    SetCount(MenuKey(), 2);
    ASSERT_EQ(menu->GetNumberSubordinate(kSubPrimary), 2u);
    mDriver.ScriptResult(count, kCmdGet, kErrGeneric);
    mDriver.ClearRequests();
    // When the count read fails, the menu reports zero entries and hands out none, but it does not
    // throw away the entries it holds.
    EXPECT_EQ(menu->GetNumberSubordinate(kSubPrimary), 0u);
    EXPECT_EQ(menu->GetSubordinate(1, kSubPrimary), nullptr);
    // Requests are counted from ClearRequests: one count read for GetNumberSubordinate and one for
    // GetSubordinate.
    EXPECT_EQ(mDriver.Requests().size(), 2u) << "the two count reads only";
    EXPECT_EQ(menu->HeldEntryCount(), 2u);
    mDriver.ScriptResult(count, kCmdGet, kNoErr);
    // Once the count can be read again, the held entries are reported again.
    EXPECT_EQ(menu->GetNumberSubordinate(kSubPrimary), 2u);
}

TEST_F(PopupMenuWireTest, AFailedAppendYieldsNoEntry)
{
    SetCount(MenuKey(), 1);
    auto menu = MakeMenu();
    // Asking one past the end sends a create request to item 159 under the menu. This line scripts
    // that request to fail.
    mDriver.ScriptResult(CDataKey(MenuKey()).AddKey(159, 0), kCmdCreate, kErrNotSupported);
    EXPECT_EQ(menu->GetSubordinate(1, kSubPrimary), nullptr);
    // Exactly one create request is sent, even though it fails.
    EXPECT_EQ(mDriver.Paths(kCmdCreate), std::vector<std::string>{"2.0/7.0@1/159.0"});
    // The failed append leaves the existing entry 0 in place.
    EXPECT_NE(menu->GetSubordinate(0, kSubPrimary), nullptr);
}

TEST_F(PopupMenuWireTest, MovingAnEntrySendsItsNewPositionToTheMenu)
{
    SetCount(MenuKey(), 4);
    auto menu = MakeMenu();
    CPopupItem* entry = Entry(menu.get(), 3);
    ASSERT_NE(entry, nullptr);
    mDriver.ClearRequests();
    // Moving an entry to the position it already has sends no request at all.
    EXPECT_EQ(entry->MoveDataToPos(3), kNoErr);
    EXPECT_TRUE(mDriver.Requests().empty()) << "already there";
    EXPECT_EQ(entry->MoveDataToPos(1), kNoErr);
    const auto sets = mDriver.Requests(kCmdSet);
    ASSERT_EQ(sets.size(), 1u);
    // The move is one set on the menu. The entry's current index, 3, becomes the second index of
    // item 112, and the value bytes {1, 0} carry the target position 1.
    EXPECT_EQ(sets[0].path, "2.0/7.0@1/112.3");
    EXPECT_EQ(sets[0].value, (std::vector<std::uint8_t>{1, 0}));
    // The entry keeps standing for position 3. What sits there is learned when the driver's list
    // is read again.
    EXPECT_EQ(entry->Position(), 3) << "the list is re-read, not renumbered";

    // A driver error on the move request is returned unchanged by MoveDataToPos.
    mDriver.ScriptResult(CDataKey(MenuKey()).AddKey(112, 3), kCmdSet, kErrNotFound);
    EXPECT_EQ(entry->MoveDataToPos(0), kErrNotFound);
}

TEST_F(PopupMenuWireTest, AnEntryWhoseKindCannotBeReadStaysInTheDriver)
{
    SetCount(MenuKey(), 2);
    const CDataKey secondKind = CDataKey(MenuKey()).AddKey(8, 1).AddKey(41, 0);
    // Entry 1 gets kind 6, the kind the later tests treat as empty.
    mDriver.SetValueOf(secondKind, std::uint32_t{6});
    auto menu = MakeMenu();
    ASSERT_NE(Entry(menu.get(), 1), nullptr);
    mDriver.ScriptResult(secondKind, kCmdGet, kErrGeneric);
    // When its kind cannot be read, the entry counts as invalid in both forms of IsValid.
    EXPECT_FALSE(Entry(menu.get(), 1)->IsValid());
    EXPECT_FALSE(Entry(menu.get(), 1)->IsValid(true));
    // A failed read drops nothing and deletes nothing.
    EXPECT_EQ(menu->GetNumberSubordinate(kSubPrimary), 2u);
    // An entry that is invalid only because its read failed is never deleted in the driver.
    EXPECT_TRUE(mDriver.Requests(kCmdDelete).empty());
}

TEST_F(PopupMenuWireTest, ResetRestoresTheDriversMenuAndKeepsTheEntries)
{
    SetCount(MenuKey(), 2);
    auto menu = MakeMenu();
    ASSERT_EQ(menu->GetNumberSubordinate(kSubPrimary), 2u);
    mDriver.ClearRequests();
    // Reset sends its sets through the driver. The last of them goes to the menu's item 198 and
    // carries no value bytes.
    EXPECT_EQ(menu->Reset(), kNoErr);
    const auto sets = mDriver.Requests(kCmdSet);
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(sets.back().path, "2.0/7.0@1/198.0");
    EXPECT_EQ(sets.back().size, 0u);
    // Items 86 and 87 were made to be reset; the entries were not touched.
    EXPECT_NE(menu->GetDriverDataItemFromMap(kItemPopupText), nullptr);
    EXPECT_EQ(menu->HeldEntryCount(), 2u);
    // Entry paths contain "/8.". No recorded request may touch an entry.
    for (const SRecordedRequest& request : mDriver.Requests())
        EXPECT_EQ(request.path.find("/8."), std::string::npos) << request.path;
}

// ---------------------------------------------------------------------------------------------
// Against the real driver, whose default tablet's menu is: Copy, Paste, Undo (keystrokes),
// Terminal (an application) and More (a sub-menu of Save and Select all).

#if defined(TABLETDRIVERD_PATH) && defined(TABLETCTL_PATH)

const std::string kMenu = "tablet:0/popup:0@kind";

std::string EntryPath(int entry)
{
    return kMenu + "/entry:" + std::to_string(entry);
}

class PopupMenuDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A real driver process is started for each test, and it serves from the test
        // environment's port directory.
        mpDriver =
            std::make_unique<CDriverProcess>(TABLETDRIVERD_PATH, mEnvironment.PortDirectory());
        ASSERT_TRUE(mpDriver->IsServing()) << mpDriver->StartLog();
    }

    std::string Ctl(const std::vector<std::string>& args) const
    {
        // Ctl runs the control tool with the given arguments and expects exit status 0. On failure
        // the tool's output is added to the message.
        std::string out;
        EXPECT_EQ(mpDriver->Control(TABLETCTL_PATH, args, out), 0) << out;
        return out;
    }
    std::string Get(const std::string& path) const { return Ctl({"get", path}); }
    void Set(const std::string& path, const std::string& value) const { Ctl({"set", path, value}); }

    /// The titles of a menu's entries in the driver, joined by commas.
    std::string Titles(const std::string& menuPath) const
    {
        // Item 146 holds the entry count, and item 189 of each entry holds its title. For the
        // default menu the result is "Copy,Paste,Undo,Terminal,More".
        const int count = std::stoi(Get(menuPath + "/146"));
        std::string titles;
        for (int entry = 0; entry < count; ++entry)
            titles +=
                (entry ? "," : "") + Get(menuPath + "/entry:" + std::to_string(entry) + "/189");
        return titles;
    }

    static std::uint32_t Kind(CPopupItem* entry)
    {
        CDriverData* kind = nullptr;
        // 0xFFFF is returned when the entry is null or its kind cannot be read. The expected kinds
        // all differ from it.
        std::uint32_t value = 0xFFFF;
        if (entry != nullptr && entry->GetDriverDataItem(kItemPopupKind, kind) == kNoErr)
            kind->GetValue(&value);
        return value;
    }

    StDriverTestEnvironment mEnvironment;
    std::unique_ptr<CDriverProcess> mpDriver;
};

TEST_F(PopupMenuDriverTest, TheMenuAndItsSubMenuFollowTheDriversLists)
{
    auto menu = MakeMenu();
    ASSERT_EQ(menu->GetNumberSubordinate(kSubPrimary), 5u);
    // The kinds follow the default menu listed above: three keystrokes of kind 0, then Terminal
    // and More.
    const std::uint32_t kinds[] = {0, 0, 0, 5, 7};
    for (std::uint32_t index = 0; index < 5; ++index)
    {
        SCOPED_TRACE(index);
        CPopupItem* entry = Entry(menu.get(), index);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Position(), static_cast<std::int32_t>(index));
        EXPECT_EQ(Kind(entry), kinds[index]);
        EXPECT_TRUE(entry->IsValid());
        for (const EDriverDataItem number : {kItemPopupKind, kItemPopupTitle, kItemPopupKeystroke,
                                             kItemPopupApplication, kItemPopupParam239})
        {
            CDriverData* item = nullptr;
            // 256 bytes is the largest value size any of these items reports in the wire test.
            std::uint8_t value[256] = {};
            ASSERT_EQ(entry->GetDriverDataItem(number, item), kNoErr);
            EXPECT_EQ(item->GetValue(value), kNoErr) << "item " << number;
        }
    }
    for (const EDriverDataItem number : {kItemPopupText, kItemPopupValue})
    {
        CDriverData* item = nullptr;
        std::uint8_t value[256] = {};
        ASSERT_EQ(menu->GetDriverDataItem(number, item), kNoErr);
        EXPECT_EQ(item->GetValue(value), kNoErr) << "item " << number;
    }
    CPopupItem* more = Entry(menu.get(), 4);
    // More's sub-menu is read from the driver in the same way as the top-level list.
    ASSERT_EQ(more->GetNumberSubordinate(kSubPrimary), 2u);
    CDriverData* title = nullptr;
    ASSERT_EQ(Entry(more, 1)->GetDriverDataItem(kItemPopupTitle, title), kNoErr);
    // A sub-menu entry's key nests its own "8.1" under its parent's "8.4".
    EXPECT_EQ(CRecordingDriver::PathText(title->Key()), "2.0/7.0@1/8.4/8.1/189.0");
    // Two past the end is nothing, and appends nothing.
    EXPECT_EQ(Entry(more, 3), nullptr);
    EXPECT_EQ(Entry(menu.get(), 6), nullptr);
    // Neither of the out-of-range requests above appended anything in the driver, at either depth.
    EXPECT_EQ(Get(EntryPath(4) + "/146"), "2");
    EXPECT_EQ(Get(kMenu + "/146"), "5");
}

TEST_F(PopupMenuDriverTest, EmptyEntriesTheDriverHoldsStayInTheMenu)
{
    auto menu = MakeMenu();
    ASSERT_EQ(menu->GetNumberSubordinate(kSubPrimary), 5u);
    // Set elsewhere: the two last entries become empty. They are the user's: shown and kept.
    Set(EntryPath(3) + "/41", "6");
    Set(EntryPath(4) + "/41", "6");
    // Empty entries that the driver already held are still counted and are not deleted.
    EXPECT_EQ(menu->GetNumberSubordinate(kSubPrimary), 5u);
    EXPECT_EQ(Get(kMenu + "/146"), "5");
    // Asking for the next entry makes a new, empty one; left without a kind, the next count
    // drops it and deletes it in the driver.
    CPopupItem* added = Entry(menu.get(), 5);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Kind(added), 6u);
    EXPECT_EQ(Get(kMenu + "/146"), "6");
    // The new entry was never given a kind. The next count therefore drops it from the menu and
    // deletes it, and the driver's count returns to 5.
    EXPECT_EQ(menu->GetNumberSubordinate(kSubPrimary), 5u);
    EXPECT_EQ(Get(kMenu + "/146"), "5");
}

TEST_F(PopupMenuDriverTest, AnEntryEmptiedToRemoveItIsDeletedAtTheNextCount)
{
    auto menu = MakeMenu();
    ASSERT_EQ(menu->GetNumberSubordinate(kSubPrimary), 5u);
    // Empty writes kind 6 to the driver at once. The entry then leaves at the next count, because
    // the menu emptied it itself.
    ASSERT_EQ(Entry(menu.get(), 4)->Empty(), kNoErr);
    EXPECT_EQ(Get(EntryPath(4) + "/41"), "6") << "emptied in the driver at once";
    EXPECT_EQ(menu->GetNumberSubordinate(kSubPrimary), 4u);
    EXPECT_EQ(Get(kMenu + "/146"), "4");
    EXPECT_EQ(Titles(kMenu), "Copy,Paste,Undo,Terminal");
    // Emptied through its kind item, as another kind would be set, it stays.
    CDriverData* kind = nullptr;
    // Setting the empty kind through the kind item and applying it counts as an ordinary edit. The
    // entry stays, as the following count shows.
    ASSERT_EQ(Entry(menu.get(), 3)->GetDriverDataItem(kItemPopupKind, kind), kNoErr);
    const std::uint32_t empty = CPopupItem::kKindEmpty;
    ASSERT_EQ(kind->ChangeValue(&empty), kNoErr);
    ASSERT_EQ(Entry(menu.get(), 3)->Apply(), kNoErr);
    EXPECT_EQ(menu->GetNumberSubordinate(kSubPrimary), 4u);
    EXPECT_EQ(Get(kMenu + "/146"), "4");
}

TEST_F(PopupMenuDriverTest, AskingOnePastTheEndAppendsAndTwoPastYieldsNone)
{
    auto menu = MakeMenu();
    // Index 6 is two past the end: it gives nothing and creates nothing, so the count stays at 5.
    EXPECT_EQ(Entry(menu.get(), 6), nullptr);
    EXPECT_EQ(Get(kMenu + "/146"), "5");
    CPopupItem* added = Entry(menu.get(), 5);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Position(), 5);
    EXPECT_EQ(Get(kMenu + "/146"), "6");
    EXPECT_FALSE(added->IsValid()) << "a new entry is empty until given a kind";
    // Asking for the appended index again hands back the held object and sends no second create.
    EXPECT_EQ(Entry(menu.get(), 5), added) << "asked again: the same entry, nothing appended";
    EXPECT_EQ(Get(kMenu + "/146"), "6");

    // Given a kind and applied, it stays.
    CDriverData* kind = nullptr;
    ASSERT_EQ(added->GetDriverDataItem(kItemPopupKind, kind), kNoErr);
    const std::uint32_t keystroke = CPopupItem::kKindKeystroke;
    ASSERT_EQ(kind->ChangeValue(&keystroke), kNoErr);
    // Applying the whole menu writes the new kind, 0. With a kind set, the entry survives the next
    // count.
    ASSERT_EQ(menu->Apply(), kNoErr);
    EXPECT_EQ(menu->GetNumberSubordinate(kSubPrimary), 6u);
    EXPECT_EQ(Get(EntryPath(5) + "/41"), "0");
}

TEST_F(PopupMenuDriverTest, TheSafetyStepKeepsEntriesOfEveryKindAtEveryDepth)
{
    // More holds Save and Select all; entries of kinds this pane cannot edit, at both levels.
    Set(EntryPath(4) + "/entry:1/41", "2");
    for (const auto& [entry, kind] : {std::pair{0, "1"}, {1, "4"}, {2, "9"}, {3, "6"}})
        Set(EntryPath(entry) + "/41", kind);
    // The full export is taken before the menu exists, so it can be compared after the menu has
    // been destroyed.
    const std::string before = Ctl({"export"});
    auto menu = MakeMenu();
    EXPECT_EQ(menu->MakeListG3Safe(), kNoErr);
    EXPECT_EQ(menu->GetNumberSubordinate(kSubPrimary), 5u);
    EXPECT_EQ(Entry(menu.get(), 4)->GetNumberSubordinate(kSubPrimary), 2u);
    bool changed = true;
    // changed starts true so the test can show that MakeItemG3Safe clears it when it leaves the
    // entry alone.
    EXPECT_EQ(Entry(menu.get(), 0)->MakeItemG3Safe(changed), kNoErr);
    EXPECT_FALSE(changed);
    // Destroying the menu must not delete the empty entries that the driver already held before
    // the menu read them.
    menu.reset();
    EXPECT_EQ(Ctl({"export"}), before) << "nothing is written, nor deleted as the menu goes";
}

TEST_F(PopupMenuDriverTest, MovingAnEntryChangesTheDriversOrder)
{
    auto menu = MakeMenu();
    ASSERT_EQ(menu->GetNumberSubordinate(kSubPrimary), 5u);
    // The move reorders the driver's list: Copy goes from position 0 to position 2.
    EXPECT_EQ(Entry(menu.get(), 0)->MoveDataToPos(2), kNoErr);
    EXPECT_EQ(Titles(kMenu), "Paste,Undo,Copy,Terminal,More");
    // The pane's entries stand for positions: re-read, entry 2 is now Copy.
    CDriverData* title = nullptr;
    ASSERT_EQ(Entry(menu.get(), 2)->GetDriverDataItem(kItemPopupTitle, title), kNoErr);
    std::int8_t changed = 0;
    // CheckForUpdate makes the title item read its value again, so the value reflects the new
    // order rather than what was held before.
    ASSERT_EQ(title->CheckForUpdate(changed, this), kNoErr);
    std::uint8_t value[256] = {};
    ASSERT_EQ(title->GetValue(value), kNoErr);
    EXPECT_EQ(value[3], 'C');
}

TEST_F(PopupMenuDriverTest, ResetBringsBackTheDefaultMenu)
{
    auto menu = MakeMenu();
    ASSERT_EQ(menu->GetNumberSubordinate(kSubPrimary), 5u);
    // An appended entry, a move and an emptied entry are all undone by Reset below.
    ASSERT_NE(Entry(menu.get(), 5), nullptr);
    Entry(menu.get(), 0)->MoveDataToPos(4);
    Set(EntryPath(1) + "/41", "6");
    EXPECT_EQ(menu->Reset(), kNoErr);
    EXPECT_EQ(Titles(kMenu), "Copy,Paste,Undo,Terminal,More");
    EXPECT_EQ(menu->GetNumberSubordinate(kSubPrimary), 5u);
    // Entry 1 was given kind 6 directly in the driver. After Reset its kind reads as 0 again.
    EXPECT_EQ(Kind(Entry(menu.get(), 1)), 0u) << "re-read at the next request";
}

TEST_F(PopupMenuDriverTest, DestroyingAMenuDeletesTheEntriesItEmptiedAndNothingElse)
{
    // Empty entries in the middle and in a sub-menu that the driver held: they stay. Entries the
    // menu emptied are deleted as their objects go, and no deletion may shift another entry
    // under an object still held.
    Set(EntryPath(1) + "/41", "6");
    // Entry 1 and More's first sub-entry are empty before any menu object exists.
    Set(EntryPath(4) + "/entry:0/41", "6");
    {
        // The inner block destroys the menu, and all the entry objects it holds, at the closing
        // brace.
        auto menu = MakeMenu();
        ASSERT_EQ(menu->GetNumberSubordinate(kSubPrimary), 5u);
        ASSERT_EQ(Entry(menu.get(), 4)->GetNumberSubordinate(kSubPrimary), 2u);
        // Undo and More's second sub-entry are emptied through the menu. These are the only two
        // that destruction may delete.
        ASSERT_EQ(Entry(menu.get(), 2)->Empty(), kNoErr);
        ASSERT_EQ(Entry(Entry(menu.get(), 4), 1)->Empty(), kNoErr);
    }
    EXPECT_EQ(Get(kMenu + "/146"), "4");
    EXPECT_EQ(Titles(kMenu), "Copy,Paste,Terminal,More");
    EXPECT_EQ(Get(EntryPath(1) + "/41"), "6");
    // With Undo gone, More moves to position 3. Its sub-menu keeps only the empty entry the driver
    // held.
    EXPECT_EQ(Get(EntryPath(3) + "/146"), "1");
    EXPECT_EQ(Get(EntryPath(3) + "/entry:0/41"), "6");
}

#endif
} // namespace
