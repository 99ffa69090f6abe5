// List views over the real driver: rows follow the tablets and pop-up entries the driver has,
// one reload per change, and the list events as the list control sends them.
#include "model/CDriverObject.h"
#include "model/CPopupRoot.h"
#include "model/UItemAccess.h"
#include "tests/support/CDriverProcess.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/StEnvironmentVariable.h"
#include "tests/views/CTestListViews.h"
#include "tests/views/ViewTestSupport.h"

#include <fstream>
#include <optional>
#include <string>

namespace
{
// Three tablets named Tablet A, Tablet B and Tablet C, each with a single tool. The tablet list is
// expected to show these names as row titles in this order, and the removal cases take them out by
// index 0, 1 and 2.
const char* const kThreeTablets = R"json({
  "tablets": [
    {"model": 60, "name": "Tablet A", "tools": [{"type": 2, "serial": 1001}]},
    {"model": 85, "name": "Tablet B", "tools": [{"type": 2, "serial": 1002}]},
    {"model": 272, "name": "Tablet C", "tools": [{"type": 2, "serial": 1003}]}
  ]
})json";

/// The pop-up menu for all applications of the first tablet; in the default profile: Copy,
/// Paste, Undo (keystrokes), Terminal (an application) and More (a sub-menu).
const std::string kMenuPath = "tablet:0/popup:0@kind";

// The key that CPopupRoot::Init takes for the pop-up list. The tests change entries through
// kMenuPath with the control tool and read them back through the root made from this key, so both
// must name the same menu.
CDataKey MenuKey()
{
    CDataKey key;
    key.AddKey(2, 0).AddKey(7, 0, kAddrByKind);
    return key;
}

using Titles = std::vector<std::string>;

/// Rows are named in the tables below by index, or by one of these.
enum ERowRef : int
{
    // All three are negative, so no reference can collide with a row index: RowFor hands every
    // value of zero or more to RowAt.
    kRefNone = -1,  ///< no row: the list itself
    kRefList = -2,  ///< the list's own address
    kRefStale = -3, ///< the address of a row that was destroyed
};

// Fixture for every list test. It owns the driver process, the root or menu, and the list. It
// hands each event straight to the list's handler, so each call sees only the updates that its one
// event caused.
class ListViewsOverDriverTest : public ::testing::Test
{
protected:
    ListViewsOverDriverTest()
    {
        // The factory goes in first, so the translator fetched next and every view made later come
        // from it. The cast takes the translator made under this factory to be the recording one.
        CObjectFactory::InstallInstance(std::make_unique<CViewTestFactory>());
        mpTranslator = static_cast<CRecordingTranslator*>(CEventTranslator::Instance());
    }
    ~ListViewsOverDriverTest() override
    {
        // The list is linked to the menu or the root, so it goes first, then the grouping it was
        // linked to, then the driver object pointer that named the root. The remaining members are
        // destroyed in reverse order of declaration, so the driver process stops before the
        // temporary folder and the test environment go.
        mpList.reset();
        mpMenu.reset();
        mpRoot.reset();
        SetDriverObject(nullptr);
        CEventTranslator::DisposeInstance();
    }

    /// Starts the driver on profile text (the built-in default when empty).
    void StartDriver(const std::string& profile = {})
    {
        std::vector<std::string> arguments;
        // An empty text keeps the driver's built-in profile. Any other text is written to
        // profile.json in the temporary folder, and its path is passed with --profile.
        if (!profile.empty())
        {
            // The temporary stream is flushed and closed at the end of this statement, so the file
            // is complete before the driver reads it.
            std::ofstream(mFolder.File("profile.json")) << profile;
            arguments = {"--profile", mFolder.File("profile.json")};
        }
        mDriver.emplace(TABLETDRIVERD_PATH, mEnvironment.PortDirectory(), arguments);
        // A fatal assertion only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to end the test when the driver is not serving. The driver's start log goes into the
        // failure message.
        ASSERT_TRUE(mDriver->IsServing()) << mDriver->StartLog();
    }
    /// The tablet list, linked to a started driver root.
    void LinkTabletList()
    {
        mpRoot = std::make_unique<CDriverObject>();
        SetDriverObject(mpRoot.get());
        ASSERT_EQ(mpRoot->Init(CDataKey()), kNoErr);
        mpList = std::make_unique<CTestList>(kTabletListView, kTabletRowView, kTabletRows);
        // No rows are read before a refresh: every test refreshes first, and the first refresh is
        // expected to load the list.
        mpList->Link(mpRoot.get(), CKolvoView::kLinkSelf);
    }
    /// The pop-up entry list, linked to the first tablet's menu.
    void LinkPopupList()
    {
        mpMenu = std::make_unique<CPopupRoot>();
        // The menu root is never made the driver object, so mpRoot stays empty in the pop-up
        // tests. MakeStaleRow, which links to mpRoot, is therefore used only after LinkTabletList.
        ASSERT_EQ(mpMenu->Init(MenuKey()), kNoErr);
        mpList = std::make_unique<CTestList>(kPopupListView, kPopupRowView, kPopupRows);
        mpList->Link(mpMenu.get(), CKolvoView::kLinkSelf);
    }

