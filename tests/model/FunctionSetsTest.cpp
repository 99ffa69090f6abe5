// Function sets: the list that follows the driver's pop-up menus, a set's children and items,
// making and deleting a set's driver entries, and the requests on the wire.
#include "model/CAppObject.h"
#include "model/CDisplayToggle.h"
#include "model/CDriverObject.h"
#include "model/CFunctionsObject.h"
#include "model/CMetaFunctions.h"
#include "model/CPopupRoot.h"
#include "model/CTabletControlsGrouping.h"
#include "model/CTabletMenu.h"
#include "tests/support/CRecordingDriver.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "values/CBehaviour.h"
#include "values/CDriverData.h"
#if defined(TABLETDRIVERD_PATH) && defined(TABLETCTL_PATH)
#include "tests/support/CDriverProcess.h"
#endif

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
// Builds a one-level key for the given tablet. PathText shows it as "2.0" for tablet 0, and every
// list, set and expected path below starts from it.
CDataKey TabletKey(std::uint16_t tablet = 0)
{
    CDataKey key;
    key.AddKey(2, tablet);
    return key;
}

template <typename T> std::unique_ptr<T> Make(const CDataKey& key)
{
    // EXPECT_EQ is used rather than ASSERT_EQ because gtest's fatal assertions only compile in
    // functions returning void. A failed Init is recorded, and the object is still handed back.
    auto grouping = std::make_unique<T>();
    EXPECT_EQ(grouping->Init(key), kNoErr);
    return grouping;
}

std::unique_ptr<CFunctionsObject> MakeSet(std::uint32_t identifier)
{
    // The set stands alone, outside any CMetaFunctions list. The wire tests read its items and
    // children directly, and the identifier given here shows up in its children's paths, for
    // example "2.0/7.17@1" for 17.
    auto set = Make<CFunctionsObject>(TabletKey());
    set->SetAppID(identifier);
    return set;
}

CFunctionsObject* Set(CMetaFunctions& sets, std::uint32_t position)
{
    // Answers nullptr for a position past the end of the list, since static_cast keeps a null
    // pointer null. For example, position 1 of a one-set list gives nullptr.
    return static_cast<CFunctionsObject*>(sets.GetSubordinate(position, kSubPrimary));
}

/// Reads an item of grouping into value: the failure of getting or reading it.
OSErr16 Read(CDataGrouping& grouping, EDriverDataItem number, void* value)
{
    CDriverData* item = nullptr;
    // The error from getting the item is passed on unchanged, so a caller can tell an item the
    // grouping refuses (kErrBadRequest) from a failed read of one it serves.
    if (const OSErr16 err = grouping.GetDriverDataItem(number, item); err != kNoErr)
        return err;
    // The buffer must hold the item's ValueSize, so the callers pass 256-byte buffers for names
    // and raw values.
    return item->GetValue(value);
}

// ---------------------------------------------------------------------------------------------
// Against the recording driver: exact requests, and failures the real driver does not give.

class FunctionSetsWireTest : public ::testing::Test
{
protected:
    // Every test needs the recording driver to answer. The ASSERT stops the test here, with the
    // driver's own error text.
    void SetUp() override { ASSERT_TRUE(mDriver.IsServing()) << mDriver.Error(); }

    /// The driver reports one pop-up menu per identifier, in order.
    void SetMenus(const std::vector<std::uint32_t>& identifiers)
    {
        // First the count, at the list keyed by ID, whose path is "2.0/28.9@4/7.0". Then, for each
        // position, the identifier at item 116 of that entry. For example, SetMenus({0, 17})
        // writes a count of 2, then 0 at "2.0/7.0/116.0" and 17 at "2.0/7.1/116.0".
        mDriver.SetValueOf(CDataKey(TabletKey()).AddKey(28, 9, kAddrByID).AddKey(7, 0),
                           static_cast<std::uint16_t>(identifiers.size()));
        for (std::size_t index = 0; index < identifiers.size(); ++index)
            mDriver.SetValueOf(
                CDataKey(TabletKey()).AddKey(7, static_cast<std::uint32_t>(index)).AddKey(116, 0),
                identifiers[index]);
    }

    // Declared before mDriver, so it is constructed before the recording driver and destroyed
    // after it.
    StDriverTestEnvironment mEnvironment;
    CRecordingDriver mDriver;
};

