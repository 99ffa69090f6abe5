// The tablet pages over the real driver: the text that says what each tablet button does, for
// each function; the function menus of the tablet's buttons and their name dialog; the wheel and
// ring settings that apply to one function only; the pages' Default buttons; the pages of an
// application's own function set.
#include "PrefPane/Source/Common/Xonly/CMacOSXStringManager.h"
#include "model/CDriverObject.h"
#include "pages/CSwitchMenuView.h"
#include "pages/CTabletButtonStaticView.h"
#include "pages/CWheelView.h"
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

/// The real driver interface, the recording translator and the bundle's string tables.
class CTabletPagesFactory : public CViewTestFactory
{
public:
    // Uses the bundle's real string tables, so Localized and Expand read the same texts as the
    // views.
    CStringManager* CreateStringManager() override { return new CMacOSXStringManager; }
};

/// A tablet of model with one controls area at position 2 (the one the tablet pages show) and
/// a pen and a three-button mouse; area is the area's JSON fields after the position.
std::string Profile(int model, const std::string& area, int displays = 1,
                    const std::string& mouse = R"("buttons": 3)")
{
    // Builds one screen entry per display, named D0, D1 and so on. For example, displays=2 gives
    // the entries for "D0" and "D1" joined by ", ".
    std::string screens;
    for (int i = 0; i < displays; ++i)
        screens += std::string(i > 0 ? ", " : "") + R"({"name": "D)" + std::to_string(i) +
                   R"(", "width": 1920, "height": 1080})";
    // The profile lists the Krita application and a single tablet of the given model. Krita gets
    // its own function set, which is the second function set used by the function-set test.
    return R"({"name": "tablet pages", "displays": [)" + screens +
           R"(], "applications": [{"name": "Krita", "longName": "org.kde.krita"}],)"
           R"( "tablets": [{"model": )" +
           std::to_string(model) + R"(, "controls": [{"position": 2, )" + area +
           R"(}], "tools": [{"type": 2, "serial": 1001, "switches": 2, "eraser": true},)"
           R"( {"type": 3, "serial": 1002, )" +
           mouse +
           R"(}], "applicationSettings": [{"application": "Krita", "tools": [0],)"
           R"( "functionSet": true}]}]})";
}

/// The driver path of parameter of tablet button index of the function set of application app.
std::string ButtonPath(int index, int parameter, int app = 0)
{
    // For example, ButtonPath(1, 41) gives
    // "tablet:0/controls:0@kind/area:2@kind/part:0@kind/part:1/41". A nonzero app picks another
    // function set; the function-set test passes Krita's id here.
    return "tablet:0/controls:" + std::to_string(app) + "@kind/area:2@kind/part:0@kind/part:" +
           std::to_string(index) + "/" + std::to_string(parameter);
}
/// The same for wheel 0 and for the ring.
const std::string kWheel = "tablet:0/controls:0@kind/area:2@kind/part:2@kind/part:0/";
std::string WheelPath(int parameter)
{
    // For example, WheelPath(108) gives kWheel followed by "108".
    return kWheel + std::to_string(parameter);
}
std::string RingPath(int parameter)
{
    // The parameter is followed by ":13". For example, RingPath(41) gives
    // ".../part:5@kind/part:0/41:13".
    return "tablet:0/controls:0@kind/area:2@kind/part:5@kind/part:0/" + std::to_string(parameter) +
           ":13";
}

class TabletPagesOverDriverTest : public ::testing::Test
{
protected:
    // A test that stops at a failed ASSERT still tears down the views, the root and the driver
    // here.
    ~TabletPagesOverDriverTest() override { Stop(); }

    // Stop undoes Start in reverse. The views go first, then the root and the driver object set
    // for them, then the string manager, and the driver process last. Tests that loop over rows
    // call Stop before starting the next row.
    void Stop()
    {
        CUpperView::DisposeInstance();
        mRoot.reset();
        SetDriverObject(nullptr);
        CStringManager::DisposeInstance();
        mDriver.reset();
    }

