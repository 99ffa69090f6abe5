// The pop-up menu page over the real driver: entries of each kind added, moved within a menu and
// into and out of sub-menus, removed, and the dialogs of a new entry cancelled, with the
// driver's menu read back with tabletctl after each step.
#include "model/CDriverObject.h"
#include "pages/CPopupListSuperView.h"
#include "pages/CPopupView.h"
#include "tests/support/CDriverProcess.h"
#include "tests/support/StEnvironmentVariable.h"
#include "tests/views/ViewTestSupport.h"
#include "values/MetaString.h"
#include "views/CUpperView.h"
#include "views/EUpdateEvent.h"
#include "views/SListRequest.h"

#include <algorithm>
#include <optional>
#include <string>

namespace
{
const std::string kMenuPath = "tablet:0/popup:0@kind";
const std::string kFiveButtonsRing = PENVIA_SOURCE_DIR "/driver/profiles/five-buttons-ring.json";

/// The menus of the two profiles this page is built for, as DriverMenu writes them.
const std::string kDefaultMenu = "Copy,Paste,Undo,Terminal,More[Save,Select all]";
const std::string kRingMenu = "Copy,Paste,Files";

class PopupPageOverDriverTest : public ::testing::Test
{
protected:
    // Stop also runs from the destructor, so a test that ends early, or never calls Stop, still
    // disposes the views and stops the driver before the next test starts one.
    ~PopupPageOverDriverTest() override { Stop(); }

    /// Starts the driver (the built-in profile, or the profile file given), builds and links the
    /// view tree and shows the pop-up menu page.
    void Start(const std::string& profile = {})
    {
        // With no arguments the driver starts on its built-in profile; a path is passed as
        // "--profile <path>", so kFiveButtonsRing gives the three-entry ring menu.
        std::vector<std::string> arguments;
        if (!profile.empty())
            arguments = {"--profile", profile};
        mDriver.emplace(TABLETDRIVERD_PATH, mEnvironment.PortDirectory(), arguments);
        ASSERT_TRUE(mDriver->IsServing()) << mDriver->StartLog();
        CObjectFactory::InstallInstance(std::make_unique<CViewTestFactory>());
        // The factory installed just above supplies the translator, so the cast holds only after
        // InstallInstance; the fixture uses it to send events and to read what the views sent.
        mpTranslator = static_cast<CRecordingTranslator*>(CEventTranslator::Instance());
        // The five-button model is not among the pane's own: the user goes on with it.
        mpTranslator->answer = [](EViewID view, std::uint32_t)
        { return view == CUpperView::kViewNoCompatibleTablet ? kErrUseFirstTablet : kNoErr; };
        // The root object must be set as the views' driver object and initialised before the upper
        // view links to it; the page reads the driver's menu through that link.
        mRoot = std::make_unique<CDriverObject>();
        SetDriverObject(mRoot.get());
        ASSERT_EQ(mRoot->Init(CDataKey()), kNoErr);
        mpUpper = CUpperView::Instance();
        ASSERT_NE(mpUpper, nullptr);
        ASSERT_EQ(mpUpper->Link(mRoot.get(), CKolvoView::kLinkSelf), kNoErr);
        // Showing the tab builds the pop-up page; Page() is null until then, and every helper
        // below goes through it.
        ShowTab(CUpperView::kTabPopup);
        ASSERT_NE(Page(), nullptr);
    }
    // Teardown runs opposite to Start: the view tree goes first while the root it links to still
    // exists, then the root, then the driver process.
    void Stop()
    {
        CUpperView::DisposeInstance();
        mRoot.reset();
        SetDriverObject(nullptr);
        mDriver.reset();
    }
    void ShowTab(std::uint32_t tab)
    {
        // Selecting a tab takes a set-value on the tab control followed by a full update; without
        // the update CurrentPage still returns the previous page.
        ASSERT_EQ(Event(kEventSetValue, CUpperView::kViewTabs, &tab), kNoErr);
        ASSERT_EQ(Event(kEventUpdate, kViewAll), kNoErr);
    }

