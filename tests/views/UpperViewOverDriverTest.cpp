// The upper view over the real driver: the tablet it chooses, the tabs it shows and the page it
// links for each kind of tablet, exactly as a recording translator sees the updates; tab
// selection; and dialogs that take every event while open and put live values back on Cancel.
#include "model/CDriverObject.h"
#include "model/CPuck.h"
#include "model/CStylus.h"
#include "model/CTabletObject.h"
#include "pages/CSwitchMenuView.h"
#include "tests/support/CDriverProcess.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/StEnvironmentVariable.h"
#include "tests/views/ViewTestSupport.h"
#include "views/CItemView.h"
#include "views/CUpperView.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>

namespace
{
using Updates = std::vector<SentUpdate>;

// Joins the source tree's profile directory and the name with a .json suffix, so "model-95"
// becomes <PENVIA_SOURCE_DIR>/driver/profiles/model-95.json; StartShipped calls it only for a
// non-empty name.
std::string ShippedProfile(const std::string& name)
{
    return std::string(PENVIA_SOURCE_DIR) + "/driver/profiles/" + name + ".json";
}

/// A profile of one tablet of that model with a pen, and with a mouse if asked.
std::string OneTabletProfile(std::uint16_t model, bool mouse, bool screenTablet)
{
    // The pen always carries serial 1001, two switches and an eraser; the mouse entry is appended
    // with a leading comma so the tools array stays valid JSON with or without it.
    std::string tools = R"({"type": 2, "serial": 1001, "switches": 2, "eraser": true})";
    if (mouse)
        tools += R"(, {"type": 3, "serial": 1002, "buttons": 3})";
    // For model 60 with a mouse and no screen this yields {"name": "model-60", "tablets":
    // [{"model": 60, "screenTablet": false, "tools": [pen, mouse]}]}, a single-tablet profile
    // whose name is derived from the model.
    return R"({"name": "model-)" + std::to_string(model) + R"(", "tablets": [{"model": )" +
           std::to_string(model) + R"(, "screenTablet": )" + (screenTablet ? "true" : "false") +
           R"(, "tools": [)" + tools + "]}]}";
}

// Each test starts a real driver process, installs the view-test factory so the event translator
// records every update, builds a CDriverObject root over the driver and fetches the upper view
// singleton; looping tests repeat this per row after tearing down the upper view, the root and the
// driver.
class UpperViewOverDriverTest : public ::testing::Test
{
protected:
    // The upper view is disposed first while the root it was linked to still exists, then the
    // root, and finally the global driver object pointer is cleared so it no longer names the
    // freed root.
    ~UpperViewOverDriverTest() override
    {
        CUpperView::DisposeInstance();
        mRoot.reset();
        SetDriverObject(nullptr);
    }