    /// Sends an event to the list and hands back every update sent meanwhile.
    std::vector<SentUpdate> Send(std::uint32_t eventID, EViewID viewID, void* data,
                                 OSErr16* result = nullptr)
    {
        // Updates recorded by earlier steps are dropped first. std::exchange then hands back this
        // event's updates and leaves the record empty, so each call returns only what its own
        // event caused.
        mpTranslator->sent.clear();
        SEvent event{eventID, viewID, data};
        // The event goes to the list's own handler and not through the translator. The result is
        // therefore the list's own answer, such as kErrHandled for an answered request.
        const OSErr16 answer = mpList->EventHandler(&event);
        if (result != nullptr)
            *result = answer;
        return std::exchange(mpTranslator->sent, {});
    }
    std::vector<SentUpdate> Refresh() { return Send(kEventUpdate, kViewAll, nullptr); }
    OSErr16 Request(std::uint32_t eventID, SListRequest& request)
    {
        OSErr16 result = kNoErr;
        // A request only reads or sets the list, so any update sent while answering it fails the
        // test.
        EXPECT_TRUE(Send(eventID, mpList->ViewID(), &request, &result).empty());
        return result;
    }

    /// The row titles, read as the list control reads them when it reloads.
    Titles ReadTitles()
    {
        // Count, then child, then title are asked for in the order the control uses when it
        // reloads. count.word2 receives the number of rows, and each child.word3 receives a row's
        // address, which Pointer turns back into the row that the title request names.
        SListRequest count = SListRequest::ChildCount();
        EXPECT_EQ(Request(kEventGetChildCount, count), kErrHandled);
        Titles titles;
        for (std::uint32_t i = 0; i < count.word2; ++i)
        {
            SListRequest child = SListRequest::Child(nullptr, i);
            EXPECT_EQ(Request(kEventGetChild, child), kErrHandled);
            // Zeroed so that a shorter title is terminated and a title that is never written reads
            // as empty.
            char title[kListTextSize] = {};
            SListRequest data =
                SListRequest::ChildData(SListRequest::Pointer(child.word3), kSubdataTitle, title);
            EXPECT_EQ(Request(kEventGetValue, data), kErrHandled);
            titles.emplace_back(title);
        }
        return titles;
    }

    /// The address a reference of the tables stands for.
    const void* RowFor(int ref)
    {
        // Any value from zero up is passed to RowAt as an index. The three named references are
        // all negative and are caught before the cast.
        switch (ref)
        {
        case kRefNone:
            return nullptr;
        case kRefList:
            return mpList.get();
        case kRefStale:
            return mStale;
        default:
            return mpList->RowAt(static_cast<std::uint32_t>(ref));
        }
    }
    /// A list that made and destroyed a row, whose address is then stale.
    void MakeStaleRow()
    {
        // A second list linked to the same root makes only its row 0. The address is kept after
        // that list goes out of scope at the end of this method, so it names no row of mpList. It
        // needs mpRoot, so it works only after LinkTabletList.
        CTestList other(kTabletListView, kTabletRowView, kTabletRows);
        other.Link(mpRoot.get(), CKolvoView::kLinkSelf);
        ASSERT_EQ(other.CreateAndAddItem(0), kNoErr);
        mStale = other.RowAt(0);
    }

    // Runs the control tool against the test driver. A nonzero exit fails the test and prints the
    // tool's output.
    void Ctl(const std::vector<std::string>& args)
    {
        std::string out;
        ASSERT_EQ(mDriver->Control(TABLETCTL_PATH, args, out), 0) << out;
    }

