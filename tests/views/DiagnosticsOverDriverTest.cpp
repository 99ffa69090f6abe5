// The diagnostics dialog's view tree over the real driver: readings that follow the simulated
// tool as tabletctl moves it, the tool in proximity found among the tablet's tools, the choice
// of tablet, the calibration button per model, and a tablet that goes away while shown.
#include "model/CDriverObject.h"
#include "model/CTabletObject.h"
#include "model/UItemAccess.h"
#include "pages/CReadOnlyTabletListView.h"
#include "pages/CTechDiagnosticSuperView.h"
#include "tests/support/CDriverProcess.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/StEnvironmentVariable.h"
#include "tests/views/ViewTestSupport.h"
#include "views/CItemView.h"
#include "views/CUpperView.h"
#include "views/EUpdateEvent.h"
#include "views/SListRequest.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace
{
using Updates = std::vector<SentUpdate>;

std::string ShippedProfile(const std::string& name)
{
    // A profile under the source tree's driver/profiles folder, named without its .json extension.
    return std::string(PENVIA_SOURCE_DIR) + "/driver/profiles/" + name + ".json";
}

/// A profile of one tablet of that model with a pen (serial 1001) and a mouse (serial 1002).
std::string OneTabletProfile(std::uint16_t model)
{
    // The pen's serial of 1001 is what the diagnostics show as 0x000003e9 once its record is gone.
    return R"({"name": "model-)" + std::to_string(model) + R"(", "tablets": [{"model": )" +
           std::to_string(model) + R"(, "name": "Tablet )" + std::to_string(model) +
           R"(", "version": "1.0.5", "tools": [
             {"type": 2, "serial": 1001, "switches": 2, "eraser": true},
             {"type": 3, "serial": 1002, "buttons": 3}]}]})";
}

/// Texts by table and index, so that a test sees which one a view chose.
class CNamingStrings : public CStringManager
{
public:
    // Brackets each text, as in "[3001:5]", so text chosen from the string manager cannot be
    // mistaken for a number read from the driver, such as "1234".
    OSErr16 GetStringCopy(const char* table, unsigned short index, char* out) override
    {
        std::snprintf(out, kStringBufferSize, "[%s:%u]", table, index);
        return kNoErr;
    }
};

// Changes only the string manager. The translator and the rest come from CViewTestFactory.
class CDiagnosticsFactory : public CViewTestFactory
{
public:
    CStringManager* CreateStringManager() override { return new CNamingStrings; }
};

class DiagnosticsOverDriverTest : public ::testing::Test
{
protected:
    // The upper view goes before the root it is linked to, and the string manager is disposed
    // last.
    ~DiagnosticsOverDriverTest() override
    {
        CUpperView::DisposeInstance();
        mRoot.reset();
        SetDriverObject(nullptr);
        CStringManager::DisposeInstance();
    }

