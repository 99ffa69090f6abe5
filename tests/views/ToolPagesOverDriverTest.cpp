// The pen and mouse pages over the real driver: the function menus' entries per kind of button
// and per the codes the driver allows, the follow-up dialog of each function, OK and Cancel of
// those dialogs as the driver sees them, the Default entry, and a pen without an eraser.
#include "model/CDriverObject.h"
#include "pages/CSwitchMenuView.h"
#include "pages/SMenuRequest.h"
#include "tests/support/CDriverProcess.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/StEnvironmentVariable.h"
#include "tests/views/ViewTestSupport.h"
#include "values/MetaString.h"
#include "views/CUpperView.h"
#include "views/EUpdateEvent.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>

namespace
{
using Entries = std::vector<std::int32_t>;

/// A model-60 tablet (no pop-up menu page, so code 13 is out of every menu) with a pen and a
/// three-button mouse. penButtons and puckButtons are the tools' "functions" objects.
std::string Profile(const std::string& penButtons, bool eraser = true,
                    const std::string& puckButtons = "{}")
{
    // The JSON is built by concatenation, so penButtons and puckButtons go in verbatim and must be
    // valid JSON objects. The pen is type 2 with two switches, and the mouse is type 3 with three
    // buttons. A test later edits the exact text "switches": 2, so its spacing here must not
    // change.
    return R"({"name": "tools", "tablets": [{"model": 60, "screenTablet": false, "tools": [)"
           R"({"type": 2, "serial": 1001, "switches": 2, "eraser": )" +
           std::string(eraser ? "true" : "false") + R"(, "functions": )" + penButtons +
           R"(}, {"type": 3, "serial": 1002, "buttons": 3, "functions": )" + puckButtons + "}]}]}";
}

/// The driver path of the function of a button of the pen (tool 0) or the mouse (tool 1).
std::string ButtonPath(int tool, int button, int parameter)
{
    // For example, ButtonPath(0, 3, 41) gives "tablet:0/record:0/part:3/41". The tests use
    // parameter 41 as the button's function code, 238 as its keystroke and 241 as its name, and
    // check what the menus and dialogs write there.
    return "tablet:0/record:" + std::to_string(tool) + "/part:" + std::to_string(button) + "/" +
           std::to_string(parameter);
}

// Each test starts its own driver process and links a fresh upper view to it. Tests that loop over
// rows tear the view, the root and the driver down themselves before calling Start again.
class ToolPagesOverDriverTest : public ::testing::Test
{
protected:
    // The upper view is disposed before the root object it was linked to is released. The global
    // driver pointer is cleared last.
    ~ToolPagesOverDriverTest() override
    {
        CUpperView::DisposeInstance();
        mRoot.reset();
        SetDriverObject(nullptr);
    }