    // Declared before the driver process, so it is built first and destroyed after the driver; the
    // driver is started on its port directory.
    StDriverTestEnvironment mEnvironment;
    /// The root's start-up checks the version of the pane bundle of the build tree.
    StEnvironmentVariable mBundlePath{"PENVIA_BUNDLE_PATH", PENVIA_BINARY_DIR};
    CTempFolder mFolder;
    std::optional<CDriverProcess> mDriver;
    CRecordingTranslator* mpTranslator = nullptr;
    std::unique_ptr<CDriverObject> mpRoot;
    std::unique_ptr<CPopupRoot> mpMenu;
    std::unique_ptr<CTestList> mpList;
    // Only ever compared or sent as an address; the row it named no longer exists.
    const void* mStale = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Rows follow the driver.

struct SGoneCase
{
    const char* name;
    bool tablets; ///< the tablet list over three tablets, else the default menu's entries
    // Arguments for the control tool that take one tablet or one entry out of the driver.
    std::vector<std::string> remove;
    // The titles read after the first refresh; after holds the titles read once the change is in,
    // with one row fewer.
    Titles before;
    Titles after;
};

class ListGoneTest : public ListViewsOverDriverTest, public ::testing::WithParamInterface<SGoneCase>
{
};

// Each removal must reach the list at the next refresh, as a single reload, and leave the row
// count and the titles in step.
TEST_P(ListGoneTest, WhatGoesInTheDriverLeavesItsRowAtTheNextRefreshWithOneReload)
{
    const SGoneCase& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartDriver(row.tablets ? kThreeTablets : ""));
    ASSERT_NO_FATAL_FAILURE(row.tablets ? LinkTabletList() : LinkPopupList());
    // One value update on the list's own view ID is how the list asks the control to reload. Every
    // change in these tests must send exactly this update and nothing more.
    const SentUpdate reload{mpList->ViewID(), kUpdateValue};

    EXPECT_EQ(Refresh(), (std::vector<SentUpdate>{reload})) << "the first refresh loads the list";
    EXPECT_EQ(ReadTitles(), row.before);
    // A second refresh with no change in the driver must send nothing, so a reload only ever
    // follows a change.
    EXPECT_TRUE(Refresh().empty()) << "nothing changed";

    Ctl(row.remove);
    EXPECT_EQ(Refresh(), (std::vector<SentUpdate>{reload}));
    // RowCount checks the rows the list holds, and ReadTitles checks what the control would read.
    // Both must have lost the removed row.
    EXPECT_EQ(mpList->RowCount(), row.after.size());
    EXPECT_EQ(ReadTitles(), row.after);
    EXPECT_TRUE(Refresh().empty());
}

// The default menu's titles in list order. The entry cases delete index 0 (Copy) and index 4
// (More).
const Titles kMenuTitles{"Copy", "Paste", "Undo", "Terminal", "More"};

// gtest puts each case's name field into the test's name, so these names hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Rows, ListGoneTest,
                         ::testing::Values(SGoneCase{"FirstTablet",
                                                     true,
                                                     {"set", "tablet:0/172", "0"},
                                                     {"Tablet A", "Tablet B", "Tablet C"},
                                                     {"Tablet B", "Tablet C"}},
                                           SGoneCase{"MiddleTablet",
                                                     true,
                                                     {"set", "tablet:1/172", "0"},
                                                     {"Tablet A", "Tablet B", "Tablet C"},
                                                     {"Tablet A", "Tablet C"}},
                                           SGoneCase{"LastTablet",
                                                     true,
                                                     {"set", "tablet:2/172", "0"},
                                                     {"Tablet A", "Tablet B", "Tablet C"},
                                                     {"Tablet A", "Tablet B"}},
                                           SGoneCase{"FirstEntry",
                                                     false,
                                                     {"delete", kMenuPath + "/159:0"},
                                                     kMenuTitles,
                                                     {"Paste", "Undo", "Terminal", "More"}},
                                           SGoneCase{"LastEntry",
                                                     false,
                                                     {"delete", kMenuPath + "/159:4"},
                                                     kMenuTitles,
                                                     {"Copy", "Paste", "Undo", "Terminal"}}),
                         [](const ::testing::TestParamInfo<SGoneCase>& info)
                         { return info.param.name; });

TEST_F(ListViewsOverDriverTest, AnEntryReplacedBetweenRefreshesIsShownAfresh)
{
    ASSERT_NO_FATAL_FAILURE(StartDriver());
    ASSERT_NO_FATAL_FAILURE(LinkPopupList());
    // The first refresh loads five rows. The change below is then judged against them.
    Refresh();
    // Between two refreshes of the list, others count the menu after its last entry went in the
    // driver, and append an entry: the list's last row keeps its index, but not its subordinate
    // (the new one may even have the address of the one destroyed).
    Ctl({"delete", kMenuPath + "/159:4"});
    // Reading the menu here takes in the deletion outside the list. After the append below, the
    // count is five again, as the list last saw it, so only the new subordinate at index 4 can
    // make the list reload.
    ASSERT_EQ(mpMenu->GetNumberSubordinate(kSubPrimary), 4u);
    ASSERT_NE(mpMenu->GetSubordinate(4, kSubPrimary), nullptr);
    // These two set commands give index 4 a new entry and title it Redo.
    Ctl({"set", kMenuPath + "/entry:4/41", "0"});
    Ctl({"set", kMenuPath + "/entry:4/189", "text:Redo"});

    // One reload follows, even though the number of rows is the same at both refreshes.
    EXPECT_EQ(Refresh(), (std::vector<SentUpdate>{{kPopupListView, kUpdateValue}}));
    EXPECT_EQ(ReadTitles(), (Titles{"Copy", "Paste", "Undo", "Terminal", "Redo"}));
    EXPECT_TRUE(Refresh().empty());
}

