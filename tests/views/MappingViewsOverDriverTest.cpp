// The mapping section and its dialogs over the real driver: every shipped profile's mapping
// served, the mode and its Details buttons, the monitor chooser with one and two displays, the
// typed sides of the screen and tablet portions checked against the limits and the other sides
// with their messages, typing that only checks, and Cancel taking the driver's mapping back.
#include "PrefPane/Source/Common/Xonly/CMacOSXStringManager.h"
#include "model/CDriverObject.h"
#include "model/UItemAccess.h"
#include "pages/CMappingModeView.h"
#include "pages/CMouseModeDetailsView.h"
#include "pages/CPenModeDetailsView.h"
#include "tests/support/CDriverProcess.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/StEnvironmentVariable.h"
#include "tests/views/ViewTestSupport.h"
#include "views/CUpperView.h"
#include "views/EUpdateEvent.h"
#include "views/SListRequest.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace
{
using Rect = std::array<std::int32_t, 4>; // top, left, bottom, right

/// The real driver interface, the recording translator and the bundle's string tables.
class CMappingTestFactory : public CViewTestFactory
{
public:
    // The real string manager, so that Message reads the localized texts from the bundle that the
    // fixture points PENVIA_BUNDLE_PATH at.
    CStringManager* CreateStringManager() override { return new CMacOSXStringManager; }
};

/// A model-85 tablet of size counts with a pen and a mouse, over the displays given.
std::string Profile(const std::string& displays, const std::string& size = "[1000, 800]",
                    std::uint32_t resolution = 100)
{
    // displays and size are spliced in as they are, so each must already be JSON text; every call
    // here passes an array. Only the resolution is formatted as a number. The default size of 1000
    // by 800 and resolution of 100 are what the tablet dialog tests' limits rest on.
    return R"({"name": "mapping", "displays": )" + displays +
           R"(, "tablets": [{"model": 85, "size": )" + size + R"(, "resolution": )" +
           std::to_string(resolution) +
           R"(, "tools": [{"type": 2, "serial": 1001, "switches": 2, "eraser": true},
                          {"type": 3, "serial": 1002, "buttons": 3}]}]})";
}
// One display at the origin, 1024 by 768. As a screen rectangle in top, left, bottom, right order,
// counting both edges, it is {0, 0, 767, 1023}.
const std::string kOneDisplay = R"([{"name": "Only", "width": 1024, "height": 768}])";
// The side display lies to the left of the main one. x -1920 plus width 1920 ends at -1, and y 360
// plus height 1080 ends at 1439, which gives the rectangle {360, -1920, 1439, -1} that the monitor
// test expects.
const std::string kTwoDisplays =
    R"([{"name": "Main", "width": 2560, "height": 1440},
        {"name": "Side", "x": -1920, "y": 360, "width": 1920, "height": 1080}])";

class MappingViewsOverDriverTest : public ::testing::Test
{
protected:
    ~MappingViewsOverDriverTest() override { Stop(); }