// Each row gives an item a set serves, with its wire path and value size. Some items sit directly
// on the tablet, and others sit one level down, under "3.0".
TEST_F(FunctionSetsWireTest, ItemsOfASet)
{
    struct SRow
    {
        EDriverDataItem item;
        std::string path;
        std::uint32_t size;
    };
    const SRow rows[] = {
        {kItemTabletModel, "2.0/124.0", 2},       {kItemFunctionsParam52, "2.0/3.0/52.0", 4},
        {kItemTabletParam254, "2.0/254.0", 1},    {kItemFunctionsParam256, "2.0/3.0/256.0", 4},
        {kItemFunctionsParam258, "2.0/258.0", 1},
    };
    auto set = MakeSet(17);
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "item " << row.item);
        CDriverData* item = nullptr;
        // The request must succeed for every row, because the later checks dereference item.
        ASSERT_EQ(set->GetDriverDataItem(row.item, item), kNoErr);
        EXPECT_EQ(CRecordingDriver::PathText(item->Key()), row.path);
        EXPECT_EQ(item->ValueSize(), row.size);
        EXPECT_EQ(item->Behaviour(), CBehaviour::Instance(kBehaviourLive));
        CDriverData* again = nullptr;
        ASSERT_EQ(set->GetDriverDataItem(row.item, again), kNoErr);
        // A second request hands back the same object, so a set makes each item once and keeps it.
        EXPECT_EQ(again, item);
    }
    CDriverData* item = nullptr;
    // Numbers outside the set's map are refused, whether they are named items or a bare number
    // such as 188.
    EXPECT_EQ(set->GetDriverDataItem(kItemSelectedRow, item), kErrBadRequest);
    EXPECT_EQ(set->GetDriverDataItem(EDriverDataItem{188}, item), kErrBadRequest);
    // The application's items belong to the application, which needs a driver root.
    ASSERT_EQ(GetDriverObject(), nullptr);
    // The item is one the set knows, so the failure is kErrNoMemory rather than kErrBadRequest.
    // These wire tests never install a root.
    EXPECT_EQ(set->GetDriverDataItem(kItemAppLongName, item), kErrNoMemory);
}

// The list's selected row, entry name and entry type are held in the list itself. Reading them
// sends nothing to the driver, as the empty request log checks.
TEST_F(FunctionSetsWireTest, TheListsItemsLiveInThePaneOnly)
{
    auto sets = Make<CMetaFunctions>(TabletKey());
    std::uint16_t selected = 0xFFFF;
    EXPECT_EQ(Read(*sets, kItemSelectedRow, &selected), kNoErr);
    EXPECT_EQ(selected, 0);
    char name[256] = {};
    EXPECT_EQ(Read(*sets, kItemFunctionsEntryName, name), kNoErr);
    // The literal's escaped backslash is one character, which is why strlen gives 6.
    EXPECT_STREQ(name, "\\~57:0");
    EXPECT_EQ(std::strlen(name), 6u);
    std::uint32_t type = 0;
    EXPECT_EQ(Read(*sets, kItemFunctionsEntryType, &type), kNoErr);
    EXPECT_EQ(type, 57u);
    EXPECT_TRUE(mDriver.Requests().empty());
    CDriverData* item = nullptr;
    // An item the list does not serve at all is refused, just as a set refuses items outside its
    // map.
    EXPECT_EQ(sets->GetDriverDataItem(kItemToolDisplayName, item), kErrBadRequest);
    // Reset keeps what was set when made.
    ASSERT_EQ(sets->GetDriverDataItem(kItemFunctionsEntryType, item), kNoErr);
    // Resetting a pane item returns it to the value it was given when the list was made, so the
    // type still reads 57 afterwards.
    EXPECT_EQ(item->Reset(), kNoErr);
    EXPECT_EQ(Read(*sets, kItemFunctionsEntryType, &type), kNoErr);
    EXPECT_EQ(type, 57u);
}

TEST_F(FunctionSetsWireTest, ASetsChildrenAndTheirPaths)
{
    // The children a set has at each index. A row with a null type is an index with no child.
    struct SRow
    {
        std::uint32_t index;
        std::string path; ///< empty: none
        const std::type_info* type;
    };
    const SRow rows[] = {
        {0, "", nullptr},
        {CFunctionsObject::kPopupIndex, "2.0/7.17@1", &typeid(CPopupRoot)},
        {CFunctionsObject::kMenuIndex, "2.0/23.17@1", &typeid(CTabletMenu)},
        {CFunctionsObject::kDisplayToggleIndex, "2.0/12.0@1", &typeid(CDisplayToggle)},
        {CFunctionsObject::kControlsIndex, "2.0/23.17@1", &typeid(CTabletControlsGrouping)},
        {5, "", nullptr},
        {8, "", nullptr},
        {9, "", nullptr},
    };
    auto set = MakeSet(17);
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "index " << row.index);
        CDataGrouping* child = set->GetSubordinate(row.index, kSubPrimary);
        if (row.type == nullptr)
        {
            // Indices 0, 5, 8 and 9 are answered with nullptr. They are not errors.
            EXPECT_EQ(child, nullptr);
            continue;
        }
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(typeid(*child), *row.type);
        EXPECT_EQ(CRecordingDriver::PathText(child->Key()), row.path);
        // A child is made once and kept, so a second request returns the same pointer.
        EXPECT_EQ(set->GetSubordinate(row.index, kSubPrimary), child) << "kept";
        // A set has no extras at any index.
        EXPECT_EQ(set->GetSubordinate(row.index, kSubExtras), nullptr);
    }
    // A set reports no primary children even after four have been made. Its children are reached
    // only by their fixed indices.
    EXPECT_EQ(set->GetNumberSubordinate(kSubPrimary), 0u);
}