    /// Starts the driver with profileText, makes the upper view, links it and shows the page of
    /// tab.
    void Start(const std::string& profileText, std::uint32_t tab)
    {
        // Each Start writes its own profile file and starts a fresh driver on it, so no setting
        // carries over between rows.
        const std::string path = mFolder.File("profile.json");
        std::ofstream(path) << profileText;
        mDriver.emplace(TABLETDRIVERD_PATH, mEnvironment.PortDirectory(),
                        std::vector<std::string>{"--profile", path});
        ASSERT_TRUE(mDriver->IsServing()) << mDriver->StartLog();
        CObjectFactory::InstallInstance(std::make_unique<CTabletPagesFactory>());
        // Start relies on the factory having made a recording translator, whose sent list the
        // tests read.
        mpTranslator = static_cast<CRecordingTranslator*>(CEventTranslator::Instance());
        mRoot = std::make_unique<CDriverObject>();
        SetDriverObject(mRoot.get());
        ASSERT_EQ(mRoot->Init(CDataKey()), kNoErr);
        mpUpper = CUpperView::Instance();
        ASSERT_NE(mpUpper, nullptr);
        ASSERT_EQ(mpUpper->Link(mRoot.get(), CKolvoView::kLinkSelf), kNoErr);
        // Chooses the page through the tab view, as the window would. The update that follows lets
        // every view read the driver.
        ASSERT_EQ(Event(kEventSetValue, CUpperView::kViewTabs, &tab), kNoErr);
        ASSERT_EQ(Event(kEventUpdate, kViewAll), kNoErr);
        // Clears the updates recorded during start-up, so each test sees only what its own events
        // send.
        mpTranslator->sent.clear();
    }
    std::string Control(const std::vector<std::string>& args)
    {
        std::string out;
        // A nonzero exit of the control tool fails the test and prints the tool's output.
        EXPECT_EQ(mDriver->Control(TABLETCTL_PATH, args, out), 0) << out;
        return out;
    }
    OSErr16 Event(std::uint32_t eventID, EViewID viewID, void* data = nullptr)
    {
        return mpTranslator->EventHandler(eventID, viewID, data);
    }
    CKolvoView* PageView(EViewID view) const
    {
        // Gives null when no page is current, or when the page has no view with that id.
        return mpUpper->CurrentPage() != nullptr ? mpUpper->CurrentPage()->GetRegisteredView(view)
                                                 : nullptr;
    }
    /// A view of the page or, one level down, of one of its superviews.
    CKolvoView* AnyView(EViewID view) const
    {
        if (CKolvoView* found = PageView(view))
            return found;
        CSuperView* page = mpUpper->CurrentPage();
        // Searches only the page's direct superviews, not any deeper levels.
        for (std::uint32_t i = 0; page != nullptr && i < page->GetRegisteredViewCount(); ++i)
            if (auto* super = dynamic_cast<CSuperView*>(page->GetRegisteredViewAt(i)))
                if (CKolvoView* found = super->GetRegisteredView(view))
                    return found;
        return nullptr;
    }
    CSwitchMenuView* Menu(EViewID view) const
    {
        return dynamic_cast<CSwitchMenuView*>(PageView(view));
    }
    /// The state of the setting beside the function of the wheel view wheel.
    VisibilityState Dependent(EViewID wheel) const
    {
        auto* view = dynamic_cast<CWheelView*>(PageView(wheel));
        // Gives kVisibilityUnknown when the view is missing or is not a wheel view.
        return view != nullptr ? view->DependentView()->Visibility() : kVisibilityUnknown;
    }
    std::int32_t MenuFunction(EViewID view)
    {
        std::int32_t code = -1;
        // kMenuRequestCode asks the menu for its current function code, which is written into
        // code.
        SMenuRequest get{0, kMenuRequestCode, &code};
        EXPECT_EQ(Event(kEventGetValue, view, &get), kNoErr);
        return code;
    }
    std::string Text(EViewID view)
    {
        char text[CStringManager::kStringBufferSize] = "unread";
        EXPECT_EQ(Event(kEventGetValue, view, text), kNoErr);
        return text;
    }
    std::int32_t Value(EViewID view)
    {
        std::int32_t value = -1;
        EXPECT_EQ(Event(kEventGetValue, view, &value), kNoErr);
        return value;
    }
    Entries MenuEntries(EViewID view)
    {
        SMenuRequest count;
        EXPECT_EQ(Event(kEventGetChildCount, view, &count), kNoErr);
        Entries entries;
        // After kEventGetChildCount, the kind field holds the number of entries. Each entry is
        // then asked for by its index in the second field.
        for (std::uint32_t i = 0; i < count.kind; ++i)
        {
            std::int32_t code = -1;
            SMenuRequest entry{0, i, &code};
            EXPECT_EQ(Event(kEventGetChild, view, &entry), kNoErr);
            entries.push_back(code);
        }
        return entries;
    }
    OSErr16 Choose(EViewID view, std::int32_t code)
    {
        SMenuRequest choice{0, kMenuRequestCode, &code};
        return Event(kEventSetValue, view, &choice);
    }
    OSErr16 SetText(EViewID view, const char* text)
    {
        // The text is converted to a meta string before it is sent.
        SMetaChar meta[kMetaStringLength] = {};
        CharStringIntoMetaString(text, meta);
        return Event(kEventSetValue, view, meta);
    }
    std::vector<SentUpdate> SentFor(EViewID view) const
    {
        std::vector<SentUpdate> sent;
        // Keeps the updates for one view, in the order they were sent.
        for (const SentUpdate& update : mpTranslator->sent)
            if (update.first == view)
                sent.push_back(update);
        return sent;
    }
    /// The localized text of key.
    static std::string Localized(const char* table, unsigned short index)
    {
        // Gives "?" when the key has no text, the same fallback that Expand uses.
        return CMacOSXStringManager::Instance()->GetCFString(table, index).value_or("?");
    }