    // Undoes StartFile in reverse: the upper view, then the root and the driver object pointer,
    // then the string manager, and last the driver process. Tests that start several drivers call
    // it between runs, and the destructor calls it once more.
    void Stop()
    {
        CUpperView::DisposeInstance();
        mRoot.reset();
        SetDriverObject(nullptr);
        CStringManager::DisposeInstance();
        mDriver.reset();
    }
    /// Starts the driver with a profile file, links the upper view and shows the page of tab.
    void StartFile(const std::string& path, std::uint32_t tab = CUpperView::kTabPen,
                   bool anyTablet = false)
    {
        // The driver is started before any view exists. If it does not serve, the helper stops
        // before making the root or the upper view.
        mDriver.emplace(TABLETDRIVERD_PATH, mEnvironment.PortDirectory(),
                        std::vector<std::string>{"--profile", path});
        ASSERT_TRUE(mDriver->IsServing()) << mDriver->StartLog();
        // Installed again on every start, after Stop has disposed of the previous run. The cast
        // takes the translator made under this factory to be the recording one.
        CObjectFactory::InstallInstance(std::make_unique<CMappingTestFactory>());
        mpTranslator = static_cast<CRecordingTranslator*>(CEventTranslator::Instance());
        mRoot = std::make_unique<CDriverObject>();
        SetDriverObject(mRoot.get());
        ASSERT_EQ(mRoot->Init(CDataKey()), kNoErr);
        mpUpper = CUpperView::Instance();
        ASSERT_NE(mpUpper, nullptr);
        // With anyTablet, a failed link is not a test failure. The helper returns with mpUpper set
        // but nothing shown, and the caller checks PageGrouping to skip that profile.
        const OSErr16 linked = mpUpper->Link(mRoot.get(), CKolvoView::kLinkSelf);
        if (anyTablet && linked != kNoErr)
            return;
        ASSERT_EQ(linked, kNoErr);
        // Only a tab other than kTabPen is chosen with an event; the pen tab needs none.
        if (tab != CUpperView::kTabPen)
        {
            ASSERT_EQ(Event(kEventSetValue, CUpperView::kViewTabs, &tab), kNoErr);
        }
        // One full update shows the page. The updates it sent are then dropped, so tests see only
        // those caused by their own events.
        ASSERT_EQ(Event(kEventUpdate, kViewAll), kNoErr);
        mpTranslator->sent.clear();
    }
    void Start(const std::string& profileText, std::uint32_t tab = CUpperView::kTabPen)
    {
        // Every start writes the same profile.json, replacing the previous run's text.
        const std::string path = mFolder.File("profile.json");
        std::ofstream(path) << profileText;
        StartFile(path, tab);
    }
    std::string Control(const std::vector<std::string>& args)
    {
        std::string out;
        EXPECT_EQ(mDriver->Control(TABLETCTL_PATH, args, out), 0) << out;
        // The tool's output ends in a newline. Dropping one lets results compare with plain
        // strings such as "1".
        if (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }
    OSErr16 Event(std::uint32_t eventID, EViewID viewID, void* data = nullptr)
    {
        return mpTranslator->EventHandler(eventID, viewID, data);
    }
    OSErr16 SetNumber(EViewID viewID, std::int32_t value, bool checkOnly = false)
    {
        // With checkOnly, kEventCheckOnly is ORed into the set event, so the value is only
        // checked, as TypingOnlyChecksAndLeavingTheBoxStores shows.
        return Event(checkOnly ? (kEventSetValue | kEventCheckOnly) : kEventSetValue, viewID,
                     &value);
    }
    std::int32_t GetNumber(EViewID viewID)
    {
        // Preset to -1 so that a get which writes nothing shows up.
        std::int32_t value = -1;
        EXPECT_EQ(Event(kEventGetValue, viewID, &value), kNoErr);
        return value;
    }
    std::string GetText(EViewID viewID)
    {
        char text[256] = {};
        EXPECT_EQ(Event(kEventGetValue, viewID, text), kNoErr);
        return text;
    }
    Rect GetRect(EViewID viewID)
    {
        Rect rect{};
        EXPECT_EQ(Event(kEventGetValue, viewID, rect.data()), kNoErr);
        return rect;
    }
    CMappingModeView* Section(EViewID view = CMappingModeView::kViewPenSection) const
    {
        // The section is looked up in the page that is current now. The result is null when no
        // page is shown, or when the registered view is not a CMappingModeView, which dynamic_cast
        // reports.
        CSuperView* page = mpUpper->CurrentPage();
        return page != nullptr ? dynamic_cast<CMappingModeView*>(page->GetRegisteredView(view))
                               : nullptr;
    }
    /// The localized text of table and index, as the portion dialogs show it.
    static std::string Message(const char* table, std::uint16_t index)
    {
        char text[256] = {};
        // table is the name of the string table, and both arguments go to the string manager
        // unchanged. A failed lookup fails the test and names both.
        EXPECT_EQ(CStringManager::Instance()->GetStringCopy(table, index, text), kNoErr)
            << table << ":" << index;
        return text;
    }
    bool Sent(EViewID view, std::uint32_t update) const
    {
        const auto& sent = mpTranslator->sent;
        return std::find(sent.begin(), sent.end(), SentUpdate{view, update}) != sent.end();
    }
    /// Opens the pen-mode dialog from the pen page and the portion dialog of defineButton.
    void OpenPortion(EViewID defineButton)
    {
        // 1212 is the pen section's Details button that opens the pen-mode dialog. The portion
        // dialog then opens over it, leaving two event targets. Tests pass 2353 for the screen
        // portion and 2356 for the tablet portion.
        ASSERT_EQ(Event(kEventSetValue, 1212), kNoErr);
        ASSERT_EQ(mpUpper->TopEventTarget(), Section()->PenModeDialog());
        ASSERT_EQ(Event(kEventSetValue, defineButton), kNoErr);
        ASSERT_EQ(mpUpper->EventTargetCount(), 2u);
        mpTranslator->sent.clear();
    }
    /// The rows of the monitor pop-up list, each with its title.
    std::vector<std::pair<std::uintptr_t, std::string>> MonitorList()
    {
        // 2352 is the monitor pop-up list. Each row's word is kept with its title; in these tests
        // the words are display numbers from 1, not addresses.
        std::vector<std::pair<std::uintptr_t, std::string>> rows;
        SListRequest count = SListRequest::ChildCount();
        EXPECT_EQ(Event(kEventGetChildCount, 2352, &count), kNoErr);
        for (std::uintptr_t i = 0; i < count.word2; ++i)
        {
            SListRequest child = SListRequest::Child(nullptr, static_cast<std::uint32_t>(i));
            EXPECT_EQ(Event(kEventGetChild, 2352, &child), kNoErr);
            char title[kListTextSize] = {};
            SListRequest ask =
                SListRequest::ChildData(SListRequest::Pointer(child.word3), kSubdataTitle, title);
            EXPECT_EQ(Event(kEventGetValue, 2352, &ask), kNoErr);
            rows.emplace_back(child.word3, title);
        }
        return rows;
    }
    OSErr16 ChooseMonitor(std::uintptr_t row)
    {
        // The selection is set to the given row word, passed by address the same way the list
        // control sets it.
        SListRequest set = SListRequest::ChildData(nullptr, kSubdataSelection, &row);
        return Event(kEventSetValue, 2352, &set);
    }
    std::uintptr_t ChosenMonitor()
    {
        // 99 is no display number, so a request that is never answered shows up.
        std::uintptr_t row = 99;
        SListRequest get = SListRequest::ChildData(nullptr, kSubdataSelection, &row);
        EXPECT_EQ(Event(kEventGetValue, 2352, &get), kNoErr);
        return row;
    }

    StDriverTestEnvironment mEnvironment;
    StEnvironmentVariable mBundlePath{"PENVIA_BUNDLE_PATH", PENVIA_BINARY_DIR};
    CTempFolder mFolder;
    std::optional<CDriverProcess> mDriver;
    CRecordingTranslator* mpTranslator = nullptr;
    std::unique_ptr<CDriverObject> mRoot;
    CUpperView* mpUpper = nullptr;
};

TEST_F(MappingViewsOverDriverTest, EveryShippedProfileServesTheMappingOfEachTool)
{
    // The items the mapping views read; each must read without failure from the driver.
    const EDriverDataItem items[] = {
        kItemMappingMode,     kItemTabletSizeRecord, kItemMouseModeParam191, kItemMouseModeParam221,
        kItemScreenPortion,   kItemScreenArea,       kItemScreenMonitor,     kItemTabletPortion,
        kItemTabletAreaKind,  kItemProportions,      kItemMappingPicture,    kItemTabletParam161,
        kItemMappingsParam140};
    // Every profile file in the source tree's driver/profiles folder is started. Directory order
    // is not fixed, and nothing here depends on it.
    const std::filesystem::path folder =
        std::filesystem::path(PENVIA_SOURCE_DIR) / "driver" / "profiles";
    int served = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        // anyTablet lets a profile whose tablet the pane does not show get through the start, so
        // that it can be skipped below.
        StartFile(entry.path().string(), CUpperView::kTabPen, true);
        if (mpUpper == nullptr || mpUpper->PageGrouping() == nullptr)
        {
            Stop(); // no tablet the pane shows
            continue;
        }
        for (const EViewID section :
             {CMappingModeView::kViewPenSection, CMappingModeView::kViewPuckSection})
        {
            const std::uint32_t tab = section == CMappingModeView::kViewPenSection
                                          ? CUpperView::kTabPen
                                          : CUpperView::kTabMouse;
            // A tablet without a pen, or without a puck, has a negative index for that tool, and
            // its section is skipped.
            if ((tab == CUpperView::kTabPen ? mpUpper->StylusIndex() : mpUpper->PuckIndex()) < 0)
                continue;
            std::uint32_t chosen = tab;
            ASSERT_EQ(Event(kEventSetValue, CUpperView::kViewTabs, &chosen), kNoErr);
            CMappingModeView* view = Section(section);
            ASSERT_NE(view, nullptr);
            CDataGrouping* mapping = view->LinkedMapping();
            ASSERT_NE(mapping, nullptr) << "the section is linked, shown or not";
            for (const EDriverDataItem item : items)
            {
                CDriverData* data = nullptr;
                // Every item must be reachable from the section's mapping and must check for
                // updates without an error.
                ASSERT_EQ(mapping->GetDriverDataItem(item, data), kNoErr) << item;
                std::int8_t changed = 0;
                EXPECT_EQ(data->CheckForUpdate(changed, nullptr), kNoErr) << "item " << item;
            }
            // Screen tablets map to their own display: the driver says so, and the section hides.
            const bool screenTablet = name.rfind("screen-tablet", 0) == 0;
            EXPECT_EQ(view->Visibility(), screenTablet ? kVisibilityHidden : kVisibilityShown);
            ++served;
        }
        Stop();
    }
    // At least eight sections must be checked across all profiles, so that skipped profiles cannot
    // leave the test passing with nothing checked.
    EXPECT_GE(served, 8);
}