    /// Starts the driver with profileText, makes the upper view, links it and shows the page of
    /// tab.
    void Start(const std::string& profileText, std::uint32_t tab = CUpperView::kTabPen)
    {
        // The temporary ofstream closes at the end of the statement, so the profile file is
        // complete before the driver is started with it.
        const std::string path = mFolder.File("profile.json");
        std::ofstream(path) << profileText;
        // emplace destroys any driver already held before starting the new one.
        mDriver.emplace(TABLETDRIVERD_PATH, mEnvironment.PortDirectory(),
                        std::vector<std::string>{"--profile", path});
        // A fatal assertion in this void helper returns only from Start, not from the test. A test
        // then goes on with whatever setup was done.
        ASSERT_TRUE(mDriver->IsServing()) << mDriver->StartLog();
        CObjectFactory::InstallInstance(std::make_unique<CViewTestFactory>());
        // The static_cast does no check. It relies on the installed test factory having made the
        // translator a CRecordingTranslator.
        mpTranslator = static_cast<CRecordingTranslator*>(CEventTranslator::Instance());
        mRoot = std::make_unique<CDriverObject>();
        SetDriverObject(mRoot.get());
        ASSERT_EQ(mRoot->Init(CDataKey()), kNoErr);
        mpUpper = CUpperView::Instance();
        ASSERT_NE(mpUpper, nullptr);
        ASSERT_EQ(mpUpper->Link(mRoot.get(), CKolvoView::kLinkSelf), kNoErr);
        // The pen page is taken as the one shown after linking, so only other tabs send a tab
        // change.
        if (tab != CUpperView::kTabPen)
        {
            ASSERT_EQ(Event(kEventSetValue, CUpperView::kViewTabs, &tab), kNoErr);
        }
        ASSERT_EQ(Event(kEventUpdate, kViewAll), kNoErr);
        // The updates sent during setup are dropped, so tests see only those that follow their own
        // events.
        mpTranslator->sent.clear();
    }
    std::string Control(const std::vector<std::string>& args)
    {
        std::string out;
        // A nonzero exit status fails the test, but the output is still returned for comparison.
        EXPECT_EQ(mDriver->Control(TABLETCTL_PATH, args, out), 0) << out;
        return out;
    }
    OSErr16 Event(std::uint32_t eventID, EViewID viewID, void* data = nullptr)
    {
        return mpTranslator->EventHandler(eventID, viewID, data);
    }
    CKolvoView* PageView(EViewID view) const
    {
        // Gives null when no page is current. Otherwise it gives whatever the page registered
        // under that view ID.
        return mpUpper->CurrentPage() != nullptr ? mpUpper->CurrentPage()->GetRegisteredView(view)
                                                 : nullptr;
    }
    CSwitchMenuView* Menu(EViewID view) const
    {
        // dynamic_cast gives null for a view that is not a switch menu. Callers dereference the
        // result directly, so they must pass a menu's ID.
        return dynamic_cast<CSwitchMenuView*>(PageView(view));
    }
    Entries MenuEntries(EViewID view)
    {
        // After the count event, the request's kind field holds the number of entries. Each entry
        // request then carries its index in the second field and a pointer for the code.
        SMenuRequest count;
        EXPECT_EQ(Event(kEventGetChildCount, view, &count), kNoErr);
        Entries entries;
        for (std::uint32_t i = 0; i < count.kind; ++i)
        {
            // An entry the view does not fill stays at -1 and so shows up in the compared list.
            std::int32_t code = -1;
            SMenuRequest entry{0, i, &code};
            EXPECT_EQ(Event(kEventGetChild, view, &entry), kNoErr);
            entries.push_back(code);
        }
        return entries;
    }
    OSErr16 Choose(EViewID view, std::int32_t code)
    {
        // Where MenuEntries puts an index, this request carries kMenuRequestCode, and code is
        // passed by pointer. The menu's own result for the choice is returned to the test.
        SMenuRequest choice{0, kMenuRequestCode, &code};
        return Event(kEventSetValue, view, &choice);
    }
    std::int32_t MenuFunction(EViewID view)
    {
        // Starts at -1, so a view that writes nothing is told apart from any real function code.
        std::int32_t code = -1;
        SMenuRequest get{0, kMenuRequestCode, &code};
        EXPECT_EQ(Event(kEventGetValue, view, &get), kNoErr);
        return code;
    }
    /// Types text into the meta-string control of view, as the window layer hands it over.
    OSErr16 SetText(EViewID view, const char* text)
    {
        // The zeroed buffer of kMetaStringLength characters is filled from text and handed over as
        // the event's data.
        SMetaChar meta[kMetaStringLength] = {};
        CharStringIntoMetaString(text, meta);
        return Event(kEventSetValue, view, meta);
    }