    StDriverTestEnvironment mEnvironment;
    StEnvironmentVariable mBundlePath{"PENVIA_BUNDLE_PATH", PENVIA_BINARY_DIR};
    CTempFolder mFolder;
    std::optional<CDriverProcess> mDriver;
    CRecordingTranslator* mpTranslator = nullptr;
    std::unique_ptr<CDriverObject> mRoot;
    CUpperView* mpUpper = nullptr;
};

constexpr std::uint32_t kTabletTab = CUpperView::kTabTablet;
constexpr std::uint32_t kFiveButtonTab = CUpperView::kTabModel95Tablet;
// Button 0 starts with function 35 and button 1 with function 19. Later tests check both starting
// values.
const std::string kFourButtons = R"("buttons": 4, "functions": {"0": 35, "1": 19})";
const std::string kFiveButtonsAndRing = R"("buttons": 5, "ring": true)";

/// One function of a button and the settings that go with it, as tabletctl writes them.
struct SDescriptionCase
{
    const char* name;
    std::vector<std::pair<int, std::string>> settings; ///< parameter, value
    int displays;
    std::string expected; ///< a key of table 1250 or 1088 is written "table:index"
};

/// The expected text with "table:index" references replaced by their localized texts.
std::string Expand(const std::string& expected)
{
    // References are written in braces. For example, "{1250:2} + {1250:1}" becomes the text of
    // index 2 of table 1250, then " + ", then the text of index 1. Text outside the braces is
    // copied as it is, and an empty expectation gives an empty string.
    std::string out;
    std::size_t at = 0;
    while (at < expected.size())
    {
        const std::size_t start = expected.find('{', at);
        if (start == std::string::npos)
        {
            out += expected.substr(at);
            break;
        }
        const std::size_t end = expected.find('}', start);
        out += expected.substr(at, start - at);
        const std::string key = expected.substr(start + 1, end - start - 1);
        const std::size_t colon = key.find(':');
        out += CMacOSXStringManager::Instance()
                   ->GetCFString(key.substr(0, colon).c_str(),
                                 static_cast<unsigned short>(std::stoi(key.substr(colon + 1))))
                   .value_or("?");
        at = end + 1;
    }
    return out;
}

TEST_F(TabletPagesOverDriverTest, EachButtonIsDescribedByItsFunction)
{
    // From the case names: 41 is the function, 104 the modifier bits, 238 the keys, 240 the
    // application path and 241 the name. For example, bits 44 = 4 + 8 + 32 give three key texts
    // joined by " + ". With bits 3, bit 2 is named before bit 1.
    const SDescriptionCase cases[] = {
        {"modifier, bits 1 and 2: bit 2 first", {{41, "9"}, {104, "3"}}, 1, "{1250:2} + {1250:1}"},
        {"modifier, bits 4, 8 and 32", {{41, "9"}, {104, "44"}}, 1,
         "{1250:3} + {1250:4} + {1250:6}"},
        {"the other modifier code", {{41, "17"}, {104, "16"}}, 1, "{1250:5}"},
        {"modifier without a bit", {{41, "9"}, {104, "0"}}, 1, ""},
        {"keystroke with a name", {{41, "8"}, {238, "ctrl+z"}, {241, "Undo stroke"}}, 1,
         "Undo stroke"},
        {"the other keystroke code, named", {{41, "16"}, {238, "q"}, {241, "Quick"}}, 1, "Quick"},
        {"keystroke without a name: its first key", {{41, "8"}, {238, "#101"}, {241, ""}}, 1,
         "{1250:25}"},
        {"run application: its name",
         {{41, "23"}, {240, "/usr/bin/gimp"}, {241, "Image editor"}},
         1,
         "Image editor"},
        {"display toggle on one display", {{41, "31"}}, 1, "{1088:40}"},
        {"display toggle on two displays", {{41, "31"}}, 2, ""},
        {"a function without a description", {{41, "35"}, {241, "Unused name"}}, 1, ""},
    };
    for (const SDescriptionCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        // Each case gets a fresh driver with the case's number of displays. The display-toggle
        // cases differ only in that number.
        Start(Profile(85, kFourButtons, row.displays), kTabletTab);
        // All settings go to button 1, so view 1282 changes and view 1262, for button 0, must stay
        // empty.
        for (const auto& [parameter, value] : row.settings)
            Control({"set", ButtonPath(1, parameter), value});
        // The settings were made behind the views' backs, so an update is needed before they are
        // read.
        EXPECT_EQ(Event(kEventUpdate, kViewAll), kNoErr);
        EXPECT_EQ(Text(1282), Expand(row.expected));
        EXPECT_EQ(Text(1262), "") << "button 0 keeps its own function";
        Stop();
    }
}