TEST_F(ListViewsOverDriverTest, ChangesInSeveralRowsSendOneReload)
{
    ASSERT_NO_FATAL_FAILURE(StartDriver());
    ASSERT_NO_FATAL_FAILURE(LinkPopupList());
    Refresh();
    // Two rows change between refreshes, yet the refresh must send a single reload and not one per
    // row.
    Ctl({"set", kMenuPath + "/entry:0/189", "text:Cut"});
    Ctl({"set", kMenuPath + "/entry:3/189", "text:Shell"});
    EXPECT_EQ(Refresh(), (std::vector<SentUpdate>{{kPopupListView, kUpdateValue}}));
    EXPECT_EQ(ReadTitles(), (Titles{"Cut", "Paste", "Undo", "Shell", "More"}));
    EXPECT_TRUE(Refresh().empty());
}

TEST_F(ListViewsOverDriverTest, AnUnlinkedListMakesItsRowsAgainAndReloads)
{
    ASSERT_NO_FATAL_FAILURE(StartDriver(kThreeTablets));
    ASSERT_NO_FATAL_FAILURE(LinkTabletList());
    Refresh();
    // Unlink drops every row but keeps the grouping. The next refresh makes the three rows again
    // from the same root and sends one reload.
    EXPECT_EQ(mpList->Unlink(), kNoErr);
    EXPECT_EQ(mpList->RowCount(), 0u);
    EXPECT_EQ(mpList->LinkedGrouping(), mpRoot.get()) << "the grouping link is kept";
    EXPECT_EQ(Refresh(), (std::vector<SentUpdate>{{kTabletListView, kUpdateValue}}));
    EXPECT_EQ(ReadTitles(), (Titles{"Tablet A", "Tablet B", "Tablet C"}));

    // Linked to nothing afterwards, it has no rows to make: the control must still drop the
    // rows it shows.
    mpList->Unlink();
    mpList->Link(nullptr, CKolvoView::kLinkSelf);
    EXPECT_EQ(Refresh(), (std::vector<SentUpdate>{{kTabletListView, kUpdateValue}}));
    EXPECT_TRUE(ReadTitles().empty());
    // Once the list has been shown empty, a further refresh sends nothing.
    EXPECT_TRUE(Refresh().empty());
}

TEST_F(ListViewsOverDriverTest, ARowThatCannotBeMadeFailsTheRefreshUntilItCanBe)
{
    ASSERT_NO_FATAL_FAILURE(StartDriver(kThreeTablets));
    ASSERT_NO_FATAL_FAILURE(LinkTabletList());
    // While failRows is set, the update answers kErrNoMemory and leaves no rows at all, not a part
    // of the list.
    mpList->failRows = true;
    OSErr16 result = kNoErr;
    Send(kEventUpdate, kViewAll, nullptr, &result);
    EXPECT_EQ(result, kErrNoMemory);
    EXPECT_EQ(mpList->RowCount(), 0u);
    mpList->failRows = false;
    // Clearing the flag is enough for the next update to make all three rows, so a failed refresh
    // does not block later ones.
    Send(kEventUpdate, kViewAll, nullptr, &result);
    EXPECT_EQ(result, kNoErr);
    EXPECT_EQ(ReadTitles(), (Titles{"Tablet A", "Tablet B", "Tablet C"}));
}

// ---------------------------------------------------------------------------------------------
// The requests of the list control, over three tablets.

class ListRequestTest : public ListViewsOverDriverTest
{
protected:
    // Each request test starts with three tablet rows made by a first refresh and a stale address
    // from MakeStaleRow. The tables can therefore name rows 0 to 2 and kRefStale.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartDriver(kThreeTablets));
        ASSERT_NO_FATAL_FAILURE(LinkTabletList());
        Refresh();
        ASSERT_EQ(mpList->RowCount(), 3u);
        ASSERT_NO_FATAL_FAILURE(MakeStaleRow());
    }
    // The selection is the root's item kItemSelectedRow, written through UItemAccess. Selected
    // reads the same item, so a test can check what a set-selection request stored.
    void Select(std::uint16_t index)
    {
        ASSERT_EQ(UItemAccess::Change(*mpRoot, kItemSelectedRow, index), kNoErr);
    }
    std::uint16_t Selected()
    {
        std::uint16_t index = 0;
        EXPECT_EQ(UItemAccess::Read(*mpRoot, kItemSelectedRow, index), kNoErr);
        return index;
    }
};