TEST_F(FunctionSetsWireTest, ASetWithoutControlsInTheDriverTriesAgainOnTheNextRequest)
{
    auto set = MakeSet(17);
    // The set checks for its controls by reading item 116 under the controls addressed by kind 17.
    const CDataKey probe = CDataKey(TabletKey()).AddKey(23, 17, kAddrByKind).AddKey(116, 0);
    mDriver.ScriptResult(probe, kCmdGet, kErrNotFound);
    EXPECT_EQ(set->GetSubordinate(CFunctionsObject::kControlsIndex, kSubPrimary), nullptr);
    EXPECT_EQ(set->GetSubordinate(CFunctionsObject::kControlsIndex, kSubPrimary), nullptr);
    // Two requests for the controls send two probes. A missing answer is not cached, so each
    // request asks the driver again.
    EXPECT_EQ(mDriver.Requests(kCmdGet, &probe).size(), 2u);
    mDriver.ScriptResult(probe, kCmdGet, kNoErr);
    // Once the probe succeeds, the same index yields a child without any other setup.
    EXPECT_NE(set->GetSubordinate(CFunctionsObject::kControlsIndex, kSubPrimary), nullptr);
}

TEST_F(FunctionSetsWireTest, TheListIsRebuiltWholeWhenTheDriversCountChanges)
{
    SetMenus({0});
    // Init itself must not fix the count; the first GetNumberSubordinate reads the driver.
    auto sets = Make<CMetaFunctions>(TabletKey());
    ASSERT_EQ(sets->GetNumberSubordinate(kSubPrimary), 1u);
    EXPECT_EQ(Set(*sets, 0)->AppID(), 0u);
    // A position past the list gives nullptr.
    EXPECT_EQ(Set(*sets, 1), nullptr);
    // The count is the first thing read.
    EXPECT_EQ(mDriver.Paths(kCmdGet).front(), "2.0/28.9@4/7.0");

    // The same count: nothing is read but the count.
    mDriver.ClearRequests();
    EXPECT_EQ(sets->GetNumberSubordinate(kSubPrimary), 1u);
    // With the count unchanged, the held sets are kept and no identifier is read again.
    EXPECT_EQ(mDriver.Paths(kCmdGet), std::vector<std::string>{"2.0/28.9@4/7.0"});

    SetMenus({0, 17});
    mDriver.ClearRequests();
    EXPECT_EQ(sets->GetNumberSubordinate(kSubPrimary), 2u);
    EXPECT_EQ(mDriver.Paths(kCmdGet),
              (std::vector<std::string>{"2.0/28.9@4/7.0", "2.0/7.0/116.0", "2.0/7.1/116.0"}));
    EXPECT_EQ(sets->FindSubordinateByID(17), 1);
    EXPECT_EQ(sets->FindSubordinateByID(99), 0) << "no match";
    // FindSubordinateByID answers 0 both for no match and for the first set. The answer alone
    // cannot tell them apart.
    EXPECT_EQ(sets->FindSubordinateByID(0), 0);
    EXPECT_EQ(Set(*sets, 1)->AppID(), 17u);
    // A set carries the tablet's key, not its entry's. Its items and children build their paths
    // from there.
    EXPECT_EQ(CRecordingDriver::PathText(Set(*sets, 1)->Key()), "2.0") << "the tablet's path";

    // The selection is stored as a row position: identifier 17 selects row 1.
    EXPECT_EQ(sets->SetSelectedByID(17), kNoErr);
    std::uint16_t selected = 0;
    EXPECT_EQ(Read(*sets, kItemSelectedRow, &selected), kNoErr);
    EXPECT_EQ(selected, 1);
    // An unknown identifier is not an error. The selection falls back to row 0.
    EXPECT_EQ(sets->SetSelectedByID(99), kNoErr);
    EXPECT_EQ(Read(*sets, kItemSelectedRow, &selected), kNoErr);
    EXPECT_EQ(selected, 0);

    // A count that drops rebuilds too.
    SetMenus({0});
    EXPECT_EQ(sets->GetNumberSubordinate(kSubPrimary), 1u);
    // After the rebuild, identifier 17 no longer matches, and 0 is answered.
    EXPECT_EQ(sets->FindSubordinateByID(17), 0);
}