TEST_F(TabletPagesOverDriverTest, EveryTextViewOfBothPagesDescribesItsOwnButton)
{
    struct SPage
    {
        std::uint32_t tab;
        int model;
        std::string area;
        std::vector<EViewID> texts; ///< by button index
    };
    // Text views are listed by button index. On the five-button page they are not in numeric
    // order.
    const SPage pages[] = {
        {kTabletTab, 85, kFourButtons, {1262, 1282}},
        {kFiveButtonTab, 95, kFiveButtonsAndRing, {1422, 1431, 1425, 1434, 1428}},
    };
    // Button n gets the modifier function with bit n alone, so each text names one key.
    const unsigned short names[] = {1, 2, 3, 4, 5};
    // Button n gets bits[n] and is expected to show index names[n] of table 1250. For example,
    // button 4 gets bit 16 and shows index 5.
    const int bits[] = {1, 2, 4, 8, 16};
    for (const SPage& page : pages)
    {
        SCOPED_TRACE(page.tab);
        Start(Profile(page.model, page.area), page.tab);
        for (std::size_t n = 0; n < page.texts.size(); ++n)
        {
            Control({"set", ButtonPath(static_cast<int>(n), 41), "9"});
            Control({"set", ButtonPath(static_cast<int>(n), 104), std::to_string(bits[n])});
        }
        EXPECT_EQ(Event(kEventUpdate, kViewAll), kNoErr);
        for (std::size_t n = 0; n < page.texts.size(); ++n)
        {
            SCOPED_TRACE(n);
            EXPECT_EQ(Text(page.texts[n]), Localized("1250", names[n]));
            // Each text view is expected to have sent exactly one update, and that update carries
            // 0.
            EXPECT_EQ(SentFor(page.texts[n]), (std::vector<SentUpdate>{{page.texts[n], 0}}));
        }
        Stop();
    }
}

TEST_F(TabletPagesOverDriverTest, ADescriptionIsSentOnceWhenItChangesAndNotOtherwise)
{
    Start(Profile(85, kFourButtons), kTabletTab);
    Control({"set", ButtonPath(0, 41), "9"});
    Control({"set", ButtonPath(0, 104), "2"});
    Event(kEventUpdate, kViewAll);
    // The first update after the change sends the text once.
    EXPECT_EQ(SentFor(1262), (std::vector<SentUpdate>{{1262, kUpdateValue}}));

    // A revert that changes nothing: the next update sends nothing either.
    mpTranslator->sent.clear();
    // The revert comes with no change in the driver, so neither it nor the next update sends
    // anything.
    Event(kEventRevert, 1262);
    Event(kEventUpdate, kViewAll);
    EXPECT_TRUE(SentFor(1262).empty()) << "nothing changed";

    // A revert that sees a change sends nothing itself; the next update sends it, once.
    Control({"set", ButtonPath(0, 104), "1"});
    Event(kEventRevert, 1262);
    EXPECT_TRUE(SentFor(1262).empty());
    Event(kEventUpdate, kViewAll);
    // Two updates still send only once: the second finds the text unchanged.
    Event(kEventUpdate, kViewAll);
    EXPECT_EQ(SentFor(1262), (std::vector<SentUpdate>{{1262, kUpdateValue}}));
    EXPECT_EQ(Text(1262), Localized("1250", 1));
    // View 1255 lies one level down in a superview, so it is found through AnyView rather than
    // PageView.
    EXPECT_EQ(AnyView(1255)->Visibility(), kVisibilityUnknown)
        << "the keystroke name inside a description has no control";
    EXPECT_TRUE(SentFor(1255).empty());
}