    // Members are destroyed in reverse order after the destructor body runs. So the driver process
    // ends before the temporary folder and the environment variable are undone.
    StDriverTestEnvironment mEnvironment;
    StEnvironmentVariable mBundlePath{"PENVIA_BUNDLE_PATH", PENVIA_BINARY_DIR};
    CTempFolder mFolder;
    // Held in an optional so the process starts only in Start and can be reset between the rows of
    // a test.
    std::optional<CDriverProcess> mDriver;
    CRecordingTranslator* mpTranslator = nullptr;
    std::unique_ptr<CDriverObject> mRoot;
    CUpperView* mpUpper = nullptr;
};

struct SMenuCase
{
    const char* name;
    std::string penButtons;
    std::uint32_t tab;
    EViewID view;
    Entries expected;
    VisibilityState visibility;
};

TEST_F(ToolPagesOverDriverTest, MenuEntriesFollowTheOrderOfTheButtonKindAndTheAllowedCodes)
{
    // Entries follow a fixed order per kind of button, not the order of "allowed". The Default
    // entry 1000 comes last. In the last row, allowed [41, 99, 8, 1, 16] gives {1, 8, 41, 1000]:
    // 99 and 16 are dropped. Button "2" of the profile is view 1203 and button "3" is view 1202.
    // With a single allowed code there is no Default entry and the menu is disabled.
    const SMenuCase cases[] = {
        {"side switch, the driver's pen functions",
         "{}",
         CUpperView::kTabPen,
         1203,
         {1, 4, 2, 3, 7, 19, 20, 33, 37, 29, 15, 11, 31, 9, 8, 23, 10, 0, 1000},
         kVisibilityShown},
        {"side switch allowed every function of the pen order",
         R"({"2": {"function": 1, "allowed": [0, 1, 2, 3, 4, 7, 8, 9, 10, 11, 13, 15, 19, 20,
                                             23, 24, 27, 29, 30, 31, 33, 37, 40, 41]}})",
         CUpperView::kTabPen,
         1203,
         {1, 4, 2, 3, 7, 19, 20, 33, 24, 30, 27, 37, 29, 15, 11, 31, 9, 8, 23, 10, 40, 41, 0, 1000},
         kVisibilityShown},
        {"mouse button, every mouse function",
         "{}",
         CUpperView::kTabMouse,
         1302,
         {1, 3, 2, 19, 20, 4, 7, 8, 9, 11, 23, 29, 0, 1000},
         kVisibilityShown},
        {"one allowed function: no default entry, shown disabled",
         R"({"2": {"function": 7, "allowed": [7]}})",
         CUpperView::kTabPen,
         1203,
         {7},
         kVisibilityDisabled},
        {"no function of the order allowed: the default entry alone",
         R"({"3": {"function": 5, "allowed": [5, 6]}})",
         CUpperView::kTabPen,
         1202,
         {1000},
         kVisibilityShown},
        {"codes off the order never appear; the order decides",
         R"({"2": {"function": 1, "allowed": [41, 99, 8, 1, 16]}})",
         CUpperView::kTabPen,
         1203,
         {1, 8, 41, 1000},
         kVisibilityShown},
    };
    // Each row runs over a fresh driver. The teardown at the end of the loop leaves out
    // SetDriverObject because the next Start sets it again.
    for (const SMenuCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        Start(Profile(row.penButtons), row.tab);
        EXPECT_EQ(MenuEntries(row.view), row.expected);
        // Checked before the Visibility call dereferences the view.
        ASSERT_NE(PageView(row.view), nullptr);
        EXPECT_EQ(PageView(row.view)->Visibility(), row.visibility);
        CUpperView::DisposeInstance();
        mRoot.reset();
        mDriver.reset();
    }
}

TEST_F(ToolPagesOverDriverTest, MenuOfAMissingOrLockedButtonIsHidden)
{
    // The pen has one side switch only (no upper switch), and its lower switch is locked.
    std::string profile = Profile(R"({"2": {"function": 2, "locked": true}})");
    // The 13 characters are exactly "switches": 2 with its quotes, colon and space. If find
    // failed, replace would get npos and throw std::out_of_range.
    profile.replace(profile.find("\"switches\": 2"), 13, "\"switches\": 1");
    Start(profile);
    // View 1202 belongs to button 3, which is missing with one switch, and 1203 to button 2, which
    // is locked. Both must be hidden.
    for (const EViewID view : {EViewID{1202}, EViewID{1203}})
    {
        SCOPED_TRACE(view);
        ASSERT_NE(PageView(view), nullptr);
        EXPECT_EQ(PageView(view)->Visibility(), kVisibilityHidden);
    }
}