    /// Starts the driver with a shipped profile (or the built-in default for an empty name) and
    /// the driver root over it, and makes the upper view.
    void StartShipped(const std::string& profile)
    {
        // An empty name passes no arguments, leaving the driver on its built-in default profile;
        // any other name is passed as --profile with the shipped file's path.
        Start(profile.empty() ? std::vector<std::string>{}
                              : std::vector<std::string>{"--profile", ShippedProfile(profile)});
    }
    // Every call writes to the same profile.json in the temp folder, so a later row's text
    // replaces the earlier one before its driver starts.
    void StartWithText(const std::string& profileText)
    {
        const std::string path = mFolder.File("profile.json");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before Start lets the driver read the file.
        std::ofstream(path) << profileText;
        Start({"--profile", path});
    }
    // The order matters: the driver must be serving before the root's Init talks to it, and the
    // factory must be installed before the translator is first fetched so the instance really is a
    // CRecordingTranslator, which the static_cast assumes.
    void Start(const std::vector<std::string>& arguments)
    {
        mDriver.emplace(TABLETDRIVERD_PATH, mEnvironment.PortDirectory(), arguments);
        // On failure the driver's start log is printed alongside the assertion message.
        ASSERT_TRUE(mDriver->IsServing()) << mDriver->StartLog();
        CObjectFactory::InstallInstance(std::make_unique<CViewTestFactory>());
        mpTranslator = static_cast<CRecordingTranslator*>(CEventTranslator::Instance());
        mRoot = std::make_unique<CDriverObject>();
        SetDriverObject(mRoot.get());
        ASSERT_EQ(mRoot->Init(CDataKey()), kNoErr);
        mpUpper = CUpperView::Instance();
        ASSERT_NE(mpUpper, nullptr);
        // Events passed to the translator reach the upper view only because it is the translator's
        // top view.
        ASSERT_EQ(mpTranslator->TopView(), mpUpper);
        // Discards the updates sent while the views were built, so a test's first TakeSent returns
        // only what its own Link sent.
        TakeSent();
    }
    // Swapping leaves the translator's list empty, so each call returns exactly the updates
    // recorded since the previous call.
    Updates TakeSent()
    {
        Updates sent;
        sent.swap(mpTranslator->sent);
        return sent;
    }
    // Runs the control tool with the driver; a nonzero exit fails the expectation, yet the output
    // is still returned, e.g. Control({"get", "223"}) returns the setting's text.
    std::string Control(const std::vector<std::string>& args)
    {
        std::string out;
        EXPECT_EQ(mDriver->Control(TABLETCTL_PATH, args, out), 0) << out;
        return out;
    }
    // Goes through the translator as the window layer would: kErrHandled is reported as kNoErr,
    // and with no top view the result is kErrNoTarget.
    OSErr16 Event(std::uint32_t eventID, EViewID viewID, void* data = nullptr)
    {
        return mpTranslator->EventHandler(eventID, viewID, data);
    }