    void StartShipped(const std::string& profile)
    {
        // An empty name starts the driver with no profile argument at all.
        Start(profile.empty() ? std::vector<std::string>{}
                              : std::vector<std::string>{"--profile", ShippedProfile(profile)});
    }
    void StartWithText(const std::string& profileText)
    {
        const std::string path = mFolder.File("profile.json");
        std::ofstream(path) << profileText;
        Start({"--profile", path});
    }
    void Start(const std::vector<std::string>& arguments)
    {
        // emplace replaces any earlier driver process, but CalibrationButtonPerModel also resets
        // the one it is done with before starting the next.
        mDriver.emplace(TABLETDRIVERD_PATH, mEnvironment.PortDirectory(), arguments);
        ASSERT_TRUE(mDriver->IsServing()) << mDriver->StartLog();
        CObjectFactory::InstallInstance(std::make_unique<CDiagnosticsFactory>());
        mpTranslator = static_cast<CRecordingTranslator*>(CEventTranslator::Instance());
        mRoot = std::make_unique<CDriverObject>();
        SetDriverObject(mRoot.get());
        ASSERT_EQ(mRoot->Init(CDataKey()), kNoErr);
        mpUpper = CUpperView::Instance();
        ASSERT_NE(mpUpper, nullptr);
        ASSERT_EQ(mpUpper->Link(mRoot.get(), CKolvoView::kLinkSelf), kNoErr);
        // The upper view owns dialog 3000 from the moment it is linked, before the dialog is
        // opened.
        mpDialog = static_cast<CTechDiagnosticSuperView*>(mpUpper->OwnedView(3000));
        ASSERT_NE(mpDialog, nullptr);
        // Updates from linking are dropped, so a test's first TakeSent sees only its own steps.
        TakeSent();
    }
    /// Opens the dialog as the about box's Diagnose button does.
    void Open()
    {
        ASSERT_EQ(Event(kEventSetValue, 2253), kNoErr);
        ASSERT_EQ(mpUpper->EventTargetCount(), 1u);
    }
    // Swapping leaves the recorder empty and returns everything it held.
    Updates TakeSent()
    {
        Updates sent;
        sent.swap(mpTranslator->sent);
        return sent;
    }
    void Control(const std::vector<std::string>& args)
    {
        std::string out;
        EXPECT_EQ(mDriver->Control(TABLETCTL_PATH, args, out), 0) << out;
    }
    OSErr16 Event(std::uint32_t eventID, EViewID viewID, void* data = nullptr)
    {
        return mpTranslator->EventHandler(eventID, viewID, data);
    }
    /// One refresh of the dialog's window, then each control that was told of a new value asks
    /// for it, as the window layer does. The texts so asked, by view ID.
    std::map<EViewID, std::string> Refresh()
    {
        TakeSent();
        Event(kEventUpdate, kViewAll);
        std::map<EViewID, std::string> shown;
        for (const SentUpdate& update : TakeSent())
            if (update.second == kUpdateValue && update.first != 3020 && update.first != 3070)
                shown[update.first] = Text(update.first);
        return shown;
    }
    std::string Text(EViewID view)
    {
        // Zeroed, so a view that writes nothing reads as an empty string.
        char text[256] = {};
        Event(kEventGetValue, view, text);
        return text;
    }

    StDriverTestEnvironment mEnvironment;
    StEnvironmentVariable mBundlePath{"PENVIA_BUNDLE_PATH", PENVIA_BINARY_DIR};
    CTempFolder mFolder;
    std::optional<CDriverProcess> mDriver;
    CRecordingTranslator* mpTranslator = nullptr;
    std::unique_ptr<CDriverObject> mRoot;
    CUpperView* mpUpper = nullptr;
    CTechDiagnosticSuperView* mpDialog = nullptr;
};

TEST_F(DiagnosticsOverDriverTest, ReadingsFollowTheToolAsTabletctlMovesIt)
{
    StartShipped("");
    Control({"tool", "0", "in", "0"}); // the pen's record, held still from now on
    Open();
    EXPECT_EQ(Text(3050), "[3001:5]") << "in proximity";
    EXPECT_EQ(Text(3042), "0x04c4b8d2") << "the pen's serial, 80001234";
    EXPECT_EQ(Text(3036), "[2102:2]") << "the pen found among the tablet's tools shows its name";

    const struct
    {
        std::vector<std::string> action;
        std::map<EViewID, std::string> expected;
    } steps[] = {
        {{"move", "1234", "5678", "900"}, {{3052, "1234"}, {3054, "5678"}, {3058, "900"}}},
        {{"move", "40000", "25000"}, {{3052, "40000"}, {3054, "25000"}}},
        {{"tilt", "-20", "35"}, {{3060, "-20"}, {3062, "35"}}},
        {{"switches", "5"}, {{3056, "1010000000000000"}}},
        {{"move", "1", "2", "0"}, {{3052, "1"}, {3054, "2"}, {3058, "0"}}},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.action.front() + " " + step.action[1]);
        std::vector<std::string> args{"tool", "0"};
        args.insert(args.end(), step.action.begin(), step.action.end());
        Control(args);
        // Refresh returns only the views the update told of a new value, so a missing entry means
        // the control was not told.
        const std::map<EViewID, std::string> shown = Refresh();
        for (const auto& [view, text] : step.expected)
        {
            SCOPED_TRACE(view);
            ASSERT_TRUE(shown.count(view) != 0) << "the refresh tells the control of the change";
            EXPECT_EQ(shown.at(view), text);
        }
    }

    // Out of proximity: the tool's identity goes, and so do its name and number.
    Control({"tool", "0", "out"});
    Refresh();
    EXPECT_EQ(Text(3050), "[3001:6]");
    EXPECT_EQ(mpDialog->GetRegisteredView(3042)->Visibility(), kVisibilityShown)
        << "a serial of 0 still reads";
    // Closes the dialog, leaving no modal target.
    EXPECT_EQ(Event(kEventRevert, 3000), kNoErr); // Close
    EXPECT_EQ(mpUpper->EventTargetCount(), 0u);
}