TEST_F(FunctionSetsWireTest, FailedReadsLeaveTheListOrAreTriedAgain)
{
    SetMenus({0, 17});
    auto sets = Make<CMetaFunctions>(TabletKey());
    ASSERT_EQ(sets->GetNumberSubordinate(kSubPrimary), 2u);

    const CDataKey count = CDataKey(TabletKey()).AddKey(28, 9, kAddrByID).AddKey(7, 0);
    mDriver.ScriptResult(count, kCmdGet, kErrGeneric);
    // A failed count read is handed back as is, and the sets already held are not discarded.
    EXPECT_EQ(sets->UpdateFunctionsFromDriver(), kErrGeneric);
    EXPECT_EQ(sets->GetNumberSubordinate(kSubPrimary), 2u) << "the list as it was";
    // Clearing the scripted failure lets the next count read succeed.
    mDriver.ScriptResult(count, kCmdGet, kNoErr);

    SetMenus({0, 17, 23});
    const CDataKey third = CDataKey(TabletKey()).AddKey(7, 2).AddKey(116, 0);
    // The count of 3 reads, but the identifier at position 2 does not.
    mDriver.ScriptResult(third, kCmdGet, kErrNotFound);
    EXPECT_EQ(sets->UpdateFunctionsFromDriver(), kErrNotFound);
    mDriver.ScriptResult(third, kCmdGet, kNoErr);
    // The failed rebuild was not recorded as done. The next count rebuilds, and the third set
    // appears at position 2.
    EXPECT_EQ(sets->GetNumberSubordinate(kSubPrimary), 3u);
    EXPECT_EQ(sets->FindSubordinateByID(23), 2);
}

TEST_F(FunctionSetsWireTest, MakingASetWritesItsIdentifierToTheEntriesJustMade)
{
    auto sets = Make<CMetaFunctions>(TabletKey());
    // With the create flag, a pop-up entry and a controls entry are each created. Each create is
    // followed at once by a write of the identifier into the entry just made.
    ASSERT_EQ(sets->SetupFunctionUsingAppID(17, true), kNoErr);
    const auto requests = mDriver.Requests();
    ASSERT_EQ(requests.size(), 4u);
    // The four bytes of the 32-bit value 17, low byte first, as the set requests carry them.
    const std::vector<std::uint8_t> seventeen{17, 0, 0, 0};
    EXPECT_EQ(requests[0].command, kCmdCreate);
    EXPECT_EQ(requests[0].path, "2.0/157.0");
    // The pop-up create request carries a 2-byte value.
    EXPECT_EQ(requests[0].size, 2u);
    EXPECT_EQ(requests[1].command, kCmdSet);
    EXPECT_EQ(requests[1].path, "2.0/7.0/116.0");
    EXPECT_EQ(requests[1].value, seventeen);
    EXPECT_EQ(requests[2].command, kCmdCreate);
    EXPECT_EQ(requests[2].path, "2.0/158.0");
    EXPECT_EQ(requests[3].command, kCmdSet);
    EXPECT_EQ(requests[3].path, "2.0/23.0/116.0");
    EXPECT_EQ(requests[3].value, seventeen);
    // The list counts the set it made among those it holds.
    EXPECT_EQ(sets->HeldSetCount(), 1u);

    // Without the create flag nothing reaches the driver.
    mDriver.ClearRequests();
    // Without the flag, the set is only held. The driver is told nothing, yet the held count still
    // grows to 2.
    ASSERT_EQ(sets->SetupFunctionUsingAppID(23, false), kNoErr);
    EXPECT_TRUE(mDriver.Requests().empty());
    EXPECT_EQ(sets->HeldSetCount(), 2u);
}

TEST_F(FunctionSetsWireTest, AFailedCreationWritesNoIdentifierAndLeavesNoHalfSet)
{
    const CDataKey popups = CDataKey(TabletKey()).AddKey(157, 0);
    const CDataKey controls = CDataKey(TabletKey()).AddKey(158, 0);
    auto sets = Make<CMetaFunctions>(TabletKey());

    // No pop-up menu: the identifier must not land on the menu at the unanswered index 0,
    // which is the set for all applications.
    mDriver.ScriptResult(popups, kCmdCreate, kErrNotSupported);
    // When the pop-up create is refused, the driver's error is returned before any identifier is
    // written, and no set is kept.
    EXPECT_EQ(sets->SetupFunctionUsingAppID(17, true), kErrNotSupported);
    EXPECT_TRUE(mDriver.Requests(kCmdSet).empty());
    EXPECT_EQ(sets->HeldSetCount(), 0u);
    // Clears the scripted failure so the pop-up create succeeds in the next case.
    mDriver.ScriptResult(popups, kCmdCreate, kNoErr);

    // No controls: the pop-up menu just made goes again.
    mDriver.ClearRequests();
    mDriver.ScriptResult(controls, kCmdCreate, kErrNotSupported);
    // The pop-up create succeeds and its identifier is written. The controls create then fails, so
    // the pop-up entry is deleted by kind 17. Nothing is kept, and the held count stays 0.
    EXPECT_EQ(sets->SetupFunctionUsingAppID(17, true), kErrNotSupported);
    EXPECT_EQ(mDriver.Paths(kCmdSet), std::vector<std::string>{"2.0/7.0/116.0"});
    EXPECT_EQ(mDriver.Paths(kCmdDelete), std::vector<std::string>{"2.0/157.17@1"});
    EXPECT_EQ(sets->HeldSetCount(), 0u);
}