    StDriverTestEnvironment mEnvironment;
    /// The pane's version comes from the bundle of the build tree.
    StEnvironmentVariable mBundlePath{"PENVIA_BUNDLE_PATH", PENVIA_BINARY_DIR};
    CTempFolder mFolder;
    // Optional so a looping test can reset it and Start can emplace a fresh process for the next
    // row.
    std::optional<CDriverProcess> mDriver;
    // Not owned; the translator singleton made by the installed factory.
    CRecordingTranslator* mpTranslator = nullptr;
    std::unique_ptr<CDriverObject> mRoot;
    // Not owned; CUpperView::DisposeInstance destroys it.
    CUpperView* mpUpper = nullptr;
};

/// The pen page's views, and those that model 228 takes away.
constexpr std::uint32_t kPenPageViewCount = 14;
// Model 228 removes these five views from the pen page, so its expected count is 14 - 5 = 9 while
// every other model keeps all 14.
const EViewID kPenViewsOfModel228[] = {1202, 1203, 1224, 1223, 1228};

struct STabCase
{
    const char* name;
    std::uint16_t model;
    bool mouse;
    bool screenTablet;
    Updates expected;
    // 1151 maps to page 1200 and any other value to 1300.
    std::uint32_t currentTab; ///< whose page is linked afterwards
};

// Each row starts a fresh driver with a single-tablet profile and checks the exact ordered updates
// of one Link, the chosen page, the page grouping's type and the pen page's registrations; the
// model 228 row first sees updates for the five removed views and later one for 1211.
TEST_F(UpperViewOverDriverTest, TabsAndFirstPagePerModel)
{
    // Updates: the notice windows, the pop-up tab, the tablet tabs, the tools found, the page
    // chosen, the calibration tab, the page linked.
    const STabCase cases[] = {
        {"model 60 pen and mouse",
         60,
         true,
         false,
         {{1168, 1},
          {1155, 1},
          {1162, 1},
          {1151, 2},
          {1153, 2},
          {1151, 0},
          {1161, 1},
          {1205, 2},
          {1151, 0}},
         1151},
        {"model 85",
         85,
         true,
         false,
         {{1168, 2},
          {1155, 2},
          {1162, 1},
          {1151, 2},
          {1153, 2},
          {1151, 0},
          {1161, 1},
          {1205, 2},
          {1151, 0}},
         1151},
        {"model 95",
         95,
         false,
         false,
         {{1168, 1},
          {1155, 1},
          {1162, 2},
          {1151, 2},
          {1153, 1},
          {1151, 0},
          {1161, 1},
          {1205, 2},
          {1151, 0}},
         1151},
        {"model 220 keeps the pen views",
         220,
         false,
         true,
         {{1168, 1},
          {1155, 1},
          {1162, 1},
          {1151, 2},
          {1153, 1},
          {1151, 0},
          {1161, 2},
          {1205, 1},
          {1151, 0}},
         1151},
        {"model 228 takes the pen views away",
         228,
         false,
         true,
         {{1202, 1},
          {1203, 1},
          {1224, 1},
          {1223, 1},
          {1228, 1},
          {1168, 1},
          {1155, 1},
          {1162, 1},
          {1151, 2},
          {1153, 1},
          {1151, 0},
          {1161, 2},
          {1205, 1},
          {1211, 1},
          {1151, 0}},
         1151},
        {"model 270",
         270,
         true,
         false,
         {{1168, 2},
          {1155, 2},
          {1162, 1},
          {1151, 2},
          {1153, 2},
          {1151, 0},
          {1161, 1},
          {1205, 2},
          {1151, 0}},
         1151},
    };
    for (const STabCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        StartWithText(OneTabletProfile(row.model, row.mouse, row.screenTablet));
        // The pen page pointer stays valid through Link because the upper view owns it until
        // DisposeInstance at the end of the row.
        auto* penPage = mpUpper->OwnedView(1200);
        EXPECT_EQ(mpUpper->Link(mRoot.get(), CKolvoView::kLinkSelf), kNoErr);
        EXPECT_EQ(TakeSent(), row.expected);
        // Every row names 1151, so each one expects the pen page 1200 to be current.
        EXPECT_EQ(mpUpper->CurrentPage(), mpUpper->OwnedView(row.currentTab == 1151 ? 1200 : 1300));
        // Every profile from OneTabletProfile has a pen, so the page grouping is a CStylus in each
        // row, with or without a mouse.
        EXPECT_NE(dynamic_cast<CStylus*>(mpUpper->PageGrouping()), nullptr);
        EXPECT_EQ(penPage->GetRegisteredViewCount(),
                  kPenPageViewCount - (row.model == 228 ? std::size(kPenViewsOfModel228) : 0u));
        // Each of the five IDs must be absent exactly when the model is 228 and registered for all
        // other models.
        for (const EViewID view : kPenViewsOfModel228)
            EXPECT_EQ(penPage->GetRegisteredView(view) == nullptr, row.model == 228) << view;
        CUpperView::DisposeInstance();
        mRoot.reset();
        // Resetting the driver process lets the next row's StartWithText emplace a new one.
        mDriver.reset();
    }
}

// An empty profile name means the driver's built-in default; every row expects tablet 0, and the
// first page follows the tools: 1200 for the pen, 1300 for the mouse-only profile and 1600 for the
// screen tablet.
TEST_F(UpperViewOverDriverTest, ShippedProfilesChooseTheirTabletAndFirstPage)
{
    struct SCase
    {
        const char* profile;
        Updates expected;
        std::int32_t tablet;
        EViewID page;
    } cases[] = {
        {"",
         {{1168, 2},
          {1155, 2},
          {1162, 1},
          {1151, 2},
          {1153, 2},
          {1151, 0},
          {1161, 1},
          {1205, 2},
          {1151, 0}},
         0,
         1200},
        // The mouse page shows its wheel when it links.
        {"mouse-only",
         {{1168, 2},
          {1155, 2},
          {1162, 1},
          {1153, 2},
          {1151, 1},
          {1153, 0},
          {1161, 1},
          {1308, 2},
          {1319, 2},
          {1153, 0}},
         0,
         1300},
        {"screen-tablet",
         {{1168, 1}, {1155, 1}, {1162, 1}, {1151, 2}, {1153, 1}, {1151, 0}, {1161, 2}, {1161, 0}},
         0,
         1600},
        {"model-95",
         {{1168, 1},
          {1155, 1},
          {1162, 2},
          {1151, 2},
          {1153, 1},
          {1151, 0},
          {1161, 1},
          {1205, 2},
          {1151, 0}},
         0,
         1200},
    };
    for (const SCase& row : cases)
    {
        // Testing the first character labels the empty profile name with readable text instead of
        // an empty trace.
        SCOPED_TRACE(*row.profile ? row.profile : "built-in default");
        StartShipped(row.profile);
        EXPECT_EQ(mpUpper->Link(mRoot.get(), CKolvoView::kLinkSelf), kNoErr);
        EXPECT_EQ(TakeSent(), row.expected);
        EXPECT_EQ(mpUpper->TabletIndex(), row.tablet);
        EXPECT_EQ(mpUpper->CurrentPage(), mpUpper->OwnedView(row.page));
        // Only non-null is required here because the grouping's type differs between the pen,
        // mouse and screen-tablet rows.
        EXPECT_NE(mpUpper->PageGrouping(), nullptr);
        CUpperView::DisposeInstance();
        mRoot.reset();
        mDriver.reset();
    }
}

// A tablet with no tools but a popup menu must open on popup page 1500, linked to the upper view's
// page grouping, with both the stylus and the puck index left at kToolNone.
TEST_F(UpperViewOverDriverTest, TabletWithoutToolsOpensOnThePopupPage)
{
    StartWithText(R"({"name": "no-tools", "tablets": [{"model": 85, "tools": [],
        "popupMenu": [{"kind": 0, "title": "Copy", "keystroke": "ctrl+c"}]}]})");
    EXPECT_EQ(mpUpper->Link(mRoot.get(), CKolvoView::kLinkSelf), kNoErr);
    EXPECT_EQ(TakeSent(), (Updates{{1168, 2},
                                   {1155, 2},
                                   {1162, 1},
                                   {1151, 1},
                                   {1153, 1},
                                   {1168, 0},
                                   {1161, 1},
                                   // The page's list is shown and loads its rows.
                                   {1505, 2},
                                   {1505, 0},
                                   {1168, 0}}));
    EXPECT_EQ(mpUpper->CurrentPage(), mpUpper->OwnedView(1500));
    ASSERT_NE(mpUpper->PageGrouping(), nullptr);
    EXPECT_EQ(mpUpper->CurrentPage()->LinkedGrouping(), mpUpper->PageGrouping());
    EXPECT_EQ(mpUpper->StylusIndex(), CUpperView::kToolNone);
    EXPECT_EQ(mpUpper->PuckIndex(), CUpperView::kToolNone);
}