TEST_F(MappingViewsOverDriverTest, ScreenTabletMapsToItsOwnDisplay)
{
    StartFile(std::string(PENVIA_SOURCE_DIR) + "/driver/profiles/screen-tablet.json");
    // Nothing in the pane sets these values: the screen tablet's profile alone makes the driver
    // report screen area 1 and monitor 2.
    EXPECT_EQ(Control({"get", "pen", "screen-area"}), "1");
    EXPECT_EQ(Control({"get", "pen", "monitor"}), "2") << "the pen display is the second";
    EXPECT_EQ(Control({"get", "pen", "screen-origin"}), "1920,0,0");
    EXPECT_EQ(Control({"get", "pen", "screen-extent"}), "1920,1080,1");
}

TEST_F(MappingViewsOverDriverTest, ModeChoiceEnablesItsDetailsButtonAtOnce)
{
    struct SCase
    {
        // For each tool: the section, its mode pop-up and its two Details buttons. The pen's IDs
        // start at 1205 and the puck's at 1308.
        EViewID section, mode, penDetails, mouseDetails;
        std::uint32_t tab;
        const char* tool;
    };
    const SCase cases[] = {
        {1205, 1206, 1212, 1213, CUpperView::kTabPen, "pen"},
        {1308, 1309, 1315, 1316, CUpperView::kTabMouse, "puck"},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.tool);
        Start(Profile(kOneDisplay), row.tab);
        ASSERT_NE(Section(row.section), nullptr);
        EXPECT_EQ(GetNumber(row.mode), 0);

        // Mode 1 is stored in the driver at once, disables the pen Details button and shows the
        // mouse one. Mode 0 does the reverse.
        ASSERT_EQ(SetNumber(row.mode, 1), kNoErr);
        EXPECT_EQ(Control({"get", row.tool, "mapping-mode"}), "1");
        EXPECT_TRUE(Sent(row.penDetails, kUpdateDisable));
        EXPECT_TRUE(Sent(row.mouseDetails, kUpdateShow));

        mpTranslator->sent.clear();
        ASSERT_EQ(SetNumber(row.mode, 0), kNoErr);
        EXPECT_EQ(Control({"get", row.tool, "mapping-mode"}), "0");
        EXPECT_TRUE(Sent(row.penDetails, kUpdateShow));
        EXPECT_TRUE(Sent(row.mouseDetails, kUpdateDisable));

        // Each Details button opens its dialog over the tool's mapping.
        ASSERT_EQ(Event(kEventSetValue, row.mouseDetails), kNoErr);
        EXPECT_EQ(mpUpper->TopEventTarget(),
                  static_cast<CKolvoView*>(Section(row.section)->MouseModeDialog()));
        // A revert addressed to 2300 closes the mouse-mode dialog, and one addressed to 2350
        // closes the pen-mode dialog, leaving no event target.
        ASSERT_EQ(Event(kEventRevert, 2300), kNoErr);
        ASSERT_EQ(Event(kEventSetValue, row.penDetails), kNoErr);
        EXPECT_EQ(mpUpper->TopEventTarget(),
                  static_cast<CKolvoView*>(Section(row.section)->PenModeDialog()));
        ASSERT_EQ(Event(kEventRevert, 2350), kNoErr);
        EXPECT_EQ(mpUpper->EventTargetCount(), 0u);
        // Stopped before the next case, whose Start brings up a new driver and new views.
        Stop();
    }
}