TEST_F(TabletPagesOverDriverTest, TabletButtonMenusOfferTheTabletOrderAndAskForAName)
{
    // Button 0 is allowed every function of the tablet order; button 1 what the driver offers.
    Start(Profile(85, R"("buttons": 4, "functions": {"0": {"function": 35, "allowed": )"
                      R"([0, 8, 9, 13, 19, 20, 23, 24, 29, 30, 35, 36, 37, 38, 39, 40, 41]},)"
                      R"( "1": 19})"),
          kTabletTab);
    // The order is the tablet buttons' own, with the default entry last. The driver may leave
    // out 29 (settings), and 13 (pop-up menu) is gone for the life of the process once a tablet
    // without a pop-up page was linked, as by another test.
    const auto shownWithout13And29 = [this](EViewID view)
    {
        Entries shown = MenuEntries(view);
        for (const std::int32_t maybe : {13, 29})
            shown.erase(std::remove(shown.begin(), shown.end(), maybe), shown.end());
        return shown;
    };
    // Button 0's menu follows the tablet order with the default entry last. Button 1's menu is the
    // same order without the functions that the driver does not offer it.
    EXPECT_EQ(shownWithout13And29(1261),
              (Entries{35, 19, 36, 20, 38, 39, 24, 30, 37, 9, 8, 23, 40, 41, 0, 1000}));
    EXPECT_EQ(shownWithout13And29(1281), (Entries{35, 19, 36, 20, 38, 39, 37, 9, 8, 23, 0, 1000}));

    const std::string function = ButtonPath(1, 41);
    // Choosing function 8 opens dialog 2000. Its text field 2001 takes the key before the dialog
    // is applied.
    ASSERT_EQ(Choose(1281, 8), kNoErr);
    ASSERT_EQ(Menu(1281)->OpenDialog(), 2000u);
    ASSERT_EQ(SetText(2001, "u"), kNoErr);
    ASSERT_EQ(Event(kEventApply, 2000), kNoErr);
    // Applying the key dialog opens the name dialog 2050 instead of writing the function at once.
    EXPECT_EQ(Menu(1281)->OpenDialog(), 2050u) << "a tablet button's keystroke gets a name";
    EXPECT_EQ(Control({"get", function}), "19") << "not applied before the name is confirmed";
    ASSERT_EQ(SetText(2051, "Undo twice"), kNoErr);
    // Only after the name dialog is applied do the function, the key and the name all reach the
    // driver.
    ASSERT_EQ(Event(kEventApply, 2050), kNoErr);
    EXPECT_EQ(Control({"get", function}), "8");
    EXPECT_EQ(Control({"get", ButtonPath(1, 238)}), "u");
    EXPECT_EQ(Control({"get", ButtonPath(1, 241)}), "Undo twice");
    EXPECT_EQ(Text(1282), "Undo twice");
    EXPECT_EQ(Control({"get", ButtonPath(0, 41)}), "35") << "button 0 untouched";
}

TEST_F(TabletPagesOverDriverTest, AMissingButtonHidesItsMenuAndItsText)
{
    // With a single button, button 0's menu and text stay on the page, while button 1's views and
    // the wheel view are hidden.
    Start(Profile(85, R"("buttons": 1)"), kTabletTab);
    EXPECT_EQ(PageView(1261)->Visibility(), kVisibilityShown);
    EXPECT_NE(PageView(1262)->Visibility(), kVisibilityHidden);
    EXPECT_EQ(PageView(1281)->Visibility(), kVisibilityHidden);
    EXPECT_EQ(PageView(1282)->Visibility(), kVisibilityHidden);
    EXPECT_EQ(PageView(1411)->Visibility(), kVisibilityHidden) << "no wheel";
}

/// A wheel or ring function and what the setting beside it does then.
struct SDependentCase
{
    std::int32_t function;
    VisibilityState dependent; ///< the setting's state
    bool takesChanges;         ///< a change of the setting reaches the driver
};