// After linking the model-95 profile, the pen side switch, mouse button and tablet button menus
// must all omit code 13 from their item orders.
TEST_F(UpperViewOverDriverTest, ModelWithoutPopupTabTakesThePopupOutOfTheButtonMenus)
{
    StartShipped("model-95");
    ASSERT_EQ(mpUpper->Link(mRoot.get(), CKolvoView::kLinkSelf), kNoErr);
    const CSideSwitchMenuView side(1202, kItemButtonFunction, kTypeNone);
    const CMouseButtonMenuView mouse(1301, kItemButtonFunction, kTypeNone);
    const CTabletButtonMenuView button(1401, kItemButtonFunction, kTypeNone);
    for (const CSwitchMenuView* menu :
         {static_cast<const CSwitchMenuView*>(&side), static_cast<const CSwitchMenuView*>(&mouse),
          static_cast<const CSwitchMenuView*>(&button)})
    {
        // The order array ends at its first negative entry; scanning up to it supplies the end
        // pointer that std::find needs, so the array must carry such a terminator.
        const std::int32_t* codes = menu->GetMenuItemsOrder();
        const std::int32_t* end = codes;
        while (*end >= 0)
            ++end;
        EXPECT_EQ(std::find(codes, end, 13), end);
    }
}

TEST_F(UpperViewOverDriverTest, TabletChoiceAmongSeveral)
{
    struct SCase
    {
        const char* name;
        const char* profile;
        const char* chosenBefore;   ///< the driver's current tablet set before linking, or none
        const char* chosenInWindow; ///< what the select-tablet window makes current, or none
        OSErr16 noticeAnswer;       ///< the no-compatible-tablet notice's answer
        OSErr16 result;
        std::int32_t tablet;
        Updates notices; ///< the updates of views 2900 and 2901, in order
    } cases[] = {
        {"two compatible, the window chooses the second",
         "two-tablets-unchosen",
         nullptr,
         "1",
         kNoErr,
         kNoErr,
         1,
         {{2901, 0}}},
        {"two compatible, nothing chosen",
         "two-tablets-unchosen",
         nullptr,
         nullptr,
         kNoErr,
         kErrNoTablet,
         -1,
         {{2901, 0}, {2900, 0}}},
        {"two compatible, the driver names the second",
         "two-tablets-unchosen",
         "1",
         nullptr,
         kNoErr,
         kNoErr,
         1,
         {}},
        {"one compatible of two", "two-tablets", nullptr, nullptr, kNoErr, kNoErr, 0, {}},
        {"only an incompatible tablet",
         "incompatible-tablet",
         nullptr,
         nullptr,
         kNoErr,
         kErrNoTablet,
         -1,
         {{2900, 0}}},
        {"only an incompatible tablet, the notice says use it",
         "incompatible-tablet",
         nullptr,
         nullptr,
         kErrUseFirstTablet,
         kNoErr,
         0,
         {{2900, 0}}},
        {"no tablet",
         "no-tablet",
         nullptr,
         nullptr,
         kErrUseFirstTablet,
         kErrNoTablet,
         -1,
         {{2900, 0}}},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        StartShipped(row.profile);
        // Setting 202 names the driver's current tablet before linking; "1" is the second tablet
        // of the profile.
        if (row.chosenBefore != nullptr)
            Control({"set", "202", row.chosenBefore});
        // The hook stands in for the window layer: what it returns for kViewNoCompatibleTablet
        // becomes that update's result, so kErrUseFirstTablet makes Link settle on tablet 0 in the
        // incompatible-tablet row but not in the no-tablet row.
        mpTranslator->answer = [&](EViewID view, std::uint32_t)
        {
            // Writing 202 while the select-tablet window's update is being answered imitates a
            // user choosing before the window returns, so Link reads the choice right afterwards.
            if (view == CUpperView::kViewSelectTablet && row.chosenInWindow != nullptr)
                Control({"set", "202", row.chosenInWindow});
            return view == CUpperView::kViewNoCompatibleTablet ? row.noticeAnswer : kNoErr;
        };
        EXPECT_EQ(mpUpper->Link(mRoot.get(), CKolvoView::kLinkSelf), row.result);
        EXPECT_EQ(mpUpper->TabletIndex(), row.tablet);
        Updates notices;
        // Only the two notice views are compared; the rest of the update stream varies with the
        // profile.
        for (const SentUpdate& sent : TakeSent())
            if (sent.first == 2900 || sent.first == 2901)
                notices.push_back(sent);
        EXPECT_EQ(notices, row.notices);
        // A failed Link leaves tablet index -1 and no grouping linked to the upper view.
        if (row.result != kNoErr)
        {
            EXPECT_EQ(mpUpper->LinkedGrouping(), nullptr) << "the views are left unlinked";
        }
        // Cleared before the row ends because the lambda captures row by reference.
        mpTranslator->answer = nullptr;
        CUpperView::DisposeInstance();
        mRoot.reset();
        mDriver.reset();
    }
}