TEST_F(ListRequestTest, GetChildAndChildCount)
{
    struct Row
    {
        const char* name;
        std::uint32_t eventID;
        int parent;
        std::uintptr_t index;
        OSErr16 result;
        int answer; ///< the row received (event 8), or the count (event 7)
    } rows[] = {
        {"count of the list", kEventGetChildCount, kRefNone, 0, kErrHandled, 3},
        {"count of the list by address", kEventGetChildCount, kRefList, 0, kErrHandled, 3},
        {"a row holds no rows", kEventGetChildCount, 1, 0, kErrHandled, 0},
        {"count of a stale row", kEventGetChildCount, kRefStale, 0, kErrNoSuchObject, 0},
        {"first row", kEventGetChild, kRefNone, 0, kErrHandled, 0},
        {"last row", kEventGetChild, kRefList, 2, kErrHandled, 2},
        {"index equal to the count", kEventGetChild, kRefNone, 3, kErrHandled, kRefNone},
        {"index beyond 32 bits", kEventGetChild, kRefNone, std::uintptr_t{1} << 40, kErrHandled,
         kRefNone},
        {"child of a row", kEventGetChild, 1, 0, kErrHandled, kRefNone},
        {"child of a stale row", kEventGetChild, kRefStale, 0, kErrNoSuchObject, kRefNone},
    };
    // Example: the index 1 << 40 cut to 32 bits would be 0 and give the first row. The list must
    // answer null instead, so the whole word has to be read.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // word1 carries the parent's address, which is null for the list itself, and word2 carries
        // the index. word3 starts as 0xDEAD, so an answer that should be null must actually be
        // written and cannot be left over. A count request answers in word2, in place of the
        // index.
        SListRequest request{SListRequest::Word(RowFor(row.parent)), row.index, 0xDEAD};
        EXPECT_EQ(Request(row.eventID, request), row.result);
        if (row.eventID == kEventGetChildCount)
            EXPECT_EQ(request.word2, static_cast<std::uintptr_t>(row.answer));
        else
            EXPECT_EQ(request.word3, SListRequest::Word(RowFor(row.answer)));
    }
}