struct SFollowUpCase
{
    std::int32_t code;
    EViewID dialog;     ///< the follow-up opened, 0 for none
    bool appliedAtOnce; ///< the driver has the code right after the choice
};

TEST_F(ToolPagesOverDriverTest, EachFunctionOpensItsFollowUpAndCancelKeepsTheDriversFunction)
{
    // Codes 1 and 24 open no dialog and are written at once. The others open their dialog: 8 the
    // keystroke dialog 2000, 9 the modifiers dialog 2100, and 33 the pan and scroll dialog 4300.
    // These write nothing until OK.
    const SFollowUpCase cases[] = {
        {1, 0, true},      {24, 0, true},     {8, 2000, false},  {9, 2100, false},
        {23, 2200, false}, {11, 2300, false}, {33, 4300, false},
    };
    Start(Profile(R"({"2": 2})"));
    const std::string path = ButtonPath(0, 2, 41);
    for (const SFollowUpCase& row : cases)
    {
        SCOPED_TRACE(row.code);
        // Every row first chooses 2 again, so each starts from the same function even after rows
        // that were applied at once.
        ASSERT_EQ(Choose(1203, 2), kNoErr);
        ASSERT_EQ(Control({"get", path}), "2");
        ASSERT_EQ(MenuFunction(1203), 2);

        EXPECT_EQ(Choose(1203, row.code), kNoErr);
        EXPECT_EQ(Menu(1203)->OpenDialog(), row.dialog);
        EXPECT_EQ(Control({"get", path}), row.appliedAtOnce ? std::to_string(row.code) : "2");
        if (row.dialog == 0)
            continue;
        EXPECT_EQ(mpUpper->EventTargetCount(), 1u) << "the dialog takes the events while open";

        // Revert is Cancel. It must close the dialog, release the event target and leave both the
        // driver and the menu on function 2.
        EXPECT_EQ(Event(kEventRevert, row.dialog), kNoErr);
        EXPECT_EQ(Menu(1203)->OpenDialog(), kViewNone);
        EXPECT_EQ(mpUpper->EventTargetCount(), 0u);
        EXPECT_EQ(Control({"get", path}), "2");
        EXPECT_EQ(MenuFunction(1203), 2) << "Cancel takes the menu back to the previous function";
    }
}

TEST_F(ToolPagesOverDriverTest, KeystrokeDialogOkStoresFunctionAndKeystrokeCancelNeither)
{
    Start(Profile(R"({"3": 1})"));
    const std::string function = ButtonPath(0, 3, 41);
    const std::string keystroke = ButtonPath(0, 3, 238);
    // Taken before any dialog, so Cancel can be checked to leave the keystroke exactly as it was.
    const std::string before = Control({"get", keystroke});

    ASSERT_EQ(Choose(1202, 8), kNoErr);
    ASSERT_EQ(SetText(2001, "q"), kNoErr);
    // Cancel after typing: neither the function nor the keystroke is written.
    ASSERT_EQ(Event(kEventRevert, 2000), kNoErr);
    EXPECT_EQ(Control({"get", function}), "1");
    EXPECT_EQ(Control({"get", keystroke}), before);

    ASSERT_EQ(Choose(1202, 8), kNoErr);
    ASSERT_EQ(SetText(2001, "q"), kNoErr);
    // Apply is OK: the function and the keystroke are both written, and the menu shows 8.
    ASSERT_EQ(Event(kEventApply, 2000), kNoErr);
    EXPECT_EQ(Control({"get", function}), "8");
    EXPECT_EQ(Control({"get", keystroke}), "q");
    EXPECT_EQ(MenuFunction(1202), 8);
}