TEST_F(DiagnosticsOverDriverTest, TheToolInProximityIsFoundAmongTheTabletsTools)
{
    StartShipped("");
    const struct
    {
        const char* name;
        std::vector<std::string> action;
        // The pen's tip and the mouse are both found among the tablet's tools, so they stay linked
        // in every row.
        bool linked;      ///< the tool name and number views follow a tool
        bool penReading;  ///< the pen's own reading is shown
    } cases[] = {
        {"the pen's tip", {"in", "0"}, true, true},
        {"the mouse", {"in", "1"}, true, false},
        {"the pen again", {"in", "0"}, true, true},
    };
    Open();
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args{"tool", "0"};
        args.insert(args.end(), row.action.begin(), row.action.end());
        Control(args);
        Refresh();
        Text(3042); // the serial's control asks, and the dialog looks for its tool
        // The updates from the lookup are dropped, and a second refresh then runs over whatever
        // links the lookup made.
        TakeSent();
        Refresh();
        EXPECT_EQ(mpDialog->GetRegisteredView(3036) != nullptr &&
                      static_cast<CItemView*>(mpDialog->GetRegisteredView(3036))->DriverData() !=
                          nullptr,
                  row.linked);
        // View 3070 follows the pen's own reading, so it is linked for the pen and unlinked while
        // the mouse is in proximity.
        const auto* pen = static_cast<CItemView*>(mpDialog->GetRegisteredView(3070));
        EXPECT_EQ(pen->DriverData() != nullptr, row.penReading);
    }
    EXPECT_EQ(Text(3036), "[2102:2]");
}

TEST_F(DiagnosticsOverDriverTest, AToolWithoutARecordOnTheTabletLeavesTheToolViewsUnlinked)
{
    StartWithText(OneTabletProfile(85));
    Control({"tool", "0", "in", "0"});
    Open();
    Text(3042);
    const auto* name = static_cast<CItemView*>(mpDialog->GetRegisteredView(3036));
    const auto* number = static_cast<CItemView*>(mpDialog->GetRegisteredView(3040));
    const auto* pen = static_cast<CItemView*>(mpDialog->GetRegisteredView(3070));
    // With the pen's record present, the name, number and pen views are all linked after the
    // serial lookup.
    ASSERT_NE(name->DriverData(), nullptr);
    ASSERT_NE(number->DriverData(), nullptr);
    ASSERT_NE(pen->DriverData(), nullptr);

    // The pen's record is deleted while the pen stays in proximity: its serial is read, but no
    // tool of the tablet has it any more.
    Control({"set", "tablet:0/record:0/172", "0"});
    Refresh();
    // The serial is still read: 1001 in hexadecimal.
    EXPECT_EQ(Text(3042), "0x000003e9");
    EXPECT_EQ(name->DriverData(), nullptr);
    EXPECT_EQ(number->DriverData(), nullptr);
    EXPECT_EQ(pen->DriverData(), nullptr);
    // A further refresh with all three views unlinked still goes through before the dialog is
    // closed.
    Refresh();
    EXPECT_EQ(Event(kEventRevert, 3000), kNoErr);
}