TEST_F(MappingViewsOverDriverTest, MouseModeDialogCancelPutsTheDriversSettingsBack)
{
    Start(Profile(kOneDisplay));
    // 1213 opens the mouse-mode dialog. 2305 is a number in it that the test raises by 3 and
    // expects Cancel to put back.
    ASSERT_EQ(Event(kEventSetValue, 1213), kNoErr);
    const std::int32_t speed = GetNumber(2305);
    ASSERT_EQ(SetNumber(2305, speed + 3), kNoErr);
    EXPECT_EQ(GetNumber(2305), speed + 3);
    ASSERT_EQ(Event(kEventRevert, 2300), kNoErr);
    EXPECT_EQ(mpUpper->EventTargetCount(), 0u);
    // Reopened after Cancel, the dialog reads the driver's value again and not the one typed.
    // Apply then closes it.
    ASSERT_EQ(Event(kEventSetValue, 1213), kNoErr);
    EXPECT_EQ(GetNumber(2305), speed);
    ASSERT_EQ(Event(kEventApply, 2300), kNoErr);
}

struct SMonitorCase
{
    const char* name;
    const std::string* displays;
    std::vector<std::pair<std::uintptr_t, std::string>> list;
    /// Per display: the screen rectangle the driver then maps to.
    std::vector<Rect> screens;
};

TEST_F(MappingViewsOverDriverTest, MonitorChoiceListsTheDriversDisplaysAndMapsToTheOneChosen)
{
    const SMonitorCase cases[] = {
        {"one display", &kOneDisplay, {{1, "Only (1)"}}, {{0, 0, 767, 1023}}},
        {"two displays",
         &kTwoDisplays,
         {{1, "Main (1)"}, {2, "Side (2)"}},
         {{0, 0, 1439, 2559}, {360, -1920, 1439, -1}}},
    };
    for (const SMonitorCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        Start(Profile(*row.displays));
        ASSERT_EQ(Event(kEventSetValue, 1212), kNoErr);
        EXPECT_EQ(MonitorList(), row.list);
        // The pop-up builds its list once, and again only when the displays change.
        for (const std::uint32_t expected : {1u, 0u})
        {
            // Preset to 99. The first ask answers 1, so the list must be built; the second answers
            // 0, so the first ask cleared the need.
            std::uint32_t rebuild = 99;
            SListRequest ask = SListRequest::ChildData(nullptr, kSubdataRebuild, &rebuild);
            ASSERT_EQ(Event(kEventGetValue, 2352, &ask), kNoErr);
            EXPECT_EQ(rebuild, expected);
        }

        // Whole desktop: no monitor to choose.
        ASSERT_EQ(SetNumber(2351, 0), kNoErr);
        EXPECT_TRUE(Sent(2352, kUpdateDisable));
        EXPECT_TRUE(Sent(2353, kUpdateDisable));
        // A portion: the Define button, still no monitor.
        mpTranslator->sent.clear();
        ASSERT_EQ(SetNumber(2351, 1), kNoErr);
        EXPECT_TRUE(Sent(2353, kUpdateShow));
        EXPECT_FALSE(Sent(2352, kUpdateShow));
        // A monitor: the chooser comes on, the Define button goes off.
        mpTranslator->sent.clear();
        ASSERT_EQ(SetNumber(2351, 2), kNoErr);
        EXPECT_TRUE(Sent(2352, kUpdateShow));
        EXPECT_TRUE(Sent(2353, kUpdateDisable));
        // Choice 2 of the area pop-up is stored in the driver as screen area 1.
        EXPECT_EQ(Control({"get", "pen", "screen-area"}), "1");

        for (std::size_t n = 1; n <= row.screens.size(); ++n)
        {
            SCOPED_TRACE(n);
            // The row word is the display number n. It is stored as the driver's monitor n and
            // read back as the same word.
            ASSERT_EQ(ChooseMonitor(n), kNoErr);
            EXPECT_EQ(Control({"get", "pen", "monitor"}), std::to_string(n));
            EXPECT_EQ(ChosenMonitor(), n);
            EXPECT_EQ(GetNumber(2351), 2) << "the pop-up shows a monitor, the chooser which";
            // The mapping picture's screen rectangle is the display's.
            std::array<std::int32_t, 12> picture{};
            // The picture's first four values are the screen rectangle. With two displays,
            // choosing 2 gives {360, -1920, 1439, -1}, the side display's bounds.
            ASSERT_EQ(Event(kEventGetValue, 2357, picture.data()), kNoErr);
            EXPECT_EQ((Rect{picture[0], picture[1], picture[2], picture[3]}), row.screens[n - 1]);
        }
        // Choosing one past the last display changes nothing: the driver keeps the last display
        // chosen in the loop.
        ChooseMonitor(row.screens.size() + 1); // no display beyond the driver's
        EXPECT_EQ(Control({"get", "pen", "monitor"}), std::to_string(row.screens.size()));

        // OK keeps the choice; the driver refuses a monitor it does not have.
        ASSERT_EQ(Event(kEventApply, 2350), kNoErr);
        EXPECT_EQ(mpUpper->EventTargetCount(), 0u);
        std::string out;
        // Set directly with the control tool, that same monitor number makes the tool exit with an
        // error.
        EXPECT_NE(mDriver->Control(
                      TABLETCTL_PATH,
                      {"set", "pen", "monitor", std::to_string(row.screens.size() + 1)}, out),
                  0);
        Stop();
    }
}