TEST_F(TabletPagesOverDriverTest, AWheelsSettingIsEnabledOnlyForFunctionZero)
{
    struct SWheel
    {
        const char* name;
        std::uint32_t tab;
        std::string profile;
        EViewID wheel;
        EViewID function;
        EViewID dependent;
        std::string path; ///< of the wheel, without its parameter
    };
    // Each wheel lists its wheel view, its function view, its dependent setting view and its
    // driver path. The same loop then runs for the tablet wheel and the mouse wheel.
    const SWheel wheels[] = {
        {"tablet wheel", kTabletTab, Profile(85, kFourButtons + R"(, "wheels": 1)"), 1411, 1412,
         1413, kWheel},
        {"mouse wheel", CUpperView::kTabMouse,
         Profile(85, kFourButtons, 1, R"("buttons": 3, "wheel": true)"), 1319, 1305, 1306,
         "tablet:0/record:1/part:32/"},
    };
    // Function 0 enables the setting and lets changes through. Any other function disables it and
    // keeps the driver's value.
    const SDependentCase cases[] = {
        {3, kVisibilityDisabled, false},
        {0, kVisibilityShown, true},
        {1, kVisibilityDisabled, false},
    };
    for (const SWheel& wheel : wheels)
    {
        SCOPED_TRACE(wheel.name);
        Start(wheel.profile, wheel.tab);
        for (const SDependentCase& row : cases)
        {
            SCOPED_TRACE(row.function);
            std::int32_t function = row.function;
            ASSERT_EQ(Event(kEventSetValue, wheel.function, &function), kNoErr);
            EXPECT_EQ(Control({"get", wheel.path + "41"}), std::to_string(row.function));
            EXPECT_EQ(Dependent(wheel.wheel), row.dependent);
            const std::string before = Control({"get", wheel.path + "108"});
            // Picks a speed different from the driver's current one, so a write that gets through
            // is visible. For example, "5" gives 6 and anything else gives 5.
            std::int32_t speed = before == "5" ? 6 : 5;
            Event(kEventSetValue, wheel.dependent, &speed);
            EXPECT_EQ(Control({"get", wheel.path + "108"}),
                      row.takesChanges ? std::to_string(speed) : before);
            // The window asks for the function's value on every refresh: that too decides.
            mpTranslator->sent.clear();
            // Changes the function elsewhere to the opposite case: from 0 to 2, or from anything
            // else to 0. The setting's state must then follow at the next refresh.
            Control({"set", wheel.path + "41", row.function == 0 ? "2" : "0"});
            Event(kEventUpdate, kViewAll);
            std::int32_t shown = -1;
            // The get-value on the function view is part of the refresh, like the window's own
            // request.
            Event(kEventGetValue, wheel.function, &shown);
            const EUpdateEvent expected = row.function == 0 ? kUpdateDisable : kUpdateShow;
            ASSERT_FALSE(SentFor(wheel.dependent).empty());
            EXPECT_EQ(SentFor(wheel.dependent).back(), (SentUpdate{wheel.dependent, expected}));
            // Puts the row's function back through the view before the next row.
            ASSERT_EQ(Event(kEventSetValue, wheel.function, &function), kNoErr);
        }
        Stop();
    }
}

TEST_F(TabletPagesOverDriverTest, TheRingsSettingShowsOnlyForFunctionZero)
{
    Start(Profile(95, kFiveButtonsAndRing), kFiveButtonTab);
    ASSERT_EQ(PageView(1436)->Visibility(), kVisibilityShown);
    std::int32_t function = 2;
    // Setting function 2 hides both views, 1438 and 1443, each with exactly one update.
    ASSERT_EQ(Event(kEventSetValue, 1437, &function), kNoErr);
    EXPECT_EQ(Control({"get", RingPath(41)}), "2");
    EXPECT_EQ(SentFor(1438), (std::vector<SentUpdate>{{1438, kUpdateHide}}));
    EXPECT_EQ(SentFor(1443), (std::vector<SentUpdate>{{1443, kUpdateHide}}));

    // A change made elsewhere shows at the next refresh.
    mpTranslator->sent.clear();
    Control({"set", RingPath(41), "0"});
    Event(kEventUpdate, kViewAll);
    EXPECT_EQ(SentFor(1438).back(), (SentUpdate{1438, kUpdateShow}));
    EXPECT_EQ(SentFor(1443).back(), (SentUpdate{1443, kUpdateShow}));

    std::int32_t modes = 3;
    // The value written through view 1439 lands in the ring's parameter 273.
    ASSERT_EQ(Event(kEventSetValue, 1439, &modes), kNoErr);
    EXPECT_EQ(Control({"get", RingPath(273)}), "3");
}