TEST_F(ListRequestTest, ChildData)
{
    struct Row
    {
        const char* name;
        std::uint16_t selected; ///< item 12 of the root before the request
        int row;
        EItemSubdata subdata;
        OSErr16 result;
        int answer; ///< the row received for the selection
        const char* title;
    } rows[] = {
        {"selection", 2, kRefNone, kSubdataSelection, kErrHandled, 2, nullptr},
        {"selection of the list by address", 1, kRefList, kSubdataSelection, kErrHandled, 1,
         nullptr},
        {"selection out of range gives the first row", 3, kRefNone, kSubdataSelection, kErrHandled,
         0, nullptr},
        {"no selection gives the first row", CDriverObject::kNoTablet, kRefNone, kSubdataSelection,
         kErrHandled, 0, nullptr},
        {"a row's title", 0, 1, kSubdataTitle, kErrHandled, kRefNone, "Tablet B"},
        {"the list knows only the selection", 0, kRefNone, kSubdataTitle, kErrNoSuchObject,
         kRefNone, nullptr},
        {"a row's unknown sub-data", 0, 0, static_cast<EItemSubdata>(7), kErrMalformed, kRefNone,
         nullptr},
        {"a stale row", 0, kRefStale, kSubdataTitle, kErrNoSuchObject, kRefNone, nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Each case first writes its own selection to the root, so no case depends on the one
        // before it.
        Select(row.selected);
        char out[kListTextSize] = {};
        // The answer goes into out. For a selection it is a row's address held as a word, copied
        // out with memcpy because a char buffer need not be aligned for a word. Example: with rows
        // 0 to 2, a stored selection of 3 is out of range, and the list answers row 0.
        SListRequest request = SListRequest::ChildData(RowFor(row.row), row.subdata, out);
        EXPECT_EQ(Request(kEventGetValue, request), row.result);
        if (row.subdata == kSubdataSelection)
        {
            std::uintptr_t received = 0;
            std::memcpy(&received, out, sizeof received);
            EXPECT_EQ(received, SListRequest::Word(RowFor(row.answer)));
        }
        if (row.title != nullptr)
        {
            EXPECT_STREQ(out, row.title);
        }
    }
}

TEST_F(ListRequestTest, SettingTheSelectionStoresTheRowsIndexAndRefreshes)
{
    struct Row
    {
        const char* name;
        int row;
        OSErr16 result;
        std::uint16_t selected;
    } rows[] = {
        {"last row", 2, kErrHandled, 2},
        {"first row", 0, kErrHandled, 0},
        {"a stale row changes nothing", kRefStale, kErrNoSuchObject, 1},
        {"no row changes nothing", kRefNone, kErrNoSuchObject, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Every case starts from selection 1, so a refused request shows as 1 still being stored.
        Select(1);
        // The chosen row is passed as its address, held in a word that the request points at. The
        // root then holds that row's index, or keeps 1 when the address names no row.
        std::uintptr_t chosen = SListRequest::Word(RowFor(row.row));
        SListRequest request = SListRequest::ChildData(nullptr, kSubdataSelection, &chosen);
        EXPECT_EQ(Request(kEventSetValue, request), row.result);
        EXPECT_EQ(Selected(), row.selected);
    }

    // The refresh that follows a new selection reloads the list when a row changed meanwhile.
    Ctl({"set", "tablet:2/29", "Tablet Z"});
    std::uintptr_t chosen = SListRequest::Word(RowFor(0));
    SListRequest request = SListRequest::ChildData(nullptr, kSubdataSelection, &chosen);
    OSErr16 result = kNoErr;
    EXPECT_EQ(Send(kEventSetValue, kTabletListView, &request, &result),
              (std::vector<SentUpdate>{{kTabletListView, kUpdateValue}}));
    // A set-selection request answers kErrHandled like any other request, while its refresh sends
    // one reload for the changed row.
    EXPECT_EQ(result, kErrHandled);
}

TEST_F(ListRequestTest, EventsWithoutTheirRecordAreRefused)
{
    // Each of these events needs a record. Sent with a null data pointer, every one must answer
    // kErrMissingPointer.
    for (const std::uint32_t eventID : {kEventGetValue, kEventSetValue, kEventGetChildCount,
                                        kEventGetChild, kEventMoveChild, kEventCreateChild})
    {
        SCOPED_TRACE(eventID);
        OSErr16 result = kNoErr;
        Send(eventID, kTabletListView, nullptr, &result);
        EXPECT_EQ(result, kErrMissingPointer);
    }
    char out[kListTextSize] = {};
    // A record whose answer pointer is null is refused in the same way.
    SListRequest request = SListRequest::ChildData(nullptr, kSubdataSelection, nullptr);
    EXPECT_EQ(Request(kEventGetValue, request), kErrMissingPointer);
    // word2 holds the sub-data kind. With bit 40 also set, cutting it to 32 bits would leave
    // kSubdataSelection, so the list must judge the whole word and refuse it.
    request = SListRequest{0, std::uintptr_t{1} << 40 | kSubdataSelection, SListRequest::Word(out)};
    EXPECT_EQ(Request(kEventGetValue, request), kErrBadRequest) << "no sub-data beyond 32 bits";
}

TEST_F(ListRequestTest, MoveAsksTheRowForItsNewIndex)
{
    struct Row
    {
        const char* name;
        int row;
        int target;
        std::uintptr_t position;
        OSErr16 result;
        // The new indexes the list reports, one for each move it makes. A refused move or a move
        // onto itself reports none.
        std::vector<std::int32_t> moves;
    } rows[] = {
        {"first after last", 0, 2, kMoveAfter, kNoErr, {2}},
        {"last before first", 2, 0, kMoveBefore, kNoErr, {0}},
        {"first before last", 0, 2, kMoveBefore, kNoErr, {1}},
        {"last after first", 2, 0, kMoveAfter, kNoErr, {1}},
        {"middle after first", 1, 0, kMoveAfter, kNoErr, {1}},
        {"onto itself", 1, 1, kMoveAfter, kErrHandled, {}},
        {"beside a stale row", 0, kRefStale, kMoveAfter, kErrNoSuchObject, {}},
        {"beside the list", 0, kRefNone, kMoveAfter, kErrNoSuchObject, {}},
        {"an unknown position", 0, 2, 7, kErrBadRequest, {}},
    };
    // Example: for first before last, taking row 0 out moves the old rows 1 and 2 to indexes 0 and
    // 1. Placing it before the old row 2 then gives index 1. Last after first gives index 1 in the
    // same way.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        mpList->moves.clear();
        // word1 is the moved row, word2 the row it goes beside, and word3 the side, kMoveBefore or
        // kMoveAfter.
        SListRequest request{SListRequest::Word(RowFor(row.row)),
                             SListRequest::Word(RowFor(row.target)), row.position};
        OSErr16 result = kNoErr;
        EXPECT_TRUE(Send(kEventMoveChild, kTabletListView, &request, &result).empty())
            << "nothing moved in the driver, so nothing to reload";
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(mpList->moves, row.moves);
    }
}

TEST_F(ListRequestTest, TheBaseListOffersNoRowsOfItsOwnMaking)
{
    // A row view ID handed over as event data, the kind of record a create request carries.
    EViewID kind = kPopupRowView;
    struct Row
    {
        const char* name;
        std::uint32_t eventID;
        EViewID viewID;
        void* data;
        OSErr16 result;
    } rows[] = {
        {"create a row", kEventCreateChild, kTabletListView, &kind, kErrNotSupported},
        {"destroy a row", kEventDestroyChild, kTabletListView, mpList->RowAt(0), kErrNotSupported},
        {"an event kind beyond the list's", 12, kTabletListView, &kind, kNoErr},
        {"addressed to the rows' view ID", kEventCreateChild, kTabletRowView, &kind,
         kErrNotSupported},
    };
    // The table is built after SetUp, so RowAt(0) is a live row. Each event is refused, or passed
    // over, without making or destroying a row. An event kind the list does not know answers
    // kNoErr, and an event addressed to the rows' view ID is refused like one addressed to the
    // list.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Preset to kErrGeneric so that a kNoErr result must really have been written.
        OSErr16 result = kErrGeneric;
        EXPECT_TRUE(Send(row.eventID, row.viewID, row.data, &result).empty());
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(mpList->RowCount(), 3u);
    }
}