// Before Link there is no page, so a tab event gets kErrNoTarget; afterwards each tab links its
// own page and unlinks the previous one, and an unknown tab value relinks the current page.
TEST_F(UpperViewOverDriverTest, TabSelectionLinksThatTabsPage)
{
    StartShipped("");
    std::uint32_t tab = CUpperView::kTabMouse;
    EXPECT_EQ(Event(kEventSetValue, CUpperView::kViewTabs, &tab), kErrNoTarget)
        << "no page before the link";
    ASSERT_EQ(mpUpper->Link(mRoot.get(), CKolvoView::kLinkSelf), kNoErr);

    EXPECT_EQ(Event(kEventSetValue, CUpperView::kViewTabs, &tab), kNoErr);
    EXPECT_EQ(mpUpper->CurrentPage(), mpUpper->OwnedView(1300));
    // The mouse page is linked to a CPuck while the pen page is left unlinked.
    EXPECT_NE(dynamic_cast<CPuck*>(mpUpper->CurrentPage()->LinkedGrouping()), nullptr);
    EXPECT_EQ(mpUpper->OwnedView(1200)->LinkedGrouping(), nullptr) << "the pen page let go";

    std::uint32_t unknown = 1199;
    EXPECT_EQ(Event(kEventSetValue, CUpperView::kViewTabs, &unknown), kNoErr);
    EXPECT_EQ(mpUpper->CurrentPage(), mpUpper->OwnedView(1300)) << "an unknown tab relinks";
    EXPECT_NE(mpUpper->CurrentPage()->LinkedGrouping(), nullptr);

    tab = CUpperView::kTabPopup;
    EXPECT_EQ(Event(kEventSetValue, CUpperView::kViewTabs, &tab), kNoErr);
    EXPECT_EQ(mpUpper->CurrentPage()->LinkedGrouping(), mpUpper->PageGrouping());
    EXPECT_NE(mpUpper->PageGrouping(), nullptr);

    // With the tree disposed the translator has no top view, so events stop at the translator with
    // kErrNoTarget.
    CUpperView::DisposeInstance();
    EXPECT_EQ(mpTranslator->TopView(), nullptr) << "no event reaches a destroyed tree";
    EXPECT_EQ(Event(kEventUpdate, kViewAll), kErrNoTarget);
}