TEST_F(MappingViewsOverDriverTest, ProportionsAndTabletAreaAreKeptOnOkAndPutBackOnCancel)
{
    struct SCase
    {
        const char* name;
        EViewID view;
        std::int32_t value;
        const char* setting;
        const char* stored; ///< the driver's code for value
    };
    const SCase cases[] = {
        {"proportions kept", 2354, 1, "proportions", "1"},
        {"proportions free", 2354, 0, "proportions", "2"},
        {"a portion of the tablet", 2355, 1, "tablet-area", "1"},
        {"the whole tablet", 2355, 0, "tablet-area", "0"},
    };
    Start(Profile(kOneDisplay));
    // Cancel runs first for all four cases, then OK, so the OK pass starts from what the Cancel
    // pass put back.
    for (const bool ok : {false, true})
        for (const SCase& row : cases)
        {
            SCOPED_TRACE(std::string(row.name) + (ok ? ", OK" : ", Cancel"));
            // The driver's value before this case, which Cancel must put back.
            const std::string before = Control({"get", "pen", row.setting});
            ASSERT_EQ(Event(kEventSetValue, 1212), kNoErr);
            ASSERT_EQ(SetNumber(row.view, row.value), kNoErr);
            EXPECT_EQ(Control({"get", "pen", row.setting}), row.stored) << "stored at once";
            EXPECT_EQ(GetNumber(row.view), row.value);
            ASSERT_EQ(Event(ok ? kEventApply : kEventRevert, 2350), kNoErr);
            EXPECT_EQ(Control({"get", "pen", row.setting}), ok ? row.stored : before);
        }
}

TEST_F(MappingViewsOverDriverTest, ADisplayChosenElsewhereShowsAsOneDisplayWithItsNumber)
{
    Start(Profile(kTwoDisplays));
    // Area kind 1 with monitor 2 reads as choice 4; the pop-up of the three kinds shows it as
    // "one display", the display pop-up as the second display.
    Control({"set", "pen", "screen-area", "1"});
    Control({"set", "pen", "monitor", "2"});
    ASSERT_EQ(Event(kEventSetValue, 1212), kNoErr);
    EXPECT_EQ(GetNumber(2351), 2);
    EXPECT_EQ(ChosenMonitor(), 2u);
    // The monitor chooser shows because the area reads as one display.
    EXPECT_TRUE(Sent(2352, kUpdateShow));
    // Choosing "one display" again keeps the display.
    ASSERT_EQ(SetNumber(2351, 2), kNoErr);
    // Choosing the same kind again must not reset the display to the first one.
    EXPECT_EQ(Control({"get", "pen", "monitor"}), "2");
    ASSERT_EQ(Event(kEventApply, 2350), kNoErr);
}

TEST_F(MappingViewsOverDriverTest, CancelOfTheMonitorChoiceGoesBackToTheDesktop)
{
    Start(Profile(kTwoDisplays));
    ASSERT_EQ(Event(kEventSetValue, 1212), kNoErr);
    ASSERT_EQ(SetNumber(2351, 2), kNoErr);
    ASSERT_EQ(ChooseMonitor(2), kNoErr);
    ASSERT_EQ(Control({"get", "pen", "monitor"}), "2");
    ASSERT_EQ(Event(kEventRevert, 2350), kNoErr);
    // Cancel takes back both the area and the display chosen in the dialog. Both return to 0.
    EXPECT_EQ(Control({"get", "pen", "screen-area"}), "0");
    EXPECT_EQ(Control({"get", "pen", "monitor"}), "0");
}

struct SBoxCase
{
    const char* name;
    EViewID box;
    std::int32_t value;
    std::uint16_t message; ///< 0: stored
    Rect after;            ///< the rectangle the dialog and the driver then hold
    // -1 appends nothing. Any other value is put after the message in parentheses; in these cases
    // it is the tablet's width or height.
    std::int32_t appended = -1;
};