    // The cast yields null when another tab is showing, for example between the two ShowTab calls
    // in PlainKindsAreAddedOnceAndTakeEffectAtOnce.
    CPopupView* Page() const { return dynamic_cast<CPopupView*>(mpUpper->CurrentPage()); }
    CPopupListSuperView* List() const { return Page()->List(); }
    OSErr16 Event(std::uint32_t eventID, EViewID viewID, void* data = nullptr)
    {
        return mpTranslator->EventHandler(eventID, viewID, data);
    }
    OSErr16 Refresh() { return Event(kEventUpdate, kViewAll); }
    std::string Control(const std::vector<std::string>& args)
    {
        std::string out;
        // Any non-zero exit status of tabletctl is reported with its output, but the text is still
        // returned so the test can go on comparing.
        EXPECT_EQ(mDriver->Control(TABLETCTL_PATH, args, out), 0) << out;
        return out;
    }
    OSErr16 SetText(EViewID view, const char* text)
    {
        // Text fields take meta strings; the zero-filled buffer is converted in place from the C
        // string before it is sent.
        SMetaChar meta[kMetaStringLength] = {};
        CharStringIntoMetaString(text, meta);
        return Event(kEventSetValue, view, meta);
    }
    OSErr16 SetFlatText(EViewID view, const std::string& text)
    {
        char flat[kListTextSize] = {};
        // At most kListTextSize - 1 characters are copied, so the buffer always keeps a
        // terminating zero and longer text is cut short.
        text.copy(flat, sizeof flat - 1);
        return Event(kEventSetValue, view, flat);
    }

    /// The driver's menu at path, read with tabletctl: titles in order (an entry without a title
    /// as #kind), a sub-menu's entries in brackets after its title.
    std::string DriverMenu(const std::string& path = kMenuPath)
    {
        // The first get yields the entry count; std::stoi throws if tabletctl prints something
        // that is not a number, which fails the test.
        const int count = std::stoi(Control({"get", path + "/146"}));
        std::string menu;
        for (int i = 0; i < count; ++i)
        {
            const std::string entry = path + "/entry:" + std::to_string(i);
            // Each level of nesting adds one slash: a top-level entry
            // "tablet:0/popup:0@kind/entry:0" has 2, so 2 + 2 = 4 passes, while an entry seven
            // levels down has 8 and 8 + 2 = 10 exceeds 9, so it shows as "?" and is not read.
            if (std::count(entry.begin(), entry.end(), '/') + 2 > 9)
            {
                // No path reaches this entry's items.
                menu += (i == 0 ? "" : ",") + std::string("?");
                continue;
            }
            const std::string kind = Control({"get", entry + "/41"});
            std::string title = Control({"get", entry + "/189"});
            if (title.empty())
                title = "#" + kind;
            menu += (i == 0 ? "" : ",") + title;
            // Only entries whose kind reads "7" are recursed into, each adding its children in
            // brackets, for example "More[Save,Select all]".
            if (kind == "7")
                menu += "[" + DriverMenu(entry) + "]";
        }
        return menu;
    }