// ---------------------------------------------------------------------------------------------
// Broadcasts, moves and dialogs over the pop-up menu.

TEST_F(ListViewsOverDriverTest, RevertAndApplyForEveryViewReachTheRowsItems)
{
    ASSERT_NO_FATAL_FAILURE(StartDriver());
    ASSERT_NO_FATAL_FAILURE(LinkPopupList());
    Refresh();
    // An entry's kind is applied, not written at once; the row's kind view changes it.
    auto changeKind = [this](std::uint32_t kind)
    {
        // Sent to row 1's own handler, addressed to its kind view, and not through the list.
        SEvent set{kEventSetValue, kPopupKindView, &kind};
        EXPECT_EQ(mpList->RowAt(1)->EventHandler(&set), kErrHandled);
    };
    auto driverKind = [this]
    {
        std::string out;
        // Reads the same attribute of entry 1 from the driver, to see whether the kind reached it.
        EXPECT_EQ(mDriver->Control(TABLETCTL_PATH, {"get", kMenuPath + "/entry:1/41"}, out), 0);
        return out;
    };
    auto paneKind = [this]
    {
        // Preset to 0xFFFF so that a get which writes nothing cannot pass as kind 0.
        std::uint32_t kind = 0xFFFF;
        SEvent get{kEventGetValue, kPopupKindView, &kind};
        mpList->RowAt(1)->EventHandler(&get);
        return kind;
    };

    changeKind(2);
    // Revert goes to every view and reaches the row, which drops the pending kind. The pane reads
    // 0 again, and the driver never held 2.
    EXPECT_TRUE(Send(kEventRevert, kViewAll, nullptr).empty());
    EXPECT_EQ(paneKind(), 0u);
    EXPECT_EQ(driverKind(), "0");
    EXPECT_EQ(Refresh(), (std::vector<SentUpdate>{{kPopupListView, kUpdateValue}}))
        << "the control still shows the kind that was reverted";

    changeKind(2);
    // Apply, sent the same way, writes the pending kind to the driver.
    EXPECT_TRUE(Send(kEventApply, kViewAll, nullptr).empty());
    EXPECT_EQ(driverKind(), "2");
}

TEST_F(ListViewsOverDriverTest, AMovedEntryIsMovedInTheDriverAndTheListReloadsOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartDriver());
    ASSERT_NO_FATAL_FAILURE(LinkPopupList());
    Refresh();
    // Row 0 goes after row 2, so its new index is 2, and Paste and Undo move up to the front.
    // Unlike a move in the tablet list, this one changes the driver, so one reload follows.
    SListRequest request = SListRequest::Move(mpList->RowAt(0), mpList->RowAt(2), kMoveAfter);
    OSErr16 result = kErrGeneric;
    EXPECT_EQ(Send(kEventMoveChild, kPopupListView, &request, &result),
              (std::vector<SentUpdate>{{kPopupListView, kUpdateValue}}));
    EXPECT_EQ(result, kNoErr);
    EXPECT_EQ(mpList->moves, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(ReadTitles(), (Titles{"Paste", "Undo", "Copy", "Terminal", "More"}));
    std::string out;
    ASSERT_EQ(mDriver->Control(TABLETCTL_PATH, {"get", kMenuPath + "/entry:2/189"}, out), 0);
    // Entry 2 of the driver's menu now holds Copy as well, so the move reached the driver and not
    // only the list.
    EXPECT_EQ(out, "Copy");
}