TEST_F(ToolPagesOverDriverTest, NameDialogFollowsTheKeystrokeAndItsCancelTakesBothBack)
{
    Start(Profile(R"({"3": 1})"));
    const std::string function = ButtonPath(0, 3, 41);
    const std::string keystroke = ButtonPath(0, 3, 238);
    const std::string name = ButtonPath(0, 3, 241);
    // With a name asked for, OK of the keystroke dialog opens the name dialog 2050 and writes
    // nothing yet.
    Menu(1202)->SetAskName(true);
    const std::string keystrokeBefore = Control({"get", keystroke});
    const std::string nameBefore = Control({"get", name});

    ASSERT_EQ(Choose(1202, 8), kNoErr);
    ASSERT_EQ(SetText(2001, "q"), kNoErr);
    ASSERT_EQ(Event(kEventApply, 2000), kNoErr);
    EXPECT_EQ(Menu(1202)->OpenDialog(), 2050u);
    EXPECT_EQ(Control({"get", function}), "1") << "not applied before the name is confirmed";
    ASSERT_EQ(SetText(2051, "Undo"), kNoErr);
    // Cancelling the name dialog takes back the function, the keystroke and the name together.
    ASSERT_EQ(Event(kEventRevert, 2050), kNoErr);
    EXPECT_EQ(Control({"get", function}), "1");
    EXPECT_EQ(Control({"get", keystroke}), keystrokeBefore);
    EXPECT_EQ(Control({"get", name}), nameBefore);

    ASSERT_EQ(Choose(1202, 8), kNoErr);
    ASSERT_EQ(SetText(2001, "q"), kNoErr);
    ASSERT_EQ(Event(kEventApply, 2000), kNoErr);
    ASSERT_EQ(SetText(2051, "Undo"), kNoErr);
    ASSERT_EQ(Event(kEventApply, 2050), kNoErr);
    EXPECT_EQ(Control({"get", function}), "8");
    EXPECT_EQ(Control({"get", keystroke}), "q");
    EXPECT_EQ(Control({"get", name}), "Undo");
}

TEST_F(ToolPagesOverDriverTest, DefaultEntryResetsTheFunctionAndItsDetails)
{
    Start(Profile(R"({"3": {"function": 8, "keystroke": "ctrl+z"}})"));
    const std::string function = ButtonPath(0, 3, 41);
    const std::string keystroke = ButtonPath(0, 3, 238);
    // These writes move the function, the keystroke and parameter 104 away from the profile's
    // values. The update makes the pages read them again.
    Control({"set", function, "9"});
    Control({"set", keystroke, "q"});
    Control({"set", ButtonPath(0, 3, 104), "5"});
    Event(kEventUpdate, kViewAll);

    // Each of the three parameters must equal the driver's default afterwards. The final check
    // shows the profile's function 8 is that default.
    EXPECT_EQ(Choose(1202, CSwitchMenuView::kButtonDefault), kNoErr);
    for (const int parameter : {41, 238, 104})
    {
        SCOPED_TRACE(parameter);
        const std::string path = ButtonPath(0, 3, parameter);
        EXPECT_EQ(Control({"get", path}), Control({"get-default", path}));
    }
    EXPECT_EQ(Control({"get", function}), "8");
}