TEST_F(MappingViewsOverDriverTest, TypedScreenSidesAreCheckedAgainstTheLimitsAndEachOther)
{
    // One 1024 x 768 display; the limits as the window writes them for it.
    const Rect base{0, 0, 767, 1023};
    // The limits reach two past the display's edges, so a side may go up to 769 or 1025 but not
    // beyond.
    Rect limits{0, 0, 769, 1025};
    // Reaching a limit is allowed: a bottom of 769 is taken. The top, though, must stay above the
    // bottom: 767, equal to the bottom, is refused.
    const SBoxCase cases[] = {
        {"bottom below the limit", 2404, 800, 6, base},
        {"bottom at the limit", 2404, 769, 0, {0, 0, 769, 1023}},
        {"top at the bottom", 2403, 767, 3, base},
        {"top below the bottom", 2403, 800, 3, base},
        {"left at the right", 2405, 1023, 4, base},
        {"right beyond the limit", 2406, 1100, 8, base},
        {"top above the limit", 2403, -5, 5, base},
        {"left beyond the limit", 2405, -1, 7, base},
        {"a smaller portion", 2405, 100, 0, {0, 100, 767, 1023}},
        {"every side", 2403, 10, 0, {10, 0, 767, 1023}},
    };
    Start(Profile(kOneDisplay));
    OpenPortion(2353);
    // 2409 takes the limits, and every case below is checked against them.
    ASSERT_EQ(Event(kEventSetValue, 2409, limits.data()), kNoErr);
    for (const SBoxCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        Rect start = base;
        ASSERT_EQ(Event(kEventSetValue, 2401, start.data()), kNoErr);
        mpTranslator->sent.clear();

        // A typed side answers kNoErr even when it is refused. The refusal shows only in the
        // message, in an unchanged rectangle, and in a value update that puts the stored side back
        // into its box.
        EXPECT_EQ(SetNumber(row.box, row.value), kNoErr);
        EXPECT_EQ(GetRect(2401), row.after);
        EXPECT_EQ(GetText(2407), row.message == 0 ? "" : Message("2400", row.message));
        EXPECT_TRUE(Sent(2407, kUpdateValue));
        EXPECT_TRUE(Sent(2410, kUpdateShow)) << "the stored rectangle is good either way";
        EXPECT_EQ(Sent(row.box, kUpdateValue), row.message != 0)
            << "a refused box shows the stored side again";
        // The driver's origin is left, then top, then 0; its extent is width, then height, then 1,
        // with both edges counted. Example: "a smaller portion" sets left to 100, giving origin
        // "100,0,0" and an extent of 1023 - 100 + 1 = 924 by 768, that is "924,768,1".
        EXPECT_EQ(Control({"get", "pen", "screen-origin"}),
                  std::to_string(row.after[1]) + "," + std::to_string(row.after[0]) + ",0");
        EXPECT_EQ(Control({"get", "pen", "screen-extent"}),
                  std::to_string(row.after[3] - row.after[1] + 1) + "," +
                      std::to_string(row.after[2] - row.after[0] + 1) + ",1");
    }
    // Both the top and the left beyond their limits: the left's message.
    Rect start = base;
    ASSERT_EQ(Event(kEventSetValue, 2401, start.data()), kNoErr);
    // The new limits start at 10, so base's top and left, both 0, lie beyond them at the same
    // time.
    limits = {10, 10, 769, 1025};
    ASSERT_EQ(Event(kEventSetValue, 2409, limits.data()), kNoErr);
    EXPECT_EQ(SetNumber(2406, 1000), kNoErr);
    EXPECT_EQ(GetText(2407), Message("2400", 7));
}

TEST_F(MappingViewsOverDriverTest, TypedTabletSidesAreCheckedAgainstTheTabletAndEachOther)
{
    // 1000 x 800 counts at 100 counts per inch: the smallest side is 100.
    const Rect base{0, 0, 799, 999};
    // Sides must lie at least 100 apart. Left 899 to right 999 is 100 and is taken; top 700 to
    // bottom 799 is 99 and is refused. A right of 1000 is taken, while 1001 is refused with the
    // width, 1000, appended.
    const SBoxCase cases[] = {
        {"right beyond the width", 2456, 1001, 10, base, 1000},
        {"right at the width", 2456, 1000, 0, {0, 0, 799, 1000}},
        {"bottom beyond the height", 2454, 801, 8, base, 800},
        {"top outside", 2453, -1, 7, base},
        {"left outside", 2455, -1, 9, base},
        {"top below the bottom", 2453, 900, 3, base},
        {"left right of the right", 2455, 1200, 4, base},
        {"narrower than an inch", 2456, 10, 5, base},
        {"an inch wide", 2455, 899, 0, {0, 899, 799, 999}},
        {"shorter than an inch", 2453, 700, 5, base},
    };
    Start(Profile(kOneDisplay));
    // No limits are set here; the tablet dialog checks against the tablet's own size.
    OpenPortion(2356);
    for (const SBoxCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        Rect start = base;
        ASSERT_EQ(Event(kEventSetValue, 2451, start.data()), kNoErr);
        mpTranslator->sent.clear();

        EXPECT_EQ(SetNumber(row.box, row.value), kNoErr);
        EXPECT_EQ(GetRect(2451), row.after);
        std::string message = row.message == 0 ? "" : Message("2450", row.message);
        if (row.appended >= 0)
            message += " (" + std::to_string(row.appended) + ")";
        EXPECT_EQ(GetText(2457), message);
        EXPECT_TRUE(Sent(2460, kUpdateShow));
        EXPECT_EQ(Sent(row.box, kUpdateValue), row.message != 0);
        // Only the origin is compared, as left, top, 0.
        EXPECT_EQ(Control({"get", "pen", "tablet-origin"}),
                  std::to_string(row.after[1]) + "," + std::to_string(row.after[0]) + ",0");
    }
    // A right beyond the width (dragged there) and a top typed below the bottom: the top's
    // message, with the width shown.
    Rect tooWide{0, 0, 799, 1001};
    // Set through the rectangle view, the way a drag sets it, and not typed into a box.
    ASSERT_EQ(Event(kEventSetValue, 2451, tooWide.data()), kNoErr);
    EXPECT_EQ(SetNumber(2453, 900), kNoErr);
    EXPECT_EQ(GetText(2457), Message("2450", 3) + " (1000)");
}