    /// The menu as the list hands it to the outline, in DriverMenu's form.
    std::string PaneMenu(const void* parent = nullptr)
    {
        // With a null parent the request addresses the top level; the child count comes back in
        // word2.
        SListRequest count = SListRequest::ChildCount(parent);
        EXPECT_EQ(Event(kEventGetChildCount, CPopupView::kViewList, &count), kNoErr);
        std::string menu;
        for (std::uint32_t i = 0; i < count.word2; ++i)
        {
            const void* row = Row(parent, i);
            // The starting value is not 7, so a row whose kind is never written neither recurses
            // nor reads as a sub-menu.
            std::uint32_t kind = 10;
            SListRequest getKind = SListRequest::ChildData(row, kSubdataKind, &kind);
            EXPECT_EQ(Event(kEventGetValue, CPopupView::kViewList, &getKind), kNoErr);
            std::string title = Title(row);
            if (title.empty())
                title = "#" + std::to_string(kind);
            menu += (i == 0 ? "" : ",") + title;
            if (kind == 7)
                menu += "[" + PaneMenu(row) + "]";
        }
        return menu;
    }
    const void* Row(const void* parent, std::uint32_t index)
    {
        SListRequest child = SListRequest::Child(parent, index);
        EXPECT_EQ(Event(kEventGetChild, CPopupView::kViewList, &child), kNoErr);
        // The list hands back the row handle in word3; Pointer turns that word back into the
        // opaque row pointer used by later requests.
        return SListRequest::Pointer(child.word3);
    }
    std::string Title(const void* row)
    {
        SMetaChar meta[kMetaStringLength] = {};
        SListRequest get = SListRequest::ChildData(row, kSubdataTitle, meta);
        EXPECT_EQ(Event(kEventGetValue, CPopupView::kViewList, &get), kNoErr);
        char text[kListTextSize] = {};
        MetaStringIntoCharString(meta, text);
        return text;
    }
    /// The row with that title, at any depth; none if there is none.
    const void* Find(const std::string& title, const void* parent = nullptr)
    {
        // The search is depth-first: a row is checked before its children, so with duplicate
        // titles the first in that order wins; unlike PaneMenu, the result of the count request is
        // not checked here.
        SListRequest count = SListRequest::ChildCount(parent);
        Event(kEventGetChildCount, CPopupView::kViewList, &count);
        for (std::uint32_t i = 0; i < count.word2; ++i)
        {
            const void* row = Row(parent, i);
            if (Title(row) == title)
                return row;
            if (const void* below = Find(title, row))
                return below;
        }
        return nullptr;
    }
    OSErr16 Move(const std::string& row, const std::string& target, EMoveChildPosition position)
    {
        // Both rows are looked up before the move, because moving can change which rows sit where.
        const void* moved = Find(row);
        const void* beside = Find(target);
        EXPECT_NE(moved, nullptr) << row;
        EXPECT_NE(beside, nullptr) << target;
        // Straight to the list: the page passes on "handled" only, and the result is looked at.
        SListRequest move = SListRequest::Move(moved, beside, position);
        SEvent event{kEventMoveChild, CPopupView::kViewList, &move};
        return List()->EventHandler(&event);
    }
    OSErr16 Remove(const std::string& title)
    {
        // The destroy request carries the row pointer itself as its data, so the const from Find
        // has to be removed.
        void* row = const_cast<void*>(Find(title));
        EXPECT_NE(row, nullptr) << title;
        SEvent event{kEventDestroyChild, CPopupView::kViewList, row};
        return List()->EventHandler(&event);
    }
    OSErr16 Add(EViewID choice)
    {
        // The add buttons take the chosen EViewID as a signed 32-bit value.
        std::int32_t value = static_cast<std::int32_t>(choice);
        return Event(kEventSetValue, CPopupView::kViewAdd, &value);
    }
    VisibilityState RemoveButton() const
    {
        // Reads how the page currently shows its Remove button: kVisibilityShown while there are
        // entries, kVisibilityDisabled once the menu is empty.
        return Page()->GetRegisteredView(CPopupView::kViewRemove)->Visibility();
    }