TEST_F(ToolPagesOverDriverTest, ModifiersDialogOkFollowsTheFlags)
{
    Start(Profile(R"({"2": 1})"));
    ASSERT_EQ(Choose(1203, 9), kNoErr);
    ASSERT_EQ(mpUpper->EventTargetCount(), 1u);
    // With no modifier set, OK (2108) is disabled; a flag enables it, clearing it disables it.
    std::uint32_t on = 1;
    std::uint32_t off = 0;
    mpTranslator->sent.clear();
    // Setting the flag and then clearing it each send updates to OK (2108). The recorded sequence
    // is compared exactly.
    ASSERT_EQ(Event(kEventSetValue, 2102, &on), kNoErr);
    ASSERT_EQ(Event(kEventSetValue, 2102, &off), kNoErr);
    std::vector<SentUpdate> okUpdates;
    for (const SentUpdate& update : mpTranslator->sent)
        if (update.first == 2108)
            okUpdates.push_back(update);
    EXPECT_EQ(okUpdates, (std::vector<SentUpdate>{{2108, 2}, {2108, 0}, {2108, 3}, {2108, 0}}));
    ASSERT_EQ(Event(kEventRevert, 2100), kNoErr);
    // Cancel keeps the profile's function 1.
    EXPECT_EQ(Control({"get", ButtonPath(0, 2, 41)}), "1");
}

struct SEraserCase
{
    const char* name;
    bool eraser;
    VisibilityState eraserFeel;
};

TEST_F(ToolPagesOverDriverTest, PenWithoutEraserShowsNoEraserFeel)
{
    const SEraserCase cases[] = {
        {"pen with an eraser", true, kVisibilityShown},
        {"pen without an eraser", false, kVisibilityHidden},
    };
    for (const SEraserCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        // Only the eraser flag differs between the two rows.
        Start(Profile("{}", row.eraser));
        ASSERT_NE(PageView(1201), nullptr);
        EXPECT_EQ(PageView(1201)->Visibility(), row.eraserFeel);
        EXPECT_EQ(PageView(1204)->Visibility(), kVisibilityShown) << "the tip's feel";
        EXPECT_EQ(PageView(1207)->Visibility(), kVisibilityShown) << "the double-click feel";
        CUpperView::DisposeInstance();
        mRoot.reset();
        mDriver.reset();
    }
}

struct SSpeedCase
{
    std::uint32_t step;  ///< the slider's value
    std::uint32_t speed; ///< the driver's value
};

TEST_F(ToolPagesOverDriverTest, PanScrollSliderStepsStandForTheDriversSpeeds)
{
    Start(Profile(R"({"2": 1})"));
    const std::string speed = "tablet:0/mapping:0/276";
    ASSERT_EQ(Control({"get", speed}), "65536");
    // Step 3 stands for 65536, the speed the driver reports at start. The Default check below
    // expects the same pairing.
    const SSpeedCase cases[] = {{1, 32767}, {2, 46340}, {3, 65536}, {4, 92681}, {5, 131072}};
    for (const SSpeedCase& row : cases)
    {
        SCOPED_TRACE(row.step);
        ASSERT_EQ(Choose(1203, 33), kNoErr);
        ASSERT_EQ(Menu(1203)->OpenDialog(), 4300u);
        std::uint32_t shown = 0;
        // Reads the slider before setting it. The value read is not checked.
        EXPECT_EQ(Event(kEventGetValue, 4301, &shown), kNoErr);
        std::uint32_t step = row.step;
        EXPECT_EQ(Event(kEventSetValue, 4301, &step), kNoErr);
        EXPECT_EQ(Event(kEventApply, 4300), kNoErr);
        EXPECT_EQ(Control({"get", speed}), std::to_string(row.speed));
        EXPECT_EQ(Control({"get", ButtonPath(0, 2, 41)}), "33") << "OK applies the function";
        // Switching back to function 1 makes every row choose 33 afresh and open the dialog again.
        ASSERT_EQ(Choose(1203, 1), kNoErr);
    }

    // Cancel keeps the speed and the previous function.
    ASSERT_EQ(Choose(1203, 33), kNoErr);
    std::uint32_t step = 1;
    EXPECT_EQ(Event(kEventSetValue, 4301, &step), kNoErr);
    EXPECT_EQ(Event(kEventRevert, 4300), kNoErr);
    // The last row stored step 5 (131072). Cancel keeps it even though the slider was moved to
    // step 1.
    EXPECT_EQ(Control({"get", speed}), "131072");
    EXPECT_EQ(Control({"get", ButtonPath(0, 2, 41)}), "1");

    // Default stores the driver's default speed, shown as its step.
    ASSERT_EQ(Choose(1203, 33), kNoErr);
    std::uint32_t press = 1;
    // Pressing 4302 sets the slider to the driver's default speed. That default is shown as step
    // 3, and OK writes 65536.
    EXPECT_EQ(Event(kEventSetValue, 4302, &press), kNoErr);
    std::uint32_t shown = 0;
    EXPECT_EQ(Event(kEventGetValue, 4301, &shown), kNoErr);
    EXPECT_EQ(shown, 3u);
    EXPECT_EQ(Event(kEventApply, 4300), kNoErr);
    EXPECT_EQ(Control({"get", speed}), "65536");
}