/// A dialog whose link can be made to fail.
class CTestDialog : public CSuperView
{
public:
    using CSuperView::CSuperView;
    OSErr16 Link(CDataGrouping* grouping, std::uint32_t index) override
    {
        // Any linkResult other than kNoErr is returned without linking, so SetCurrentDialog can be
        // tried with a dialog that fails to open.
        return linkResult != kNoErr ? linkResult : CSuperView::Link(grouping, index);
    }
    OSErr16 linkResult = kNoErr;
};

TEST_F(ListViewsOverDriverTest, TheOutcomeOfARowsDialogReachesTheListAndRefreshesTheTree)
{
    ASSERT_NO_FATAL_FAILURE(StartDriver());
    ASSERT_NO_FATAL_FAILURE(LinkPopupList());
    // The list in a tree, as a page holds it; the top of the tree is where refreshes start.
    CSuperView top(kViewUpper);
    // After release, the fixture's unique_ptr no longer deletes the list. From here on it is
    // reached through list and the tree under top.
    CTestList* list = mpList.release();
    top.RegisterKolvoView(list);
    // The translator starts its refreshes at top, so the updates sent after an outcome come from
    // refreshing the whole tree.
    mpTranslator->SetTopView(&top);
    SEvent first{kEventUpdate, kViewAll, nullptr};
    // This first update loads the rows, so RowAt(0) exists for the dialogs below.
    top.EventHandler(&first);

    for (const std::uint32_t outcome : {kEventApply, kEventRevert})
    {
        SCOPED_TRACE(outcome);
        CTestDialog dialog(2000);
        // The dialog is linked to row 0's grouping and kept as the list's current dialog. Outcomes
        // are addressed to its ID, 2000.
        EXPECT_EQ(list->SetCurrentDialog(&dialog, list->RowAt(0)->LinkedGrouping()), kErrHandled);
        EXPECT_EQ(list->CurrentDialogID(), 2000u);
        EXPECT_EQ(dialog.LinkedGrouping(), list->RowAt(0)->LinkedGrouping());

        // Changed meanwhile in the driver: the refresh after the outcome shows it.
        Ctl({"set", kMenuPath + "/entry:1/189", outcome == kEventApply ? "text:A" : "text:B"});
        list->dialogResults.clear();
        mpTranslator->sent.clear();
        int cookie = 0;
        // The outcome is sent through the translator to the dialog's ID. The list must receive it
        // exactly once, addressed to kViewAll and with the same data pointer. The refresh that
        // follows must send one reload for the change made above.
        EXPECT_EQ(mpTranslator->EventHandler(outcome, 2000, &cookie), kNoErr);
        ASSERT_EQ(list->dialogResults.size(), 1u);
        EXPECT_EQ(list->dialogResults[0].eventID, outcome);
        EXPECT_EQ(list->dialogResults[0].viewID, kViewAll);
        EXPECT_EQ(list->dialogResults[0].eventData, &cookie);
        EXPECT_EQ(mpTranslator->sent, (std::vector<SentUpdate>{{kPopupListView, kUpdateValue}}));

        // The list closes the dialog itself; the outcome of another dialog is not its.
        EXPECT_EQ(list->ClearCurrentDialog(), kNoErr);
        // The dialog is cleared while it still exists; each pass destroys its dialog at the end of
        // the loop body.
        EXPECT_EQ(list->CurrentDialogID(), 0u);
        list->dialogResults.clear();
        EXPECT_EQ(mpTranslator->EventHandler(outcome, 2000, nullptr), kNoErr);
        EXPECT_TRUE(list->dialogResults.empty());
    }

    CTestDialog broken(2050);
    broken.linkResult = kErrGeneric;
    // The link's error comes back unchanged, and no dialog ID is kept.
    EXPECT_EQ(list->SetCurrentDialog(&broken, list->LinkedGrouping()), kErrGeneric);
    EXPECT_EQ(list->CurrentDialogID(), 0u) << "a dialog that did not open is not awaited";
    // top is local to this test, so the translator must no longer point at it when the test ends.
    mpTranslator->SetTopView(nullptr);
}
} // namespace