TEST_F(DiagnosticsOverDriverTest, CalibrationButtonPerModel)
{
    const struct
    {
        std::uint16_t model;
        bool shown;
        EViewID opens;
    } cases[] = {{305, true, 4203}, {215, true, 4220}, {262, true, 4203}, {225, false, 4200},
                 {205, true, 4200}, {85, false, 4200}, {300, true, 4203}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.model);
        // The pane shows a tablet it knows; the diagnostics look at any tablet chosen in the list.
        StartWithText(R"({"name": "calibration", "tablets": [{"model": 85}, {"model": )" +
                      std::to_string(row.model) + "}]}");
        Open();
        SListRequest second = SListRequest::Child(nullptr, 1);
        ASSERT_EQ(Event(kEventGetChild, 3020, &second), kNoErr);
        // The list's child request returns the row's handle in word3, and choosing sends that
        // handle back as the selection.
        std::uintptr_t chosen = second.word3;
        SListRequest choose = SListRequest::ChildData(nullptr, kSubdataSelection, &chosen);
        TakeSent();
        ASSERT_EQ(Event(kEventSetValue, 3020, &choose), kNoErr);
        EXPECT_EQ(mpDialog->TabletModel(), row.model);
        // Relinking said whether the button shows.
        std::optional<std::uint32_t> button;
        // Only the last update sent to button 3002 counts.
        for (const SentUpdate& update : TakeSent())
            if (update.first == 3002)
                button = update.second;
        ASSERT_TRUE(button.has_value());
        EXPECT_EQ(*button, row.shown ? kUpdateShow : kUpdateHide);
        // Pressed (programmatically too, when hidden), it opens the dialog for the model.
        EXPECT_EQ(Event(kEventSetValue, 3002), kNoErr);
        CSuperView* calibration = mpDialog->CalibrationDialog(row.opens);
        ASSERT_NE(calibration, nullptr);
        EXPECT_EQ(calibration->LinkedGrouping(), mpDialog->LinkedGrouping());
        const Updates opened = TakeSent();
        EXPECT_NE(std::find(opened.begin(), opened.end(), SentUpdate{row.opens, kUpdateValue}),
                  opened.end())
            << "its window opens";
        // Each model gets a fresh driver and view tree: the dialogs close, the upper view goes
        // before the root, and the driver process is stopped last.
        Event(kEventRevert, row.opens);
        Event(kEventRevert, 3000);
        EXPECT_EQ(mpUpper->EventTargetCount(), 0u);
        CUpperView::DisposeInstance();
        mRoot.reset();
        SetDriverObject(nullptr);
        mDriver.reset();
    }
}

TEST_F(DiagnosticsOverDriverTest, TheCalibrationChooserOpensEachDialog)
{
    StartWithText(OneTabletProfile(300));
    Open();
    for (const auto& [button, dialog] :
         {std::pair<EViewID, EViewID>{4221, 4200}, {4222, 4230}, {4223, 4220}, {4224, 4203}})
    {
        SCOPED_TRACE(button);
        EXPECT_EQ(Event(kEventSetValue, button), kNoErr);
        CSuperView* opened = mpDialog->CalibrationDialog(dialog);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->LinkedGrouping(), mpDialog->LinkedGrouping());
        Event(kEventRevert, dialog);
        EXPECT_EQ(mpUpper->EventTargetCount(), 1u) << "the diagnostics are open again";
        // Made once and kept.
        EXPECT_EQ(Event(kEventSetValue, button), kNoErr);
        // A second press returns the same dialog object.
        EXPECT_EQ(mpDialog->CalibrationDialog(dialog), opened);
        Event(kEventRevert, dialog);
    }
    Event(kEventRevert, 3000);
}