TEST_F(UpperViewOverDriverTest, DriverNamesItsTabletByIndexWhichOutlivesARemovedTablet)
{
    // Three tablets; the first goes away, so the driver's index 1 is the root's position 0 and
    // its index 2 the root's position 1.
    StartWithText(R"({"name": "three", "currentTablet": -1, "tablets": [
        {"model": 85, "tools": [{"type": 2, "serial": 1}]},
        {"model": 60, "tools": [{"type": 2, "serial": 2}]},
        {"model": 61, "tools": [{"type": 2, "serial": 3}]}]})");
    // Both control calls run before Link, so the upper view sees the tablet list already down to
    // two.
    Control({"set", "202", "1"});
    Control({"set", "tablet:0/172", "0"});
    ASSERT_EQ(mpUpper->Link(mRoot.get(), CKolvoView::kLinkSelf), kNoErr);
    EXPECT_EQ(mpUpper->TabletIndex(), 0);
    std::uint32_t model = 0;
    // Reading view 3022 writes the shown tablet's model into the variable; 61 would mean the
    // driver's index was used as a position in the root.
    Event(kEventGetValue, 3022, &model);
    EXPECT_EQ(model, 60u) << "the tablet the driver names is shown, not the one at its index";
    // The driver named a tablet, so the select-tablet window never opens.
    for (const SentUpdate& sent : TakeSent())
        EXPECT_NE(sent.first, CUpperView::kViewSelectTablet);
}

TEST_F(UpperViewOverDriverTest, DriverWideViewsModelAndHelpManual)
{
    StartShipped("");
    ASSERT_EQ(mpUpper->Link(mRoot.get(), CKolvoView::kLinkSelf), kNoErr);
    Event(kEventUpdate, kViewAll);
    // The buffer is zero-filled so it is terminated even if the view writes nothing.
    char version[256] = {};
    EXPECT_EQ(Event(kEventGetValue, 1101, version), kNoErr);
    // The version is read from the bundle that mBundlePath points at the build tree.
    EXPECT_STREQ(version, "6.3.0-0");
    std::uint32_t model = 0;
    EXPECT_EQ(Event(kEventGetValue, 3022, &model), kNoErr);
    EXPECT_EQ(model, 85u);
    std::uint32_t manual = 99;
    EXPECT_EQ(Event(kEventGetValue, 1108, &manual), kNoErr);
    EXPECT_EQ(manual, 0u) << "model 85 has the general manual";

    // The Default button's reset reaches the page on show only, not the driver-wide views.
    Control({"set", "187", "123"});
    Event(kEventUpdate, kViewAll);
    EXPECT_EQ(Event(kEventReset, kViewAll), kNoErr);
    EXPECT_EQ(Control({"get", "187"}), "123");
}