TEST_F(FunctionSetsWireTest, DeletingASetsEntriesCoversTheChildrenItMade)
{
    struct SRow
    {
        const char* name;
        std::vector<std::uint32_t> made;
        std::vector<std::string> deletes;
    };
    // Which children lead to which deletions. The pop-up is deleted at 157. The menu and the
    // controls both lead to the one deletion at 158. The display toggle leads to none. With all
    // three made, 158 is deleted before 157.
    const SRow rows[] = {
        {"nothing made", {}, {}},
        {"pop-up", {CFunctionsObject::kPopupIndex}, {"2.0/157.17@1"}},
        {"controls", {CFunctionsObject::kControlsIndex}, {"2.0/158.17@1"}},
        {"menu", {CFunctionsObject::kMenuIndex}, {"2.0/158.17@1"}},
        {"display toggle", {CFunctionsObject::kDisplayToggleIndex}, {}},
        {"all",
         {CFunctionsObject::kPopupIndex, CFunctionsObject::kMenuIndex,
          CFunctionsObject::kControlsIndex},
         {"2.0/158.17@1", "2.0/157.17@1"}},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A fresh set for each row, so one row's children cannot leak into the next.
        auto set = MakeSet(17);
        for (const std::uint32_t index : row.made)
            ASSERT_NE(set->GetSubordinate(index, kSubPrimary), nullptr);
        mDriver.ClearRequests();
        EXPECT_EQ(set->DeleteAllSubordinates(), kNoErr);
        EXPECT_EQ(mDriver.Paths(kCmdDelete), row.deletes);
        mDriver.ClearRequests();
        EXPECT_EQ(set->DeleteAllSubordinates(), kNoErr);
        // A second call sends nothing, which shows the first call also dropped the children.
        EXPECT_TRUE(mDriver.Paths(kCmdDelete).empty()) << "the children went with their entries";
    }
}

TEST_F(FunctionSetsWireTest, AFailedDeletionStopsAndKeepsTheChildren)
{
    auto set = MakeSet(17);
    // Both pointers are kept so the test can check that the same objects survive the failed
    // deletion.
    CDataGrouping* popup = set->GetSubordinate(CFunctionsObject::kPopupIndex, kSubPrimary);
    CDataGrouping* controls = set->GetSubordinate(CFunctionsObject::kControlsIndex, kSubPrimary);
    const CDataKey controlsList = CDataKey(TabletKey()).AddKey(158, 17, kAddrByKind);
    // The controls deletion, which comes first, is scripted to fail.
    mDriver.ScriptResult(controlsList, kCmdDelete, kErrNotFound);
    mDriver.ClearRequests();
    EXPECT_EQ(set->DeleteAllSubordinates(), kErrNotFound);
    // Deletion stops at the first failure, so the pop-up deletion at 157 is never sent.
    EXPECT_EQ(mDriver.Paths(kCmdDelete), std::vector<std::string>{"2.0/158.17@1"});
    EXPECT_EQ(set->GetSubordinate(CFunctionsObject::kPopupIndex, kSubPrimary), popup);
    // Both children are kept, as the same objects, so a later call can try again.
    EXPECT_EQ(set->GetSubordinate(CFunctionsObject::kControlsIndex, kSubPrimary), controls);
}