TEST_F(MappingViewsOverDriverTest, AnAreaBeyondTheScreensOrTheTabletIsMendedOneSideAtATime)
{
    // The stored areas lie beyond a 1024 x 768 desktop (its bottom and right) and beyond a
    // 1000 x 800 tablet (its bottom): any side that breaks no new rule is taken, in any order,
    // and the message line says what is left.
    struct SStep
    {
        EViewID box;
        std::int32_t value;
        bool taken;
        std::uint16_t message; ///< what the message line says after the step; 0 for nothing
    };
    struct SDialogCase
    {
        const char* name;
        EViewID define, rectangle, messageView;
        const char* table;
        Rect stored;
        std::vector<SStep> steps;
    };
    const SDialogCase cases[] = {
        {"screen",
         2353,
         2401,
         2407,
         "2400",
         {0, 0, 1199, 1919},
         {{2405, 10, true, 8},     // the left: the right (and the bottom) still beyond
          {2403, -5, false, 5},    // a top above the screen is a new fault, and said so
          {2404, 700, true, 8},    // the bottom mended: the right is left
          {2406, 1000, true, 0}}}, // every side good
        {"tablet",
         2356,
         2451,
         2457,
         "2450",
         {0, 0, 899, 999},
         {{2455, 10, true, 8}, {2453, -1, false, 8}, {2454, 700, true, 0}}},
    };
    for (const SDialogCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        Start(Profile(kOneDisplay));
        OpenPortion(row.define);
        // Only the screen dialog takes limits, and here they are exactly the display's edges. The
        // stored {0, 0, 1199, 1919} therefore lies beyond them at the bottom and the right.
        if (row.rectangle == 2401)
        {
            Rect limits{0, 0, 767, 1023};
            ASSERT_EQ(Event(kEventSetValue, 2409, limits.data()), kNoErr);
        }
        Rect stored = row.stored;
        // The out-of-bounds rectangle is set through the view and read back unchanged, so the
        // dialog holds an area that breaks the rules before any typing.
        ASSERT_EQ(Event(kEventSetValue, row.rectangle, stored.data()), kNoErr);
        ASSERT_EQ(GetRect(row.rectangle), row.stored);
        for (const SStep& step : row.steps)
        {
            SCOPED_TRACE(step.box);
            const Rect before = GetRect(row.rectangle);
            EXPECT_EQ(SetNumber(step.box, step.value), kNoErr);
            const Rect after = GetRect(row.rectangle);
            // The boxes come top, bottom, left, right after the rectangle; its sides go top,
            // left, bottom, right.
            constexpr std::size_t kSideOfBox[] = {0, 2, 1, 3};
            // Example: screen box 2405 minus 2403 is 2, and kSideOfBox[2] is 1, the left side.
            const std::size_t side = kSideOfBox[step.box - (row.rectangle + 2)];
            // A step counts as taken when the rectangle's side now equals the typed value.
            EXPECT_EQ(after[side] == step.value, step.taken);
            if (!step.taken)
            {
                EXPECT_EQ(after, before);
            }
            const std::string message = GetText(row.messageView);
            if (step.message == 0)
            {
                EXPECT_EQ(message, "");
            }
            else
            {
                // Only the start of the message is compared, since a number may follow it in
                // parentheses.
                EXPECT_EQ(message.rfind(Message(row.table, step.message), 0), 0u) << message;
            }
        }
        Stop();
    }
}

TEST_F(MappingViewsOverDriverTest, TypingOnlyChecksAndLeavingTheBoxStores)
{
    struct SCase
    {
        EViewID define, box, ok, rectangle;
        std::int32_t bad, good;
        const char* originName;
    };
    const SCase cases[] = {
        {2353, 2405, 2410, 2401, 2000, 200, "screen-origin"},
        {2356, 2455, 2460, 2451, 5000, 200, "tablet-origin"},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.box);
        Start(Profile(kOneDisplay));
        OpenPortion(row.define);
        Rect limits{0, 0, 769, 1025};
        ASSERT_EQ(Event(kEventSetValue, 2409, limits.data()), kNoErr);
        const Rect before = GetRect(row.rectangle);
        const std::string driverBefore = Control({"get", "pen", row.originName});

        mpTranslator->sent.clear();
        // A check-only value beyond the limits answers kErrCheckFailed and disables OK. A good
        // value answers kNoErr and shows OK again, and neither changes the rectangle or the
        // driver.
        EXPECT_EQ(SetNumber(row.box, row.bad, true), kErrCheckFailed);
        EXPECT_TRUE(Sent(row.ok, kUpdateDisable));
        mpTranslator->sent.clear();
        EXPECT_EQ(SetNumber(row.box, row.good, true), kNoErr);
        EXPECT_TRUE(Sent(row.ok, kUpdateShow));
        EXPECT_EQ(GetRect(row.rectangle), before) << "checking changes nothing";
        EXPECT_EQ(Control({"get", "pen", row.originName}), driverBefore);

        // Without the flag, the same good value is stored at once and moves the driver's origin.
        EXPECT_EQ(SetNumber(row.box, row.good), kNoErr);
        EXPECT_EQ(GetNumber(row.box), row.good);
        EXPECT_NE(Control({"get", "pen", row.originName}), driverBefore);
        Stop();
    }
}

TEST_F(MappingViewsOverDriverTest, DraggedRectangleRefreshesTheFourBoxes)
{
    Start(Profile(kOneDisplay));
    OpenPortion(2356);
    Rect dragged{100, 200, 500, 700};
    // Setting the whole rectangle sends a value update to each of the four side boxes. The boxes
    // then read top 100, left 200, bottom 500 and right 700.
    ASSERT_EQ(Event(kEventSetValue, 2451, dragged.data()), kNoErr);
    for (const EViewID box : {2453, 2455, 2454, 2456})
        EXPECT_TRUE(Sent(box, kUpdateValue)) << box;
    EXPECT_EQ(GetNumber(2453), 100);
    EXPECT_EQ(GetNumber(2455), 200);
    EXPECT_EQ(GetNumber(2454), 500);
    EXPECT_EQ(GetNumber(2456), 700);
}