TEST_F(UpperViewOverDriverTest, OpenDialogTakesEveryEventAndCancelPutsTheLiveValueBack)
{
    StartShipped("");
    ASSERT_EQ(mpUpper->Link(mRoot.get(), CKolvoView::kLinkSelf), kNoErr);
    // A known live value, 3, is stored before the dialog opens so that Cancel has a value to
    // return to.
    Control({"set", "223", "3"});
    TakeSent();

    // A set-value with no data on 1211 opens the dialog; an event target count of 1 means the
    // dialog now receives every event first.
    EXPECT_EQ(Event(kEventSetValue, 1211), kNoErr); // the pen page's advanced button
    EXPECT_EQ(mpUpper->EventTargetCount(), 1u);
    EXPECT_EQ(TakeSent(), (Updates{{4001, 2}, {4001, 0}, {4000, 0}}))
        << "the dialog's views show their values, then its window opens";

    std::uint32_t tab = CUpperView::kTabMouse;
    // The tab event still reports kNoErr, but the dialog took it and the page stays on 1200.
    EXPECT_EQ(Event(kEventSetValue, CUpperView::kViewTabs, &tab), kNoErr);
    EXPECT_EQ(mpUpper->CurrentPage(), mpUpper->OwnedView(1200))
        << "the tab selection went to the dialog, not to the upper view";

    std::uint32_t changed = 7;
    // Writing 7 through view 4001 changes setting 223 in the driver immediately, before OK or
    // Cancel.
    EXPECT_EQ(Event(kEventSetValue, 4001, &changed), kNoErr);
    EXPECT_EQ(Control({"get", "223"}), "7") << "a live setting is written at once";
    // Revert on the dialog puts 3 back, drops the event target and unlinks view 4000.
    EXPECT_EQ(Event(kEventRevert, 4000), kNoErr); // Cancel
    EXPECT_EQ(Control({"get", "223"}), "3");
    EXPECT_EQ(mpUpper->EventTargetCount(), 0u);
    EXPECT_EQ(mpUpper->OwnedView(4000)->LinkedGrouping(), nullptr) << "closed";

    EXPECT_EQ(Event(kEventSetValue, CUpperView::kViewTabs, &tab), kNoErr);
    EXPECT_EQ(mpUpper->CurrentPage(), mpUpper->OwnedView(1300)) << "tabs work again";

    // Reopening and applying keeps the written 7 and also closes the dialog.
    Event(kEventSetValue, 1211);
    EXPECT_EQ(Event(kEventSetValue, 4001, &changed), kNoErr);
    EXPECT_EQ(Event(kEventApply, 4000), kNoErr); // OK
    EXPECT_EQ(Control({"get", "223"}), "7");
    EXPECT_EQ(mpUpper->EventTargetCount(), 0u);
}

// Each request opens its dialog from the first page, links it either to the root's first tablet or
// to the root itself, sends the dialog's value update and is closed by an apply before the next
// row.
TEST_F(UpperViewOverDriverTest, DialogsOpenFromAnywhereOverTheirGroupings)
{
    StartShipped("");
    ASSERT_EQ(mpUpper->Link(mRoot.get(), CKolvoView::kLinkSelf), kNoErr);
    struct SCase
    {
        EViewID request;
        std::uint32_t eventID;
        EViewID dialog;
        bool overTablet;
    } cases[] = {{2253, kEventSetValue, 3000, true}, // at the chosen tablet's position
                 {3503, kEventSetValue, 2250, false},
                 {4300, kEventUpdate, 4300, true}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.dialog);
        TakeSent();
        EXPECT_EQ(Event(row.eventID, row.request), kNoErr);
        CSuperView* dialog = mpUpper->OwnedView(row.dialog);
        EXPECT_EQ(mpUpper->EventTargetCount(), 1u);
        // Rows marked overTablet expect HeldTablet(0); the others expect the root grouping itself.
        EXPECT_EQ(dialog->LinkedGrouping(), row.overTablet
                                                ? static_cast<CDataGrouping*>(mRoot->HeldTablet(0))
                                                : static_cast<CDataGrouping*>(mRoot.get()));
        const Updates sent = TakeSent();
        ASSERT_FALSE(sent.empty());
        // The diagnostics dialog then asks its tablet list's control to reload.
        EXPECT_NE(std::find(sent.begin(), sent.end(), SentUpdate{row.dialog, kUpdateValue}),
                  sent.end())
            << "its window opens";
        EXPECT_EQ(Event(kEventApply, row.dialog), kNoErr);
        // The apply must close the dialog before the next row so that row starts with no event
        // target.
        EXPECT_EQ(mpUpper->EventTargetCount(), 0u);
    }
}
} // namespace