TEST_F(FunctionSetsWireTest, OnlyASetOtherThanTheFirstCanBeDeleted)
{
    SetMenus({0, 17});
    auto sets = Make<CMetaFunctions>(TabletKey());
    // The first set cannot be deleted, and neither can an extra or a position past the end (2 in a
    // two-set list). All three are refused before any request.
    EXPECT_EQ(sets->DeleteSubordinate(0, kSubPrimary), kErrBadRequest);
    EXPECT_EQ(sets->DeleteSubordinate(1, kSubExtras), kErrBadRequest);
    EXPECT_EQ(sets->DeleteSubordinate(2, kSubPrimary), kErrBadRequest);
    EXPECT_TRUE(mDriver.Requests(kCmdDelete).empty());
    // The list has no extras to count or return.
    EXPECT_EQ(sets->GetNumberSubordinate(kSubExtras), 0u);
    EXPECT_EQ(sets->GetSubordinate(0, kSubExtras), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Against the real driver. Its default tablet has the set for all applications and one for
// Krita (1267); GIMP (1150) and Inkscape (2080) have none. The default tablet has no battery.

#if defined(TABLETDRIVERD_PATH) && defined(TABLETCTL_PATH)

constexpr std::uint32_t kKrita = 1267;
// An application identifier the default tablet has no set for. The long-name test makes one for
// it.
constexpr std::uint32_t kGimp = 1150;

// Each test runs a real driver process and speaks to it through the model classes and the control
// tool.
class FunctionSetsDriverTest : public ::testing::Test
{
protected:
    void Start(const std::vector<std::string>& extra = {})
    {
        // The driver listens in the test environment's port directory. Any extra arguments, such
        // as a profile, are passed on.
        mpDriver = std::make_unique<CDriverProcess>(TABLETDRIVERD_PATH,
                                                    mEnvironment.PortDirectory(), extra);
        ASSERT_TRUE(mpDriver->IsServing()) << mpDriver->StartLog();
        mpRoot = std::make_unique<CDriverObject>();
        // A fresh CDriverObject is installed as the driver root, which the application's items are
        // reached through.
        SetDriverObject(mpRoot.get());
    }
    void SetUp() override { Start(); }
    void TearDown() override
    {
        // The root is cleared before the object it points to is destroyed.
        SetDriverObject(nullptr);
        mpRoot.reset();
    }

    static std::vector<std::string> Profile(const std::string& name)
    {
        // Driver arguments that choose a profile file from the source tree's driver/profiles
        // directory.
        return {"--profile", std::string(PENVIA_SOURCE_DIR) + "/driver/profiles/" + name};
    }

    int Ctl(const std::vector<std::string>& args, std::string& out) const
    {
        // Runs the control tool against this driver. It returns the tool's exit status and puts
        // the tool's output in out.
        return mpDriver->Control(TABLETCTL_PATH, args, out);
    }
    std::string Get(const std::string& path) const
    {
        std::string out;
        // A non-zero exit is recorded with the path and output. The output is still returned for
        // the caller's comparison.
        EXPECT_EQ(Ctl({"get", path}, out), 0) << path << ": " << out;
        return out;
    }

    // Declared first, so the environment outlives the driver process and the root.
    StDriverTestEnvironment mEnvironment;
    std::unique_ptr<CDriverProcess> mpDriver;
    std::unique_ptr<CDriverObject> mpRoot;
};

TEST_F(FunctionSetsDriverTest, TheDefaultTabletsSetsAndEverythingTheyServe)
{
    auto sets = Make<CMetaFunctions>(TabletKey());
    // Two sets: the one for all applications, and kKrita's at position 1.
    ASSERT_EQ(sets->GetNumberSubordinate(kSubPrimary), 2u);
    EXPECT_EQ(sets->FindSubordinateByID(kKrita), 1);
    for (std::uint32_t position = 0; position < 2; ++position)
    {
        SCOPED_TRACE(::testing::Message() << "set " << position);
        CFunctionsObject* set = Set(*sets, position);
        ASSERT_NE(set, nullptr);
        // One 256-byte buffer is large enough for every item read in this loop.
        std::uint8_t value[256] = {};
        for (const EDriverDataItem number :
             {kItemTabletModel, kItemTabletParam254, kItemFunctionsParam258})
            EXPECT_EQ(Read(*set, number, value), kNoErr) << "item " << number;
        // Items 38 and 187 live under the tablet's battery, which this tablet has not.
        for (const EDriverDataItem number : {kItemFunctionsParam52, kItemFunctionsParam256})
            EXPECT_EQ(Read(*set, number, value), kErrNotFound) << "item " << number;

        // Child 1 is the pop-up root. Its five entries are read from the driver.
        auto* popup = static_cast<CPopupRoot*>(set->GetSubordinate(1, kSubPrimary));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetNumberSubordinate(kSubPrimary), 5u);
        ASSERT_NE(set->GetSubordinate(2, kSubPrimary), nullptr);
        ASSERT_NE(set->GetSubordinate(3, kSubPrimary), nullptr);
        // Child 4 is the controls. Its first area must have a first child, so the chain down to it
        // resolves against the real driver.
        CDataGrouping* controls = set->GetSubordinate(4, kSubPrimary);
        ASSERT_NE(controls, nullptr);
        CDataGrouping* area =
            controls->GetSubordinate(CTabletControlsGrouping::kFirstArea, kSubPrimary);
        ASSERT_NE(area, nullptr);
        EXPECT_NE(area->GetSubordinate(0, kSubPrimary), nullptr);
    }
    // The application's own items, handed on; the set for all applications has none.
    char longName[256] = {};
    // Read through set 1, these items come from that set's application, identified as kKrita.
    EXPECT_EQ(Read(*Set(*sets, 1), kItemAppLongName, longName), kNoErr);
    EXPECT_STREQ(longName, "org.kde.krita");
    std::uint32_t identifier = 0;
    EXPECT_EQ(Read(*Set(*sets, 1), kItemAppIdentifier, &identifier), kNoErr);
    EXPECT_EQ(identifier, kKrita);
    // The set for all applications has no application. Its identifier item fails with
    // kErrNoMemory, just as the items do when there is no driver root.
    EXPECT_EQ(Read(*Set(*sets, 0), kItemAppIdentifier, &identifier), kErrNoMemory);
}

TEST_F(FunctionSetsDriverTest, ASetMadeElsewhereAppearsAtTheNextCount)
{
    auto sets = Make<CMetaFunctions>(TabletKey());
    ASSERT_EQ(sets->GetNumberSubordinate(kSubPrimary), 2u);
    std::string index;
    // The control tool creates a pop-up entry and prints its index. That index is used to write
    // kGimp as the entry's identifier.
    ASSERT_EQ(Ctl({"create", "tablet:0/157"}, index), 0) << index;
    ASSERT_EQ(Ctl({"set", "tablet:0/popup:" + index + "/116", std::to_string(kGimp)}, index), 0);
    // The next count shows the new set without any call to the list in between.
    EXPECT_EQ(sets->GetNumberSubordinate(kSubPrimary), 3u);
    EXPECT_EQ(sets->FindSubordinateByID(kGimp), 2);
    // The existing sets keep their positions, and the new one is added at the end.
    EXPECT_EQ(sets->FindSubordinateByID(kKrita), 1);
}

TEST_F(FunctionSetsDriverTest, ASetForAnApplicationByLongNameIsMadeOnce)
{
    auto sets = Make<CMetaFunctions>(TabletKey());
    // The long name is resolved to an identifier by the driver. A pop-up entry and a controls
    // entry are then made, each carrying 1150.
    ASSERT_EQ(sets->CreateFunctionUsingAppLongName("org.gimp.GIMP"), kNoErr);
    EXPECT_EQ(Get("tablet:0/28:9@id/popup:0"), "3");
    EXPECT_EQ(Get("tablet:0/popup:1150@kind/116"), "1150");
    EXPECT_EQ(Get("tablet:0/controls:1150@kind/116"), "1150");
    // The new pop-up has as many entries as the one for all applications.
    EXPECT_EQ(Get("tablet:0/popup:1150@kind/146"), "5") << "a copy of the menu for all";
    ASSERT_EQ(sets->GetNumberSubordinate(kSubPrimary), 3u) << "held and counted agree";
    EXPECT_EQ(sets->FindSubordinateByID(kGimp), 2);
    // The new set's controls resolve as soon as the set is made.
    EXPECT_NE(Set(*sets, 2)->GetSubordinate(CFunctionsObject::kControlsIndex, kSubPrimary),
              nullptr);

    // Again, and for an application that already had one: nothing new.
    EXPECT_EQ(sets->CreateFunctionUsingAppLongName("org.gimp.GIMP"), kNoErr);
    EXPECT_EQ(sets->CreateFunctionUsingAppLongName("org.kde.krita"), kNoErr);
    // Repeated creation, and creation for an application that already has a set, leave the count
    // at 3.
    EXPECT_EQ(Get("tablet:0/28:9@id/popup:0"), "3");
    // An application the driver does not know.
    EXPECT_EQ(sets->CreateFunctionUsingAppLongName("org.example.Nothing"), kErrNoSuchObject);
    EXPECT_EQ(Get("tablet:0/28:9@id/popup:0"), "3");
}

TEST_F(FunctionSetsDriverTest, ADeletedSetLeavesTheDriverEvenWithChildrenNeverAskedFor)
{
    auto sets = Make<CMetaFunctions>(TabletKey());
    ASSERT_EQ(sets->GetNumberSubordinate(kSubPrimary), 2u);
    // Deleting position 1 also removes that set's controls entry, which was never requested.
    EXPECT_EQ(sets->DeleteSubordinate(1, kSubPrimary), kNoErr);
    EXPECT_EQ(sets->GetNumberSubordinate(kSubPrimary), 1u);
    EXPECT_EQ(Get("tablet:0/28:9@id/popup:0"), "1");
    std::string out;
    // The get must fail, which shows the controls entry for kKrita is gone.
    EXPECT_NE(Ctl({"get", "tablet:0/controls:1267@kind/116"}, out), 0) << out;
    // And it stays gone.
    EXPECT_EQ(sets->GetNumberSubordinate(kSubPrimary), 1u);
    EXPECT_EQ(sets->FindSubordinateByID(kKrita), 0);
}

TEST_F(FunctionSetsDriverTest, AnApplicationThatGoesTakesItsSetAtTheNextCount)
{
    auto sets = Make<CMetaFunctions>(TabletKey());
    ASSERT_EQ(sets->GetNumberSubordinate(kSubPrimary), 2u);
    std::string out;
    // Deleting the application's record removes its set from the driver's count.
    ASSERT_EQ(Ctl({"delete", "apps/142:2"}, out), 0) << out; // Krita
    // The next count drops the set, with no call to the list in between.
    EXPECT_EQ(sets->GetNumberSubordinate(kSubPrimary), 1u);
    EXPECT_EQ(sets->FindSubordinateByID(kKrita), 0);
}

TEST_F(FunctionSetsDriverTest, ApplyAndResetReachTheChildrenMadeSoFar)
{
    auto sets = Make<CMetaFunctions>(TabletKey());
    ASSERT_EQ(sets->GetNumberSubordinate(kSubPrimary), 2u);
    auto* popup = static_cast<CPopupRoot*>(Set(*sets, 1)->GetSubordinate(1, kSubPrimary));
    ASSERT_NE(popup, nullptr);
    CDataGrouping* entry = popup->GetSubordinate(0, kSubPrimary);
    ASSERT_NE(entry, nullptr);
    CDriverData* kind = nullptr;
    ASSERT_EQ(entry->GetDriverDataItem(kItemPopupKind, kind), kNoErr);
    const std::uint32_t application = 5;
    // ChangeValue is held in the model. The driver still reads "0" until Apply writes the value.
    ASSERT_EQ(kind->ChangeValue(&application), kNoErr);
    EXPECT_EQ(Get("tablet:0/popup:1267@kind/entry:0/41"), "0");
    // Apply reaches the pop-up entry two levels down, through the list, the set and the pop-up
    // root.
    EXPECT_EQ(sets->Apply(), kNoErr);
    EXPECT_EQ(Get("tablet:0/popup:1267@kind/entry:0/41"), "5");

    // Reset restores the menus made so far: Krita's, not the one for all applications.
    std::string out;
    // Changes the set for all applications behind the model's back. Its pop-up was never requested
    // here.
    ASSERT_EQ(Ctl({"set", "tablet:0/popup:0@kind/112:0", "4"}, out), 0) << out;
    // Reset reaches only the children made so far, so kKrita's entry reads "0" again.
    EXPECT_EQ(sets->Reset(), kNoErr);
    EXPECT_EQ(Get("tablet:0/popup:1267@kind/entry:0/41"), "0");
    // Checks the set for all applications after the Reset.
    EXPECT_EQ(Get("tablet:0/popup:0@kind/entry:4/189"), "Copy");
}

TEST_F(FunctionSetsDriverTest, ATabletWithABatteryServesItsItems)
{
    // The running driver is stopped first, so that only the profile's driver serves.
    mpDriver.reset();
    Start(Profile("five-buttons-ring.json"));
    auto sets = Make<CMetaFunctions>(TabletKey());
    ASSERT_EQ(sets->GetNumberSubordinate(kSubPrimary), 2u) << "all applications and Blender";
    std::uint32_t value = 0;
    EXPECT_EQ(Read(*Set(*sets, 1), kItemFunctionsParam52, &value), kNoErr);
    // With a battery, item 52 reads, and on this profile it reads 100.
    EXPECT_EQ(value, 100u);
    EXPECT_EQ(Read(*Set(*sets, 1), kItemFunctionsParam256, &value), kNoErr);
}

TEST_F(FunctionSetsDriverTest, EachTabletHasItsOwnSets)
{
    mpDriver.reset();
    Start(Profile("two-tablets.json"));
    // Tablet 0 has one set and tablet 1 has two.
    const std::uint32_t expected[] = {1, 2};
    for (std::uint16_t tablet = 0; tablet < 2; ++tablet)
    {
        SCOPED_TRACE(::testing::Message() << "tablet " << tablet);
        // Each tablet's list is built from its own key, so the counts do not mix.
        auto sets = Make<CMetaFunctions>(TabletKey(tablet));
        ASSERT_EQ(sets->GetNumberSubordinate(kSubPrimary), expected[tablet]);
        auto* popup = static_cast<CPopupRoot*>(Set(*sets, 0)->GetSubordinate(1, kSubPrimary));
        ASSERT_NE(popup, nullptr);
        // Each tablet's first set has a pop-up with a single entry.
        EXPECT_EQ(popup->GetNumberSubordinate(kSubPrimary), 1u);
    }
}

#endif
} // namespace