    StDriverTestEnvironment mEnvironment;
    // Set for the fixture's lifetime, so the driver started in Start sees it.
    StEnvironmentVariable mBundlePath{"PENVIA_BUNDLE_PATH", PENVIA_BINARY_DIR};
    std::optional<CDriverProcess> mDriver;
    CRecordingTranslator* mpTranslator = nullptr;
    std::unique_ptr<CDriverObject> mRoot;
    CUpperView* mpUpper = nullptr;
};

/// One step on the page and the menu the driver holds after it.
struct SMenuStepCase
{
    const char* name;
    std::string profile; ///< empty: the built-in profile
    // For removal cases only row is used; target stays empty and position is ignored.
    std::string row;
    std::string target;
    EMoveChildPosition position;
    // The status the move or removal is expected to return; refused cases pair it with an
    // unchanged menu.
    OSErr16 result;
    std::string expected;
};

TEST_F(PopupPageOverDriverTest, TheDriversMenusShowAsTheyAre)
{
    // Both readings must agree with the same constant: the driver's own menu and the list's rows,
    // with sub-menus nested in brackets.
    Start();
    EXPECT_EQ(DriverMenu(), kDefaultMenu);
    EXPECT_EQ(PaneMenu(), kDefaultMenu);
    EXPECT_EQ(RemoveButton(), kVisibilityShown);
    // Stop comes before the second Start so the next driver and view tree start fresh on the other
    // profile.
    Stop();
    Start(kFiveButtonsRing);
    EXPECT_EQ(DriverMenu(), kRingMenu);
    EXPECT_EQ(PaneMenu(), kRingMenu);
}

TEST_F(PopupPageOverDriverTest, MovesReorderTheDriversMenuWithinAndAcrossSubMenus)
{
    const SMenuStepCase cases[] = {
        {"first to last", "", "Copy", "More", kMoveAfter, kNoErr,
         "Paste,Undo,Terminal,More[Save,Select all],Copy"},
        {"last to first", "", "More", "Copy", kMoveBefore, kNoErr,
         "More[Save,Select all],Copy,Paste,Undo,Terminal"},
        {"one down", "", "Paste", "Undo", kMoveAfter, kNoErr,
         "Copy,Undo,Paste,Terminal,More[Save,Select all]"},
        {"into a sub-menu, at its top", "", "Copy", "Save", kMoveBefore, kNoErr,
         "Paste,Undo,Terminal,More[Copy,Save,Select all]"},
        {"into a sub-menu, at its end", "", "Terminal", "Select all", kMoveAfter, kNoErr,
         "Copy,Paste,Undo,More[Save,Select all,Terminal]"},
        {"dropped on a sub-menu", "", "Undo", "More", kMoveInside, kNoErr,
         "Copy,Paste,Terminal,More[Save,Select all,Undo]"},
        {"out of a sub-menu, to the top", "", "Select all", "Copy", kMoveBefore, kNoErr,
         "Select all,Copy,Paste,Undo,Terminal,More[Save]"},
        {"out of a sub-menu, after it", "", "Save", "More", kMoveAfter, kNoErr,
         "Copy,Paste,Undo,Terminal,More[Select all],Save"},
        {"a sub-menu into itself is refused", "", "More", "Save", kMoveBefore, kErrNotSupported,
         kDefaultMenu},
        {"a sub-menu dropped on itself stays", "", "More", "More", kMoveInside, kErrHandled,
         kDefaultMenu},
        {"dropped on an entry that is no sub-menu is refused", "", "Copy", "Paste", kMoveInside,
         kErrNotSupported, kDefaultMenu},
        {"five buttons: first to last", kFiveButtonsRing, "Copy", "Files", kMoveAfter, kNoErr,
         "Paste,Files,Copy"},
        {"five buttons: last to first", kFiveButtonsRing, "Files", "Copy", kMoveBefore, kNoErr,
         "Files,Copy,Paste"},
    };
    // Each case restarts the driver, so every move starts from the profile's own menu rather than
    // from the previous case's result.
    for (const SMenuStepCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        Start(row.profile);
        EXPECT_EQ(Move(row.row, row.target, row.position), row.result);
        // The driver is checked before the refresh, so the move has already reached it; the pane
        // is compared only after Refresh, once the list has re-read the menu.
        EXPECT_EQ(DriverMenu(), row.expected);
        ASSERT_EQ(Refresh(), kNoErr);
        EXPECT_EQ(PaneMenu(), row.expected);
        Stop();
    }
}

TEST_F(PopupPageOverDriverTest, MovedEntriesKeepTheirKeystrokeApplicationAndSubMenu)
{
    Start();
    // The sub-menu with its two entries goes into nothing deeper than the top; Terminal into it.
    ASSERT_EQ(Move("Terminal", "Save", kMoveAfter), kNoErr);
    // After the first move the top level is Copy,Paste,Undo,More, and dropping Paste inside More
    // appends it as More's last entry.
    ASSERT_EQ(Move("Paste", "More", kMoveInside), kNoErr);
    EXPECT_EQ(DriverMenu(), "Copy,Undo,More[Save,Terminal,Select all,Paste]");
    // Removing Terminal and Paste from the top level leaves More at index 2, and inside it
    // Terminal sits at index 1 and Paste at index 3.
    const std::string more = kMenuPath + "/entry:2";
    EXPECT_EQ(Control({"get", more + "/entry:1/41"}), "5");
    EXPECT_EQ(Control({"get", more + "/entry:1/240"}), "/usr/bin/x-terminal-emulator");
    EXPECT_EQ(Control({"get", more + "/entry:3/238"}), "ctrl+v");
    // Out again, with everything it holds.
    ASSERT_EQ(Move("Terminal", "Copy", kMoveBefore), kNoErr);
    EXPECT_EQ(DriverMenu(), "Terminal,Copy,Undo,More[Save,Select all,Paste]");
    // Back at the top, Terminal is entry 0 and still carries its application path.
    EXPECT_EQ(Control({"get", kMenuPath + "/entry:0/240"}), "/usr/bin/x-terminal-emulator");
}

TEST_F(PopupPageOverDriverTest, RemovingTakesTheEntryOutOfTheDriversMenu)
{
    const SMenuStepCase cases[] = {
        {"the first", "", "Copy", "", kMoveAfter, kNoErr,
         "Paste,Undo,Terminal,More[Save,Select all]"},
        {"one in the middle", "", "Undo", "", kMoveAfter, kNoErr,
         "Copy,Paste,Terminal,More[Save,Select all]"},
        {"a sub-menu with its entries", "", "More", "", kMoveAfter, kNoErr,
         "Copy,Paste,Undo,Terminal"},
        {"an entry of a sub-menu", "", "Save", "", kMoveAfter, kNoErr,
         "Copy,Paste,Undo,Terminal,More[Select all]"},
        {"five buttons: the last", kFiveButtonsRing, "Files", "", kMoveAfter, kNoErr,
         "Copy,Paste"},
    };
    for (const SMenuStepCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        Start(row.profile);
        EXPECT_EQ(Remove(row.row), row.result);
        EXPECT_EQ(DriverMenu(), row.expected);
        EXPECT_EQ(PaneMenu(), row.expected);
        Stop();
    }
}

TEST_F(PopupPageOverDriverTest, RemovingTheLastEntryDisablesTheRemoveButton)
{
    Start(kFiveButtonsRing);
    // Removal goes in an order other than the menu's, and each removal is followed by a refresh so
    // the page re-reads the driver's menu.
    for (const char* title : {"Paste", "Files", "Copy"})
    {
        ASSERT_EQ(Remove(title), kNoErr);
        ASSERT_EQ(Refresh(), kNoErr);
    }
    EXPECT_EQ(DriverMenu(), "");
    EXPECT_EQ(RemoveButton(), kVisibilityDisabled);
    // The Remove button asks the outline to remove the selected row.
    mpTranslator->sent.clear();
    EXPECT_EQ(Event(kEventSetValue, CPopupView::kViewRemove), kNoErr);
    EXPECT_NE(std::find(mpTranslator->sent.begin(), mpTranslator->sent.end(),
                        SentUpdate{CPopupView::kViewList, kUpdateRemoveSelected}),
              mpTranslator->sent.end());
}

TEST_F(PopupPageOverDriverTest, AddingAKeystrokeEntryAsksForTheKeystrokeThenItsName)
{
    Start();
    ASSERT_EQ(Add(CPopupListSuperView::kAddKeystroke), kNoErr);
    EXPECT_EQ(mpUpper->EventTargetCount(), 1u) << "the keystroke dialog is open";
    // Adding a keystroke entry opens dialog 2000, whose field 2001 takes the keystroke; applying
    // it moves on to dialog 2050, whose field 2051 takes the name.
    EXPECT_EQ(List()->CurrentDialogID(), 2000u);
    ASSERT_EQ(SetText(2001, "q"), kNoErr);
    ASSERT_EQ(Event(kEventApply, 2000), kNoErr);
    EXPECT_EQ(List()->CurrentDialogID(), 2050u) << "the name dialog follows";
    ASSERT_EQ(SetText(2051, "Quit"), kNoErr);
    ASSERT_EQ(Event(kEventApply, 2050), kNoErr);
    EXPECT_EQ(mpUpper->EventTargetCount(), 0u);
    EXPECT_EQ(DriverMenu(), kDefaultMenu + ",Quit");
    // The default menu has five top-level entries, so the new one lands at index 5 with kind "0"
    // and the keystroke as it was typed.
    EXPECT_EQ(Control({"get", kMenuPath + "/entry:5/41"}), "0");
    EXPECT_EQ(Control({"get", kMenuPath + "/entry:5/238"}), "q");
    EXPECT_EQ(PaneMenu(), kDefaultMenu + ",Quit");
    // A second keystroke entry is welcome.
    ASSERT_EQ(Add(CPopupListSuperView::kAddKeystroke), kNoErr);
    ASSERT_EQ(SetText(2001, "w"), kNoErr);
    ASSERT_EQ(Event(kEventApply, 2000), kNoErr);
    ASSERT_EQ(SetText(2051, "Close"), kNoErr);
    ASSERT_EQ(Event(kEventApply, 2050), kNoErr);
    EXPECT_EQ(DriverMenu(), kDefaultMenu + ",Quit,Close");
}

/// A new entry whose dialogs end in a Cancel.
struct SCancelCase
{
    const char* name;
    EViewID choice;
    std::vector<std::pair<EViewID, std::uint32_t>> closes; ///< dialog and OK (6) or Cancel (2)
    std::string expected;
};

TEST_F(PopupPageOverDriverTest, ACancelledNewEntryLeavesTheMenuAsItWas)
{
    const SCancelCase cases[] = {
        {"keystroke dialog cancelled", CPopupListSuperView::kAddKeystroke,
         {{2000, kEventRevert}}, kDefaultMenu},
        {"name dialog cancelled", CPopupListSuperView::kAddKeystroke,
         {{2000, kEventApply}, {2050, kEventRevert}}, kDefaultMenu},
        {"run-application dialog cancelled", CPopupListSuperView::kAddApplication,
         {{2200, kEventRevert}}, kDefaultMenu},
    };
    for (const SCancelCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        Start();
        ASSERT_EQ(Add(row.choice), kNoErr);
        // The entry exists in the driver as soon as Add returns, taking the top-level count from 5
        // to 6 before any dialog is closed.
        EXPECT_EQ(Control({"get", kMenuPath + "/146"}), "6") << "the driver made the entry";
        // The same text is set in every case, including the run-application case, whose dialog is
        // 2200.
        ASSERT_EQ(SetText(2001, "q"), kNoErr);
        // Each pair closes one dialog in order with kEventApply or kEventRevert; the last close in
        // every case is a revert.
        for (const auto& [dialog, close] : row.closes)
            ASSERT_EQ(Event(close, dialog), kNoErr);
        EXPECT_EQ(mpUpper->EventTargetCount(), 0u);
        ASSERT_EQ(Refresh(), kNoErr);
        EXPECT_EQ(DriverMenu(), row.expected);
        // Cancelling removes the entry the driver had already made, so the count is back to 5.
        EXPECT_EQ(Control({"get", kMenuPath + "/146"}), "5") << "deleted in the driver";
        EXPECT_EQ(PaneMenu(), row.expected);
        Stop();
    }
}

TEST_F(PopupPageOverDriverTest, AnApplicationEntryTakesTheApplicationAndItsName)
{
    Start(kFiveButtonsRing);
    ASSERT_EQ(Add(CPopupListSuperView::kAddApplication), kNoErr);
    EXPECT_EQ(List()->CurrentDialogID(), 2200u);
    // The application path goes in as plain characters, while the name field takes a meta string.
    ASSERT_EQ(SetFlatText(2201, "/usr/bin/gimp"), kNoErr);
    ASSERT_EQ(SetText(2202, "Paint"), kNoErr);
    ASSERT_EQ(Event(kEventApply, 2200), kNoErr);
    EXPECT_EQ(DriverMenu(), kRingMenu + ",Paint");
    // The ring menu has three entries, so the new one is entry 3, kind "5" with the path it was
    // given.
    EXPECT_EQ(Control({"get", kMenuPath + "/entry:3/41"}), "5");
    EXPECT_EQ(Control({"get", kMenuPath + "/entry:3/240"}), "/usr/bin/gimp");
}

TEST_F(PopupPageOverDriverTest, PlainKindsAreAddedOnceAndTakeEffectAtOnce)
{
    Start(kFiveButtonsRing);
    const EViewID choices[] = {CPopupListSuperView::kAddKind2, CPopupListSuperView::kAddKind3,
                               CPopupListSuperView::kAddKind8, CPopupListSuperView::kAddKind9};
    for (const EViewID choice : choices)
        ASSERT_EQ(Add(choice), kNoErr);
    EXPECT_EQ(mpUpper->EventTargetCount(), 0u) << "no dialog for these kinds";
    // These four kinds open no dialog and have no title, so each shows as "#" followed by its
    // kind.
    EXPECT_EQ(DriverMenu(), kRingMenu + ",#2,#3,#8,#9");
    // A second entry of kind 8 adds nothing.
    ASSERT_EQ(Add(CPopupListSuperView::kAddKind8), kNoErr);
    EXPECT_EQ(DriverMenu(), kRingMenu + ",#2,#3,#8,#9");
    EXPECT_EQ(PaneMenu(), kRingMenu + ",#2,#3,#8,#9");
    // Another value of the adding buttons adds nothing; they always read their title.
    std::int32_t other = 1522;
    // 1522 is a value none of the add choices uses, so nothing is added.
    ASSERT_EQ(Event(kEventSetValue, CPopupView::kViewAddOther, &other), kNoErr);
    std::int32_t shown = 0;
    ASSERT_EQ(Event(kEventGetValue, CPopupView::kViewAddOther, &shown), kNoErr);
    EXPECT_EQ(shown, CPopupView::kAddTitle);
    // Seven entries: the ring's three plus the four added once each.
    EXPECT_EQ(Control({"get", kMenuPath + "/146"}), "7");

    // Showing the page again keeps them all.
    ShowTab(CUpperView::kTabPen);
    ShowTab(CUpperView::kTabPopup);
    EXPECT_EQ(DriverMenu(), kRingMenu + ",#2,#3,#8,#9");
}

TEST_F(PopupPageOverDriverTest, DefaultRestoresTheDriversMenu)
{
    Start();
    // Removing More and moving Copy to the end changes both the length and the order, so the reset
    // has to undo both.
    ASSERT_EQ(Remove("More"), kNoErr);
    ASSERT_EQ(Move("Copy", "Terminal", kMoveAfter), kNoErr);
    EXPECT_EQ(DriverMenu(), "Paste,Undo,Terminal,Copy");
    std::int32_t all = 1;
    // The reset with its flag at 1 is followed by an apply and a refresh before the default menu
    // is expected back, from the driver and in the pane.
    ASSERT_EQ(Event(kEventReset, kViewAll, &all), kNoErr);
    ASSERT_EQ(Event(kEventApply, kViewAll), kNoErr);
    ASSERT_EQ(Refresh(), kNoErr);
    EXPECT_EQ(DriverMenu(), kDefaultMenu);
    EXPECT_EQ(PaneMenu(), kDefaultMenu);
}

TEST_F(PopupPageOverDriverTest, SubMenusAsDeepAsTheDriversPathsReachShowWithoutFailing)
{
    Start();
    // Sub-menus inside "More" for as long as a path reaches an entry's items; the driver makes
    // no entry deeper still, since no path to its items would fit.
    std::string path = kMenuPath + "/entry:4";
    const auto segments = [](const std::string& text)
    { return static_cast<int>(std::count(text.begin(), text.end(), '/')) + 1; };
    int levels = 0;
    // Starting at "…/entry:4" (3 segments), the loop runs while segments + 2 ≤ 9, that is for 3,
    // 4, 5, 6 and 7 segments, so five levels L0 to L4 are made and the final path has 8 segments.
    for (; segments(path) + 2 <= 9; ++levels)
    {
        // tabletctl prints the index of the new entry, which becomes the next path segment; that
        // entry is then made a sub-menu with kind 7 and given the title L<level>.
        path += "/entry:" + Control({"create", path + "/159"});
        Control({"set", path + "/41", "7"});
        Control({"set", path + "/189", "L" + std::to_string(levels)});
    }
    std::string out;
    // One level further the create must fail; tabletctl is called directly because the Control
    // helper expects exit status 0.
    EXPECT_EQ(mDriver->Control(TABLETCTL_PATH, {"create", path + "/159"}, out), 1) << out;
    ASSERT_GE(levels, 5);
    ASSERT_EQ(Refresh(), kNoErr);
    const std::string menu = PaneMenu();
    // rfind with position 0 only tests that the menu starts with this text, so everything deeper
    // than L1 is left unchecked.
    EXPECT_EQ(menu.rfind("Copy,Paste,Undo,Terminal,More[Save,Select all,L0[L1[", 0), 0u) << menu;
    // An entry goes into a sub-menu only where a path still reaches its items.
    EXPECT_EQ(Move("Copy", "L" + std::to_string(levels - 1), kMoveInside), kErrNotSupported);
    EXPECT_EQ(Move("Copy", "L" + std::to_string(levels - 2), kMoveInside), kNoErr);
    EXPECT_EQ(Find("Copy") != nullptr, true);
    // Copy has left the top level, so the driver's menu now starts at Paste and has Copy somewhere
    // under L0.
    EXPECT_EQ(DriverMenu().rfind("Paste,Undo,Terminal,More[Save,Select all,L0[", 0), 0u);
}

TEST_F(PopupPageOverDriverTest, DoubleClickOpensTheDialogOfTheEntrysKind)
{
    Start();
    const struct
    {
        const char* title;
        EViewID dialog;
    } cases[] = {{"Copy", 2000}, {"Save", 2000}, {"Terminal", 2200}, {"More", 0}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.title);
        // A set-value on the list whose request names a row in word3 opens that row's editor; the
        // subdata and data are left at zero and null.
        SListRequest edit = SListRequest::ChildData(nullptr, EItemSubdata{0}, nullptr);
        edit.word3 = SListRequest::Word(Find(row.title));
        ASSERT_EQ(Event(kEventSetValue, CPopupView::kViewList, &edit), kNoErr);
        EXPECT_EQ(List()->CurrentDialogID(), row.dialog);
        if (row.dialog != 0)
        {
            // Each opened dialog is reverted so no event target is left open for the next row.
            ASSERT_EQ(Event(kEventRevert, row.dialog), kNoErr);
        }
        EXPECT_EQ(mpUpper->EventTargetCount(), 0u);
    }
    // Editing an entry of a sub-menu changes that entry.
    SListRequest edit = SListRequest::ChildData(nullptr, EItemSubdata{0}, nullptr);
    edit.word3 = SListRequest::Word(Find("Save"));
    ASSERT_EQ(Event(kEventSetValue, CPopupView::kViewList, &edit), kNoErr);
    ASSERT_EQ(SetText(2001, "k"), kNoErr);
    ASSERT_EQ(Event(kEventApply, 2000), kNoErr);
    ASSERT_EQ(SetText(2051, "Keep"), kNoErr);
    ASSERT_EQ(Event(kEventApply, 2050), kNoErr);
    EXPECT_EQ(DriverMenu(), "Copy,Paste,Undo,Terminal,More[Keep,Select all]");
    // Save is More's first entry and More is the fifth top-level entry, hence the path
    // entry:4/entry:0, which now holds the new keystroke.
    EXPECT_EQ(Control({"get", kMenuPath + "/entry:4/entry:0/238"}), "k");
}
} // namespace