TEST_F(DiagnosticsOverDriverTest, ChoosingAnotherTabletRelinksEveryReading)
{
    StartShipped("two-tablets");
    Control({"tool", "0", "in", "0"});
    Control({"tool", "1", "take", "0"});
    Control({"tool", "0", "move", "111", "222"});
    Control({"tool", "1", "move", "333", "444"});
    Open();
    const CDataGrouping* first = mpDialog->LinkedGrouping();
    // Both tablets' tools were placed in the driver before opening. The first tablet's reading
    // shows 111.
    EXPECT_EQ(Text(3052), "111");
    EXPECT_EQ(Text(3024), "2.10");
    // The list holds both tablets, titled by their models' names.
    SListRequest count = SListRequest::ChildCount();
    EXPECT_EQ(Event(kEventGetChildCount, 3020, &count), kNoErr);
    ASSERT_EQ(count.word2, 2u);
    SListRequest second = SListRequest::Child(nullptr, 1);
    ASSERT_EQ(Event(kEventGetChild, 3020, &second), kNoErr);
    char title[kListTextSize] = {};
    SListRequest titleRequest =
        SListRequest::ChildData(SListRequest::Pointer(second.word3), kSubdataTitle, title);
    EXPECT_EQ(Event(kEventGetValue, 3020, &titleRequest), kNoErr);
    // The title comes from table 2100 and is indexed by the second tablet's model, 272.
    EXPECT_STREQ(title, "[2100:272]");

    std::uintptr_t row = second.word3;
    SListRequest choose = SListRequest::ChildData(nullptr, kSubdataSelection, &row);
    EXPECT_EQ(Event(kEventSetValue, 3020, &choose), kNoErr);
    // Choosing the row relinks the dialog to the other tablet's grouping, so its readings show 333
    // and 444.
    EXPECT_NE(mpDialog->LinkedGrouping(), first);
    EXPECT_EQ(mpDialog->TabletModel(), 272);
    EXPECT_EQ(Text(3052), "333");
    EXPECT_EQ(Text(3054), "444");
    EXPECT_EQ(Text(3024), "3.00");
    // The name view uses table 2101 with the same model index.
    EXPECT_EQ(Text(3022), "[2101:272]");
    std::uintptr_t selected = 0;
    SListRequest ask = SListRequest::ChildData(nullptr, kSubdataSelection, &selected);
    EXPECT_EQ(Event(kEventGetValue, 3020, &ask), kNoErr);
    // The list's selection reads back as the handle just chosen.
    EXPECT_EQ(selected, second.word3);
    std::uint16_t shown = 99;
    UItemAccess::Read(*mRoot, kItemSelectedRow, shown);
    // The root's selected row is unchanged, so a choice in the diagnostics leaves the pane's own
    // selection alone.
    EXPECT_EQ(shown, 0u) << "the pane still shows its tablet";
    EXPECT_EQ(Event(kEventRevert, 3000), kNoErr);
}

TEST_F(DiagnosticsOverDriverTest, ATabletThatGoesAwayLeavesTheDialogUsable)
{
    StartShipped("two-tablets");
    // Only the second tablet's tool is moved, so its readings differ from those of the first.
    Control({"tool", "1", "take", "0"});
    Control({"tool", "1", "move", "333", "444"});
    Open();
    SListRequest second = SListRequest::Child(nullptr, 1);
    ASSERT_EQ(Event(kEventGetChild, 3020, &second), kNoErr);
    std::uintptr_t row = second.word3;
    SListRequest choose = SListRequest::ChildData(nullptr, kSubdataSelection, &row);
    ASSERT_EQ(Event(kEventSetValue, 3020, &choose), kNoErr);
    Text(3042);
    ASSERT_EQ(Text(3052), "333");

    Control({"set", "tablet:1/172", "0"}); // the second tablet is unplugged
    for (int i = 0; i < 3; ++i)
        Refresh();
    // After the refreshes, the dialog has relinked to the tablet the root still holds, which is
    // model 85, and the list shrinks to one row.
    EXPECT_EQ(mpDialog->LinkedGrouping(), static_cast<CDataGrouping*>(mRoot->HeldTablet(0)))
        << "the readings follow the one left";
    EXPECT_EQ(mpDialog->TabletModel(), 85);
    SListRequest count = SListRequest::ChildCount();
    EXPECT_EQ(Event(kEventGetChildCount, 3020, &count), kNoErr);
    EXPECT_EQ(count.word2, 1u);
    // The remaining tablet's pen is brought in and moved, to show that its readings reach the
    // dialog.
    Control({"tool", "0", "in", "0"});
    Control({"tool", "0", "move", "77", "88"});
    const std::map<EViewID, std::string> shown = Refresh();
    EXPECT_EQ(Text(3052), "77");
    // Asking for the serial makes the dialog look for the tool among the remaining tablet's tools
    // before it is closed.
    Text(3042);
    EXPECT_EQ(Event(kEventRevert, 3000), kNoErr) << "Close still works";
    EXPECT_EQ(mpUpper->EventTargetCount(), 0u);
}
} // namespace