TEST_F(ToolPagesOverDriverTest, EraserSwitchRelinksThePenPage)
{
    Start(Profile("{}", true));
    ASSERT_EQ(PageView(1201)->Visibility(), kVisibilityShown);
    // The serial is compared after the switch, so relinking the page must keep the same tool.
    const std::uint64_t penBefore = mpUpper->CurrentPage()->LinkedGrouping()->Serial();
    std::uint32_t off = 0;
    // The value is set and then applied on 1228. The driver's record 205 must read "2" afterwards.
    EXPECT_EQ(Event(kEventSetValue, 1228, &off), kNoErr);
    EXPECT_EQ(Event(kEventApply, 1228), kNoErr);
    EXPECT_EQ(Control({"get", "tablet:0/record:0/205"}), "2") << "switching off writes code 2";
    const auto sent = mpTranslator->sent;
    // Searches all updates sent since Start for a value update of 1210.
    EXPECT_NE(std::find(sent.begin(), sent.end(), SentUpdate{1210, kUpdateValue}), sent.end())
        << "the tool's type code is read again";
    EXPECT_EQ(mpUpper->CurrentPage()->LinkedGrouping()->Serial(), penBefore)
        << "the page stays with the same tool";
}

TEST_F(ToolPagesOverDriverTest, DefaultButtonResetsTheShownTool)
{
    struct SRow
    {
        const char* name;
        std::uint32_t tab;
        EViewID defaultButton;
        std::string path;
    };
    const SRow rows[] = {
        {"pen page", CUpperView::kTabPen, 1208, ButtonPath(0, 2, 41)},
        {"mouse page", CUpperView::kTabMouse, 1310, ButtonPath(1, 2, 41)},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        Start(Profile("{}"), row.tab);
        const std::string initial = Control({"get-default", row.path});
        // The function menu is 1203 on the pen page and 1302 on the mouse page. Both set code 19
        // so the Default button has something to reset.
        ASSERT_EQ(Choose(row.tab == CUpperView::kTabPen ? 1203 : 1302, 19), kNoErr);
        ASSERT_EQ(Control({"get", row.path}), "19");
        // The pen page also resets the driver-wide setting behind view 1105; the mouse page not.
        const std::string rootDefault = Control({"get-default", "apps/234"});
        // changed is whichever of "0" and "1" differs from the default. For example, a default of
        // "0" gives "1", so the reset shows whatever the default is.
        const std::string changed = rootDefault == "1" ? "0" : "1";
        Control({"set", "apps/234", changed});
        Event(kEventUpdate, kViewAll);
        std::uint32_t press = 1;
        // 1208 and 1310 are the Default buttons of the pen and the mouse pages. Only the pen
        // page's button also restores apps/234.
        EXPECT_EQ(Event(kEventSetValue, row.defaultButton, &press), kNoErr);
        EXPECT_EQ(Control({"get", row.path}), initial);
        EXPECT_EQ(Control({"get", "apps/234"}),
                  row.tab == CUpperView::kTabPen ? rootDefault : changed);
        CUpperView::DisposeInstance();
        mRoot.reset();
        mDriver.reset();
    }
}
} // namespace