TEST_F(TabletPagesOverDriverTest, WithoutAWheelOrRingTheirViewsHide)
{
    struct SRow
    {
        const char* name;
        std::uint32_t tab;
        std::string profile;
        EViewID view;
    };
    const SRow rows[] = {
        {"tablet without a wheel", kTabletTab, Profile(85, kFourButtons), 1411},
        {"model 95 without a ring", kFiveButtonTab, Profile(95, R"("buttons": 5)"), 1436},
        {"mouse without a wheel", CUpperView::kTabMouse, Profile(85, kFourButtons), 1319},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        Start(row.profile, row.tab);
        // Each view exists on its page, but it is hidden when the profile has no such control.
        ASSERT_NE(PageView(row.view), nullptr);
        EXPECT_EQ(PageView(row.view)->Visibility(), kVisibilityHidden);
        Stop();
    }
}

TEST_F(TabletPagesOverDriverTest, DefaultResetsEverySettingOfThePage)
{
    struct SRow
    {
        const char* name;
        std::uint32_t tab;
        std::string profile;
        EViewID defaultButton;
        std::vector<std::pair<std::string, std::string>> changes; ///< path, value
    };
    const SRow rows[] = {
        {"tablet page: buttons, and the wheel's setting though its function is not 0",
         kTabletTab,
         Profile(85, kFourButtons + R"(, "wheels": 1)"),
         1406,
         {{ButtonPath(0, 41), "9"},
          {ButtonPath(0, 104), "3"},
          {ButtonPath(1, 41), "24"},
          {WheelPath(108), "7"},
          {WheelPath(41), "2"}}},
        {"five-button page: buttons and the ring",
         kFiveButtonTab,
         Profile(95, kFiveButtonsAndRing),
         1441,
         {{ButtonPath(0, 41), "19"},
          {ButtonPath(4, 41), "8"},
          {ButtonPath(4, 238), "q"},
          {RingPath(41), "1"},
          {RingPath(108), "9"},
          {RingPath(273), "2"}}},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        Start(row.profile, row.tab);
        for (const auto& [path, value] : row.changes)
            Control({"set", path, value});
        Event(kEventUpdate, kViewAll);
        std::int32_t wheelFunction = -1;
        // The wheel function is read once, so the wheel setting is reset too while function 2
        // disables it.
        Event(kEventGetValue, 1412, &wheelFunction); // as the window does on the update
        std::uint32_t press = 1;
        // Writing 1 to the Default button presses it.
        EXPECT_EQ(Event(kEventSetValue, row.defaultButton, &press), kNoErr);
        for (const auto& [path, value] : row.changes)
        {
            SCOPED_TRACE(path);
            // Every changed path must read the same as the driver's default for that path.
            EXPECT_EQ(Control({"get", path}), Control({"get-default", path}));
        }
        Stop();
    }
}

TEST_F(TabletPagesOverDriverTest, AnApplicationsFunctionSetKeepsItsOwnButtons)
{
    struct SRow
    {
        const char* name;
        std::uint32_t set; ///< position among the tablet's function sets
    };
    const SRow rows[] = {{"all applications", 0}, {"Krita", 1}};
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        Start(Profile(85, kFourButtons), kTabletTab);
        // Krita's id, as text, doubles as its function-set index in ButtonPath.
        const std::string krita = Control({"get", "app:Krita", "id"});
        ASSERT_FALSE(krita.empty());
        CSuperView* page = mpUpper->CurrentPage();
        // Goes from the root to tablet 0, then to its function sets: the first for all
        // applications and the second for Krita.
        CDataGrouping* sets = mRoot->GetSubordinate(0, kSubPrimary)->GetSubordinate(0, kSubPrimary);
        ASSERT_EQ(sets->GetNumberSubordinate(kSubPrimary), 2u);
        // The page is unlinked before it is linked to the chosen set, followed by an update so
        // that its views read that set.
        page->Unlink();
        ASSERT_EQ(page->Link(sets->GetSubordinate(row.set, kSubPrimary), CKolvoView::kLinkSelf),
                  kNoErr);
        Event(kEventUpdate, kViewAll);

        ASSERT_EQ(Choose(1261, 20), kNoErr);
        const std::string own = row.set == 0 ? "0" : krita;
        const std::string other = row.set == 0 ? krita : "0";
        EXPECT_EQ(Control({"get", ButtonPath(0, 41, std::stoi(own))}), "20");
        // The other function set keeps button 0's starting function, 35.
        EXPECT_EQ(Control({"get", ButtonPath(0, 41, std::stoi(other))}), "35");
        EXPECT_EQ(MenuFunction(1261), 20);
        Stop();
    }
}
} // namespace