TEST_F(MappingViewsOverDriverTest, CancelLeavesTheMappingAsItWas)
{
    struct SCase
    {
        const char* name;
        EViewID define, box, portion;
        std::int32_t value;
        bool cancelPortion; ///< Cancel in the portion dialog, else OK there and Cancel after
        const char* originName;
    };
    const SCase cases[] = {
        {"screen portion cancelled", 2353, 2405, 2400, 300, true, "screen-origin"},
        {"screen portion kept, pen-mode cancelled", 2353, 2405, 2400, 300, false, "screen-origin"},
        {"tablet portion cancelled", 2356, 2455, 2450, 300, true, "tablet-origin"},
        {"tablet portion kept, pen-mode cancelled", 2356, 2455, 2450, 300, false, "tablet-origin"},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        Start(Profile(kOneDisplay));
        const std::string origin = Control({"get", "pen", row.originName});
        // The area is recorded as well, because the OK-then-Cancel path sets the area pop-up to 1
        // before its Cancel.
        const std::string area = Control({"get", "pen", "screen-area"});
        OpenPortion(row.define);
        Rect limits{0, 0, 769, 1025};
        ASSERT_EQ(Event(kEventSetValue, 2409, limits.data()), kNoErr);
        ASSERT_EQ(SetNumber(row.box, row.value), kNoErr);
        ASSERT_NE(Control({"get", "pen", row.originName}), origin) << "stored at once";
        if (row.cancelPortion)
        {
            // Cancel in the portion dialog puts the origin back at once. OK in the pen-mode dialog
            // then keeps that.
            ASSERT_EQ(Event(kEventRevert, row.portion), kNoErr);
            EXPECT_EQ(Control({"get", "pen", row.originName}), origin);
            ASSERT_EQ(Event(kEventApply, 2350), kNoErr);
        }
        else
        {
            ASSERT_EQ(Event(kEventApply, row.portion), kNoErr);
            EXPECT_NE(Control({"get", "pen", row.originName}), origin);
            // Choice 1, a portion, changes the area. The pen-mode Cancel must take back both the
            // area and the origin that the portion dialog's OK kept.
            ASSERT_EQ(SetNumber(2351, 1), kNoErr);
            ASSERT_EQ(Event(kEventRevert, 2350), kNoErr);
        }
        EXPECT_EQ(mpUpper->EventTargetCount(), 0u);
        EXPECT_EQ(Control({"get", "pen", row.originName}), origin);
        EXPECT_EQ(Control({"get", "pen", "screen-area"}), area);
        Stop();
    }
}

TEST_F(MappingViewsOverDriverTest, DefaultResetsThePortionsAndCancelTakesThatBack)
{
    Start(Profile(kOneDisplay));
    // The pen-mode dialog opened once before, then the portion changed elsewhere.
    ASSERT_EQ(Event(kEventSetValue, 1212), kNoErr);
    // The dialog is opened and closed with OK once, so the driver-made change below comes after
    // that opening.
    ASSERT_EQ(Event(kEventApply, 2350), kNoErr);
    // Origin "200,100,0" and extent "501,401,1" read as the rectangle {100, 200, 500, 700}: top
    // 100, left 200, bottom 100 + 401 - 1 and right 200 + 501 - 1.
    Control({"set", "pen", "tablet-origin", "200,100,0"});
    Control({"set", "pen", "tablet-extent", "501,401,1"});
    OpenPortion(2356);
    EXPECT_EQ(GetRect(2451), (Rect{100, 200, 500, 700}));
    ASSERT_EQ(Event(kEventApply, 2450), kNoErr);

    // Default resets the tablet portion to the whole tablet, whose 1000 by 800 size comes from the
    // profile.
    ASSERT_EQ(Event(kEventSetValue, 2358), kNoErr); // Default
    EXPECT_EQ(Control({"get", "pen", "tablet-origin"}), "0,0,0");
    EXPECT_EQ(Control({"get", "pen", "tablet-extent"}), "1000,800,1");
    EXPECT_EQ(mpUpper->EventTargetCount(), 1u) << "the dialog stays open";

    ASSERT_EQ(Event(kEventRevert, 2350), kNoErr);
    EXPECT_EQ(Control({"get", "pen", "tablet-origin"}), "200,100,0")
        << "Cancel goes back to the dialog's opening";
    EXPECT_EQ(Control({"get", "pen", "tablet-extent"}), "501,401,1");
}

TEST_F(MappingViewsOverDriverTest, PeripheralScreenTabletHasNoTabletAreaChoice)
{
    Start(R"({"name": "m228", "tablets": [{"model": 228, "tools": [
        {"type": 2, "serial": 1001, "switches": 2}]}]})");
    ASSERT_NE(Section(), nullptr);
    ASSERT_EQ(Event(kEventSetValue, 1212), kNoErr);
    CPenModeDetailsView* dialog = Section()->PenModeDialog();
    // For this profile's tablet, the pen-mode dialog registers no 2355 view, the tablet-area
    // choice, and sends that ID a hide update.
    EXPECT_EQ(dialog->GetRegisteredView(2355), nullptr);
    EXPECT_NE(dialog->GetRegisteredView(2356), nullptr) << "the Define button stays";
    EXPECT_TRUE(Sent(2355, kUpdateHide));
}
} // namespace