namespace
{
TEST_F(TabletPagesOverDriverTest, TheBatteryChargeShowsOnlyForATabletWithABattery)
{
    struct SRow
    {
        const char* name;
        bool battery;
        VisibilityState charge;
    };
    const SRow rows[] = {
        {"with a battery", true, kVisibilityShown},
        {"without a battery: the charge cannot be read", false, kVisibilityHidden},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::string profile = Profile(85, kFourButtons);
        if (row.battery)
            profile.replace(profile.find(R"("model": 85)"), 11, R"("model": 85, "battery": true)");
        Start(profile, kTabletTab);
        ASSERT_NE(PageView(1401), nullptr);
        EXPECT_EQ(PageView(1401)->Visibility(), row.charge);
        if (row.battery)
        {
            // Under this profile, the charge view of a tablet with a battery reads 100.
            EXPECT_EQ(Value(1401), 100);
        }
        Stop();
    }
}
} // namespace

namespace
{
TEST_F(TabletPagesOverDriverTest, TheShippedProfilesServeEveryViewOfTheirTabletPage)
{
    struct SRow
    {
        const char* profile; ///< empty: the built-in default
        std::uint32_t tab;
        std::vector<EViewID> shown;  ///< views that read their values
        std::vector<EViewID> hidden; ///< views of controls the tablet lacks
    };
    const SRow rows[] = {
        {"", kTabletTab, {1408, 1261, 1262, 1270, 1281, 1282, 1290}, {1411, 1401}},
        {"five-buttons-ring",
         kTabletTab,
         {1408, 1261, 1262, 1270, 1281, 1282, 1290, 1407, 1402, 1401},
         {1411}},
        {"model-95",
         kFiveButtonTab,
         {1442, 1444, 1423, 1422, 1421, 1432, 1431, 1430, 1426, 1425, 1424, 1435, 1434, 1433,
          1429, 1428, 1427, 1436},
         {}},
    };
    for (const SRow& row : rows)
    {
        // An empty profile name means the driver starts with no profile argument at all.
        SCOPED_TRACE(*row.profile ? row.profile : "built-in default");
        if (*row.profile)
        {
            std::ifstream file(std::string(PENVIA_SOURCE_DIR) + "/driver/profiles/" + row.profile +
                               ".json");
            // Reads the whole shipped profile file and starts it like any other profile.
            Start(std::string(std::istreambuf_iterator<char>(file), {}), row.tab);
        }
        else
        {
            // The built-in default is what the driver attaches without a profile.
            mDriver.emplace(TABLETDRIVERD_PATH, mEnvironment.PortDirectory(),
                            std::vector<std::string>{});
            ASSERT_TRUE(mDriver->IsServing()) << mDriver->StartLog();
            // Repeats Start's steps without writing a profile file. Here the recorded updates are
            // not cleared, since this test does not read them.
            CObjectFactory::InstallInstance(std::make_unique<CTabletPagesFactory>());
            mpTranslator = static_cast<CRecordingTranslator*>(CEventTranslator::Instance());
            mRoot = std::make_unique<CDriverObject>();
            SetDriverObject(mRoot.get());
            ASSERT_EQ(mRoot->Init(CDataKey()), kNoErr);
            mpUpper = CUpperView::Instance();
            ASSERT_EQ(mpUpper->Link(mRoot.get(), CKolvoView::kLinkSelf), kNoErr);
            std::uint32_t tab = row.tab;
            ASSERT_EQ(Event(kEventSetValue, CUpperView::kViewTabs, &tab), kNoErr);
            Event(kEventUpdate, kViewAll);
        }
        for (const EViewID view : row.shown)
        {
            SCOPED_TRACE(view);
            ASSERT_NE(PageView(view), nullptr);
            EXPECT_NE(PageView(view)->Visibility(), kVisibilityHidden);
            char value[CStringManager::kStringBufferSize] = {};
            // Menu views take an SMenuRequest, not a text buffer, so only the other views are read
            // as text here. Menus are checked by their entries below.
            if (Menu(view) == nullptr)
            {
                EXPECT_EQ(Event(kEventGetValue, view, value), kNoErr);
            }
        }
        for (const EViewID view : row.hidden)
        {
            SCOPED_TRACE(view);
            ASSERT_NE(PageView(view), nullptr);
            EXPECT_EQ(PageView(view)->Visibility(), kVisibilityHidden);
        }
        for (const EViewID menu : {EViewID{1261}, EViewID{1423}})
            if (Menu(menu) != nullptr)
            {
                // The menu of each page's first button must offer at least one entry whenever that
                // page has the menu.
                EXPECT_FALSE(MenuEntries(menu).empty());
            }
        Stop();
    }
}
} // namespace
