// The calibration views over the real driver: the page's display list and monitor choice, the
// calibration dialog's modal protocol (what a refresh reaches, OK and Cancel as the driver sees
// them), the driver-calibrated screen tablet, and the phase and tablet-size service dialogs.
#include "model/CDriverObject.h"
#include "pages/CCalibrateDialogView.h"
#include "pages/CCalibrateTabView.h"
#include "pages/CCalibrateTabletPhaseSuperView.h"
#include "pages/CCalibrateTabletSizeSuperView.h"
#include "pages/CChooseCalModeSuperView.h"
#include "pages/SMenuRequest.h"
#include "tests/support/CDriverProcess.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/StEnvironmentVariable.h"
#include "tests/views/ViewTestSupport.h"
#include "views/CUpperView.h"
#include "views/EUpdateEvent.h"
#include "views/TViewFactory.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>

namespace
{
/// A screen tablet of model with two displays and a pen.
std::string Profile(int model)
{
    // Builds the profile the driver is started with. The tablet's size of 47664 by 26811 and its
    // resolution of 5080 are the values the open dialog later reports back. The calibrationFlags
    // of 5 is the state that Cancel is expected to restore at kStatePath. Only the model number
    // varies, so the parameterised tests can try several models on the same displays and pen.
    return R"({"name": "calibration", "displays": [)"
           R"({"name": "Built-in Display", "width": 1920, "height": 1080},)"
           R"({"name": "Pen Display", "x": 1920, "width": 1280, "height": 1024}],)"
           R"("tablets": [{"model": )" +
           std::to_string(model) +
           R"(, "name": "Test Display", "size": [47664, 26811], "resolution": 5080,)"
           R"("screenTablet": true, "calibrationFlags": 5,)"
           R"("tools": [{"type": 2, "serial": 90000001, "switches": 2, "eraser": true}]}]})";
}

/// The pen mapping's tablet area through the mode-5 set, and the tablet's calibration state.
constexpr const char* kOriginPath = "tablet/12/5@m5/19@m5/20:2/60";
// The extent and the kind share the origin's path and differ only in the last parameter. The
// end-of-dialog cases read all three, together with kStatePath, straight from the driver after OK
// or Cancel.
constexpr const char* kExtentPath = "tablet/12/5@m5/19@m5/20:2/61";
constexpr const char* kKindPath = "tablet/12/5@m5/19@m5/20:2/149";
constexpr const char* kStatePath = "tablet/244:6";

// The view IDs that events are addressed to. kDialog and kNotice are both checked as targets of a
// value update after a monitor is chosen, which tells which of the two windows opened.
enum : EViewID
{
    kPage = 1600,
    kMonitor = 1601,
    kDisplays = 1602,
    kDialog = 4100,
    kNotice = 4099,
};

// Each test gets its own driver process, with the view tree built over it. Tests reach the views
// only through the recording translator, and they reach the driver through tabletctl.
class CalibrationViewsTest : public ::testing::Test
{
protected:
    // Tears down roughly in reverse of Start. The dialogs the tests made go first, then the upper
    // view singleton, then the driver object it was linked to. Finally the global driver object is
    // cleared, so the next test begins with none set.
    ~CalibrationViewsTest() override
    {
        mPhase.reset();
        mSize.reset();
        CUpperView::DisposeInstance();
        mRoot.reset();
        SetDriverObject(nullptr);
    }

    /// Starts the driver for a tablet of model, with the driver-wide flags 262 set to flags,
    /// makes and links the upper view and shows the calibration page.
    void Start(int model = 224, int flags = 0, bool showPage = true)
    {
        // The profile is written to the temporary folder before the driver starts, because the
        // driver is given its path with --profile.
        const std::string path = mFolder.File("profile.json");
        std::ofstream(path) << Profile(model);
        mDriver.emplace(TABLETDRIVERD_PATH, mEnvironment.PortDirectory(),
                        std::vector<std::string>{"--profile", path});
        // If the driver is not serving, its start log is printed with the failure.
        ASSERT_TRUE(mDriver->IsServing()) << mDriver->StartLog();
        // The driver-wide flags are written through tabletctl before the view tree exists, so the
        // page already sees them when it is first linked. With flags 1 the page reports
        // screen-tablet mode. A value of 0 leaves the setting untouched.
        if (flags != 0)
            Control({"set", "system/262", std::to_string(flags)});
        // The test factory is installed before the translator is first asked for, so the
        // translator that Instance() makes comes from this factory. The cast on the next line
        // depends on that.
        CObjectFactory::InstallInstance(std::make_unique<CViewTestFactory>());
        mpTranslator = static_cast<CRecordingTranslator*>(CEventTranslator::Instance());
        mRoot = std::make_unique<CDriverObject>();
        SetDriverObject(mRoot.get());
        ASSERT_EQ(mRoot->Init(CDataKey()), kNoErr);
        mpUpper = CUpperView::Instance();
        ASSERT_NE(mpUpper, nullptr);
        // The size dialog tests stop here. The upper view exists but is not linked, and no page is
        // shown.
        if (!showPage)
            return;
        ASSERT_EQ(mpUpper->Link(mRoot.get(), CKolvoView::kLinkSelf), kNoErr);
        // Choosing the calibration tab through the tab view, then broadcasting an update, makes
        // the upper view build the page that CurrentPage returns.
        std::uint32_t tab = CUpperView::kTabCalibration;
        ASSERT_EQ(Event(kEventSetValue, CUpperView::kViewTabs, &tab), kNoErr);
        ASSERT_EQ(Event(kEventUpdate, kViewAll), kNoErr);
        mpPage = dynamic_cast<CCalibrateTabView*>(mpUpper->CurrentPage());
        ASSERT_NE(mpPage, nullptr);
        // Updates sent while the page was being built are dropped. Sent and the counts in the
        // tests then see only what their own steps caused.
        mpTranslator->sent.clear();
    }
    // Runs tabletctl against this test's driver. A nonzero exit fails the test and prints the
    // output. The output text is returned so gets can be compared as strings.
    std::string Control(const std::vector<std::string>& args)
    {
        std::string out;
        EXPECT_EQ(mDriver->Control(TABLETCTL_PATH, args, out), 0) << out;
        return out;
    }
    OSErr16 Event(std::uint32_t eventID, EViewID viewID, void* data = nullptr)
    {
        return mpTranslator->EventHandler(eventID, viewID, data);
    }
    // True if any recorded update matches both the view and the update kind. Order and repeats are
    // ignored.
    bool Sent(EViewID view, std::uint32_t update) const
    {
        return std::find(mpTranslator->sent.begin(), mpTranslator->sent.end(),
                         SentUpdate{view, update}) != mpTranslator->sent.end();
    }
    // Starts at -1, so a view that answers without writing a value shows up as -1 rather than as a
    // plausible number.
    std::int32_t Int(EViewID view)
    {
        std::int32_t value = -1;
        EXPECT_EQ(Event(kEventGetValue, view, &value), kNoErr) << view;
        return value;
    }
    /// Chooses monitor on the page, which opens the calibration dialog.
    void ChooseMonitor(std::int32_t monitor)
    {
        ASSERT_EQ(Event(kEventSetValue, kMonitor, &monitor), kNoErr);
    }
    // The root's first primary subordinate. The phase and size dialogs are linked to it directly,
    // without going through the page.
    CDataGrouping* Tablet() const { return mRoot->GetSubordinate(0, kSubPrimary); }

    StDriverTestEnvironment mEnvironment;
    StEnvironmentVariable mBundlePath{"PENVIA_BUNDLE_PATH", PENVIA_BINARY_DIR};
    CTempFolder mFolder;
    // Kept optional so the driver starts only in Start, after the profile file exists.
    std::optional<CDriverProcess> mDriver;
    std::unique_ptr<CDriverObject> mRoot;
    CUpperView* mpUpper = nullptr;
    CCalibrateTabView* mpPage = nullptr;
    CRecordingTranslator* mpTranslator = nullptr;
    // Held by the fixture rather than the test, so the destructor can drop these dialogs before it
    // disposes of the upper view.
    std::unique_ptr<CCalibrateTabletPhaseSuperView> mPhase;
    std::unique_ptr<CCalibrateTabletSizeSuperView> mSize;
};

TEST_F(CalibrationViewsTest, ThePageListsTheDriversDisplaysByName)
{
    Start();
    SMenuRequest count;
    ASSERT_EQ(Event(kEventGetChildCount, kDisplays, &count), kNoErr);
    // The list's count comes back in the request's word: 2, one for each display in the profile.
    ASSERT_EQ(count.word, 2u);
    const char* const names[] = {"Built-in Display (1)", "Pen Display (2)"};
    for (std::uint32_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        SMenuRequest entry{i, 0, nullptr};
        ASSERT_EQ(Event(kEventGetChild, kDisplays, &entry), kNoErr);
        // The child's pointer field carries the display's number, not an address. It is 1 for the
        // built-in display and 2 for the pen display.
        const auto number = reinterpret_cast<std::uintptr_t>(entry.pointer);
        EXPECT_EQ(number, i + 1);
        char title[256] = {};
        // The title is asked for by that number, with the title request kind.
        SMenuRequest name{static_cast<std::uint32_t>(number), kMenuRequestTitle, title};
        ASSERT_EQ(Event(kEventGetValue, kDisplays, &name), kNoErr);
        EXPECT_STREQ(title, names[i]);
    }
    // Asked directly (the tree passes on only whether a view took an event): a display the
    // driver does not have still gets its number, and the failure is told; a request kind the
    // list does not know is refused.
    CKolvoView* list = mpPage->GetRegisteredView(kDisplays);
    ASSERT_NE(list, nullptr);
    char title[256] = {};
    SMenuRequest missing{3, kMenuRequestTitle, title};
    SEvent getMissing{kEventGetValue, kDisplays, &missing};
    EXPECT_EQ(list->EventHandler(&getMissing), kErrNotFound);
    // The display has no name, so the text is just the space and the number in parentheses that
    // every title ends with.
    EXPECT_STREQ(title, " (3)");
    // Kind 77 is not a request the list knows. Both the get and the set of it are refused as
    // malformed.
    SMenuRequest unknown{0, 77, title};
    SEvent getUnknown{kEventGetValue, kDisplays, &unknown};
    EXPECT_EQ(list->EventHandler(&getUnknown), kErrMalformed);
    SEvent setUnknown{kEventSetValue, kDisplays, &unknown};
    EXPECT_EQ(list->EventHandler(&setUnknown), kErrMalformed);
}

TEST_F(CalibrationViewsTest, ChoosingTheMonitorStoresItAndOpensTheDialogModally)
{
    Start();
    ChooseMonitor(2);
    // The choice goes to the driver's pen mapping at once, before the dialog is even answered.
    EXPECT_EQ(Control({"get", "pen", "monitor"}), "2");
    EXPECT_TRUE(Sent(kDialog, kUpdateValue));
    // The driver-wide flags are 0 here, so the full dialog opens and the notice does not.
    EXPECT_FALSE(Sent(kNotice, kUpdateValue));
    ASSERT_NE(mpUpper->TopEventTarget(), nullptr);
    EXPECT_EQ(mpUpper->TopEventTarget()->ViewID(), kDialog);
    // While it is open every event goes to it: the dialog answers its own values.
    std::int32_t size[2] = {};
    // View 2359 answers two ints, which match the profile's tablet size. 2361 answers the
    // profile's resolution, and 4104 answers the monitor just chosen.
    ASSERT_EQ(Event(kEventGetValue, 2359, size), kNoErr);
    EXPECT_EQ(size[0], 47664);
    EXPECT_EQ(size[1], 26811);
    EXPECT_EQ(Int(2361), 5080);
    EXPECT_EQ(Int(4104), 2);
    // Reverting the dialog closes it and leaves no modal target.
    ASSERT_EQ(Event(kEventRevert, kDialog), kNoErr);
    EXPECT_EQ(mpUpper->EventTargetCount(), 0u);
}

TEST_F(CalibrationViewsTest, ADriverThatCalibratesItselfGetsTheNoticeInstead)
{
    // Flags 1 in system/262 puts the page into screen-tablet mode, which the next line checks.
    Start(224, 1);
    ASSERT_TRUE(mpPage->IsScreenTabletMode());
    ChooseMonitor(1);
    EXPECT_TRUE(Sent(kNotice, kUpdateValue));
    EXPECT_FALSE(Sent(kDialog, kUpdateValue));
    // The notice ends the dialog as a Cancel.
    ASSERT_EQ(mpUpper->EventTargetCount(), 1u);
    ASSERT_EQ(Event(kEventRevert, kDialog), kNoErr);
    EXPECT_EQ(mpUpper->EventTargetCount(), 0u);
}

TEST_F(CalibrationViewsTest, ARefreshReachesTheDialogsValuesButNeverTheReadings)
{
    Start();
    ChooseMonitor(1);
    // When the dialog first opens, the two reading views show the coordinates given to move.
    Control({"tool", "0", "move", "111", "222"});
    EXPECT_EQ(Int(3052), 111);
    EXPECT_EQ(Int(3054), 222);

    // The tool moves again and the origin is changed in the driver, and only then is an update
    // broadcast to every view.
    Control({"tool", "0", "move", "333", "444"});
    Control({"set", kOriginPath, "5,6,0"});
    ASSERT_EQ(Event(kEventUpdate, kViewAll), kNoErr);
    std::int32_t origin[3] = {};
    // View 4101 takes the origin as three ints. The broadcast reached it, so it now shows the 5
    // and 6 just written.
    ASSERT_EQ(Event(kEventGetValue, 4101, origin), kNoErr);
    EXPECT_EQ(origin[0], 5);
    EXPECT_EQ(origin[1], 6);
    EXPECT_EQ(Int(3052), 111) << "a broadcast must not reach the readings";
    EXPECT_EQ(Int(3054), 222);

    // Asked for by name, each reading polls the driver.
    ASSERT_EQ(Event(kEventUpdate, 3052), kNoErr);
    ASSERT_EQ(Event(kEventUpdate, 3054), kNoErr);
    EXPECT_EQ(Int(3052), 333);
    EXPECT_EQ(Int(3054), 444);
    // Closes the dialog, so the fixture's teardown finds no modal target.
    ASSERT_EQ(Event(kEventRevert, kDialog), kNoErr);
}

// One way of ending the dialog: the event sent to it, and the four driver values expected
// afterwards, compared as tabletctl prints them.
struct SEndCase
{
    const char* name;
    std::uint32_t event;
    const char* origin;
    const char* extent;
    const char* kind;
    const char* state;
};

// Runs the OK/Cancel test once for each SEndCase row, over the same fixture.
class CalibrationDialogEnd : public CalibrationViewsTest,
                             public ::testing::WithParamInterface<SEndCase>
{
};

TEST_P(CalibrationDialogEnd, OkKeepsTheAreaAndClearsTheRequestCancelPutsEverythingBack)
{
    const SEndCase& row = GetParam();
    Start();
    ChooseMonitor(2);
    std::int32_t kind = 1;
    std::int32_t origin[3] = {865, 872, -1};
    std::int32_t extent[3] = {8270, 6256, -1};
    // Views 4103, 4101 and 4102 take the kind, the origin and the extent. The origin and extent
    // are triples whose third value is -1.
    ASSERT_EQ(Event(kEventSetValue, 4103, &kind), kNoErr);
    ASSERT_EQ(Event(kEventSetValue, 4101, origin), kNoErr);
    ASSERT_EQ(Event(kEventSetValue, 4102, extent), kNoErr);
    // The area is live: the driver has it before the user decides.
    EXPECT_EQ(Control({"get", kOriginPath}), "865,872,-1");
    // Read through tabletctl's pen tablet-extent, the extent shows the same triple that
    // kExtentPath holds in the OK case.
    EXPECT_EQ(Control({"get", "pen", "tablet-extent"}), "8270,6256,-1");

    // Sends kEventApply for OK or kEventRevert for Cancel.
    ASSERT_EQ(Event(row.event, kDialog), kNoErr);
    EXPECT_EQ(Control({"get", kOriginPath}), row.origin);
    EXPECT_EQ(Control({"get", kExtentPath}), row.extent);
    EXPECT_EQ(Control({"get", kKindPath}), row.kind);
    // For Cancel, the state returns to 5, the profile's calibrationFlags. For OK it becomes 0.
    EXPECT_EQ(Control({"get", kStatePath}), row.state);
    EXPECT_EQ(mpUpper->EventTargetCount(), 0u);
    // Closed: the page takes events again.
    EXPECT_EQ(Int(kMonitor), 2);
}

// With OK, the driver keeps everything the dialog wrote and the state is 0. With Cancel, the
// origin goes back to 0,0,0, the extent to the full 47664 by 26811 with 1, the kind to 0 and the
// state to 5. Each instance is named after its row.
INSTANTIATE_TEST_SUITE_P(
    Ends, CalibrationDialogEnd,
    ::testing::Values(SEndCase{"Ok", kEventApply, "865,872,-1", "8270,6256,-1", "1", "0"},
                      SEndCase{"Cancel", kEventRevert, "0,0,0", "47664,26811,1", "0", "5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalibrationViewsTest, CancelGoesBackToWhatTheDriverHeldWhenTheDialogOpened)
{
    Start();
    ChooseMonitor(2);
    // The first calibration is opened and cancelled without any change, so the driver still holds
    // its defaults.
    ASSERT_EQ(Event(kEventRevert, kDialog), kNoErr);
    // Changed elsewhere between two calibrations: the second Cancel keeps that change.
    Control({"set", kOriginPath, "7,8,0"});
    ChooseMonitor(2);
    std::int32_t origin[3] = {865, 872, -1};
    ASSERT_EQ(Event(kEventSetValue, 4101, origin), kNoErr);
    ASSERT_EQ(Event(kEventRevert, kDialog), kNoErr);
    // Cancel restores 7,8,0, the value set between the two openings, not the 0,0,0 that was held
    // before the first one. The snapshot is taken anew each time the dialog opens.
    EXPECT_EQ(Control({"get", kOriginPath}), "7,8,0");
}

TEST_F(CalibrationViewsTest, ResetOnThePageResetsThePensMapping)
{
    Start();
    // The monitor is changed in the driver directly. The broadcast then shows that the page reads
    // it.
    Control({"set", "pen", "monitor", "2"});
    ASSERT_EQ(Event(kEventUpdate, kViewAll), kNoErr);
    EXPECT_EQ(Int(kMonitor), 2);
    // Passed with the reset as its data. Afterwards the driver's pen monitor is back to 1.
    std::uint32_t all = 1;
    ASSERT_EQ(Event(kEventReset, kViewAll, &all), kNoErr);
    EXPECT_EQ(Control({"get", "pen", "monitor"}), "1");
}

/// The phase dialog over the real tablet: (step, progress the driver reports, phase after).
struct SPhaseStep
{
    // kStart presses button 4231 on the dialog. kProgress writes the progress into tablet/227 and
    // refreshes view 4233.
    enum EAction
    {
        kStart,
        kProgress,
    } action;
    // Written to tablet/227 as an unsigned 16-bit number, so the failure codes below arrive as
    // their wraparound: -3 becomes 65533.
    std::uint16_t progress;
    // The phase the dialog must report after this step.
    std::uint32_t phase;
};

TEST_F(CalibrationViewsTest, ThePhaseDialogFollowsTheDriversProgress)
{
    Start();
    // The dialog is made under the upper view with ID 4230 and kept in mPhase, so each run below
    // can relink the same object.
    ASSERT_EQ(TViewFactory<CCalibrateTabletPhaseSuperView>::CreateSuperView(4230, mpUpper, mPhase),
              kNoErr);
    // In the first run, 150 before the start leaves phase 0. After the start, 100 still leaves 1,
    // 101 moves to 2, 150 stays at 2, and 201 reaches 3. In the second run, a failure after 120
    // ends in phase 4.
    const std::vector<std::vector<SPhaseStep>> runs = {
        // Through both stages; 150 in the second stage changes nothing.
        {{SPhaseStep::kProgress, 150, 0},
         {SPhaseStep::kStart, 0, 1},
         {SPhaseStep::kProgress, 100, 1},
         {SPhaseStep::kProgress, 101, 2},
         {SPhaseStep::kProgress, 150, 2},
         {SPhaseStep::kProgress, 201, 3}},
        // A failure (-3) in the second stage.
        {{SPhaseStep::kStart, 0, 1},
         {SPhaseStep::kProgress, 120, 2},
         {SPhaseStep::kProgress, static_cast<std::uint16_t>(-3), 4}},
        // A failure code before the start is not a failure of a run.
        {{SPhaseStep::kProgress, static_cast<std::uint16_t>(-2), 0}},
    };
    for (std::size_t r = 0; r < runs.size(); ++r)
    {
        SCOPED_TRACE(r);
        // Progress is reset to 0 before each run, so linking starts from phase 0 even after a run
        // that ended in 3 or 4.
        Control({"set", "tablet/227", "0"});
        ASSERT_EQ(mPhase->Link(Tablet(), CKolvoView::kLinkSelf), kNoErr);
        EXPECT_EQ(mPhase->Phase(), 0u);
        EXPECT_EQ(Control({"get", "system/229"}), "0") << "the pane drives the calibration";
        for (const SPhaseStep& step : runs[r])
        {
            if (step.action == SPhaseStep::kStart)
            {
                std::int32_t pressed = 1;
                // Pressing the start button is what moves the dialog from phase 0 to 1. Progress
                // written before it does not.
                ASSERT_EQ(Event(kEventSetValue, 4231, &pressed), kNoErr);
            }
            else
            {
                Control({"set", "tablet/227", std::to_string(step.progress)});
                // Only the progress view is refreshed, and that is enough to move the phase.
                ASSERT_EQ(Event(kEventUpdate, 4233), kNoErr);
            }
            EXPECT_EQ(mPhase->Phase(), step.phase) << "progress " << step.progress;
        }
        ASSERT_EQ(Event(kEventRevert, 4230), kNoErr);
        // Closing the dialog hands system/229 back, after linking had set it to 0.
        EXPECT_EQ(Control({"get", "system/229"}), "1") << "the driver has it back";
        EXPECT_EQ(mpUpper->EventTargetCount(), 0u);
    }
}

TEST_F(CalibrationViewsTest, ARunOfTheDriverGoesThroughBothStagesAndTheBarEmptiesAtTheEnd)
{
    Start();
    ASSERT_EQ(TViewFactory<CCalibrateTabletPhaseSuperView>::CreateSuperView(4230, mpUpper, mPhase),
              kNoErr);
    ASSERT_EQ(mPhase->Link(Tablet(), CKolvoView::kLinkSelf), kNoErr);
    EXPECT_EQ(Int(4233), 0) << "nothing runs yet";
    std::int32_t pressed = 1;
    // Here tablet/227 is left to the driver, which advances the run without further writes from
    // the test.
    ASSERT_EQ(Event(kEventSetValue, 4231, &pressed), kNoErr);
    // The driver's run advances by itself; the dialog follows it as its window refreshes.
    std::vector<std::uint32_t> phases{mPhase->Phase()};
    std::int32_t lastShown = 0;
    // The loop ends at the first phase that is neither 1 nor 2, or after 20 seconds if the run
    // never finishes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline &&
           (mPhase->Phase() == 1 || mPhase->Phase() == 2))
    {
        ASSERT_EQ(Event(kEventUpdate, 4233), kNoErr);
        if (mPhase->Phase() != phases.back())
            phases.push_back(mPhase->Phase());
        // The bar is sampled only before phase 3, so lastShown keeps the last value shown during
        // the run. It must be above 100.
        if (mPhase->Phase() != 3)
            lastShown = Int(4233);
    }
    EXPECT_EQ(phases, (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_GT(lastShown, 100);
    EXPECT_EQ(Int(4233), 0) << "a finished run shows an empty bar";
    // Apply closes the dialog, which also gives system/229 back to the driver.
    ASSERT_EQ(Event(kEventApply, 4230), kNoErr);
    EXPECT_EQ(Control({"get", "system/229"}), "1");
}

TEST_F(CalibrationViewsTest, TheDiagnosticsOpenTheCalibrationDialogsOfTheirOwnClasses)
{
    Start();
    // Setting view 2253 opens the diagnostics dialog, 3000, as the modal target that every button
    // below is pressed on.
    ASSERT_EQ(Event(kEventSetValue, 2253), kNoErr);
    ASSERT_NE(mpUpper->TopEventTarget(), nullptr);
    ASSERT_EQ(mpUpper->TopEventTarget()->ViewID(), 3000u);
    // A button on the diagnostics dialog, the dialog ID it must open, and a check that the opened
    // view is of the expected class.
    struct SOpen
    {
        EViewID button;
        EViewID dialog;
        bool (*isOfItsClass)(CKolvoView*);
    };
    // Buttons 3002 and 4224 both open the tablet-size class, under different IDs (4200 and 4203).
    // 4223 opens the mode chooser.
    const SOpen opens[] = {
        {3002, 4200,
         [](CKolvoView* v) { return dynamic_cast<CCalibrateTabletSizeSuperView*>(v) != nullptr; }},
        {4222, 4230,
         [](CKolvoView* v) { return dynamic_cast<CCalibrateTabletPhaseSuperView*>(v) != nullptr; }},
        {4223, 4220,
         [](CKolvoView* v) { return dynamic_cast<CChooseCalModeSuperView*>(v) != nullptr; }},
        {4224, 4203,
         [](CKolvoView* v) { return dynamic_cast<CCalibrateTabletSizeSuperView*>(v) != nullptr; }},
    };
    for (const SOpen& row : opens)
    {
        SCOPED_TRACE(row.button);
        std::int32_t pressed = 1;
        ASSERT_EQ(Event(kEventSetValue, row.button, &pressed), kNoErr);
        CKolvoView* top = mpUpper->TopEventTarget();
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->ViewID(), row.dialog);
        EXPECT_TRUE(row.isOfItsClass(top));
        // Closing the calibration dialog leaves the diagnostics dialog on top, so the next row's
        // button reaches it.
        ASSERT_EQ(Event(kEventRevert, row.dialog), kNoErr);
        ASSERT_EQ(mpUpper->TopEventTarget()->ViewID(), 3000u);
    }
    // Closes the diagnostics dialog before teardown.
    ASSERT_EQ(Event(kEventRevert, 3000), kNoErr);
}

/// The tablet-size dialog by model: whether it shows the size field and writes the size back.
struct SSizeCase
{
    int model;
    // Whether this model's dialog shows the size field an extra time before the window opens.
    bool showsSize;
};

// Runs the size dialog test once for each SSizeCase row, over the real driver.
class CalibrationSizeDialog : public CalibrationViewsTest,
                              public ::testing::WithParamInterface<SSizeCase>
{
};

TEST_P(CalibrationSizeDialog, OpensWithTheSizeShownOrWrittenBackByModel)
{
    const SSizeCase& row = GetParam();
    // The service dialogs serve tablets the pane shows no pages for, too.
    Start(row.model, 0, false);
    // Made with ID 4203 and linked straight to the tablet, with no page shown.
    ASSERT_EQ(TViewFactory<CCalibrateTabletSizeSuperView>::CreateSuperView(4203, mpUpper, mSize),
              kNoErr);
    ASSERT_EQ(mSize->Link(Tablet(), CKolvoView::kLinkSelf), kNoErr);
    // Every opening shows the field once with its first value; these models show it before.
    const auto shows = std::count(mpTranslator->sent.begin(), mpTranslator->sent.end(),
                                  SentUpdate{4202, kUpdateShow});
    // With model 210 the field is shown twice. With 305 and 224 it is shown once.
    EXPECT_EQ(shows, row.showsSize ? 2 : 1);
    EXPECT_TRUE(Sent(4203, kUpdateValue)) << "the dialog opens";
    // The field reads 100 for each model here.
    EXPECT_EQ(Int(4202), 100);
    // Closes the dialog before teardown.
    ASSERT_EQ(Event(kEventRevert, 4203), kNoErr);
}

INSTANTIATE_TEST_SUITE_P(Models, CalibrationSizeDialog,
                         ::testing::Values(SSizeCase{210, true}, SSizeCase{305, false},
                                           SSizeCase{224, false}),
                         [](const auto& info) { return std::to_string(info.param.model); });
} // namespace

namespace
{
/// The tablet-size dialog over a driver that records every request: the real driver cannot show
/// a value written back unchanged. Items 43 (the size) and 20 (the model) sit at parameters 43
/// and 20 of the grouping.
struct SWriteBackCase
{
    // Put into the recording driver as the tablet model item.
    std::uint16_t model;
    bool showsSize;
    // Whether linking must send exactly one set, writing the size back unchanged.
    bool writesBack;
};

// Runs over ViewTest's recording driver and grouping instead of a driver process, so every request
// the dialog makes can be counted.
class CalibrationSizeWriteBack : public ViewTest,
                                 public ::testing::WithParamInterface<SWriteBackCase>
{
};

TEST_P(CalibrationSizeWriteBack, SomeModelsGetTheirSizeWrittenBackBeforeTheWindowOpens)
{
    const SWriteBackCase& row = GetParam();
    // Both items are declared as shorts, so the dialog reads and writes them as 16-bit values.
    mpGrouping->types = {{kItemCalibrationSize, kTypeShort}, {kItemTabletModel, kTypeShort}};
    // A size of 321 makes a write-back recognisable by its bytes.
    mDriver.SetValueOf(mpGrouping->ItemKey(kItemCalibrationSize), std::uint16_t{321});
    mDriver.SetValueOf(mpGrouping->ItemKey(kItemTabletModel), row.model);
    std::unique_ptr<CCalibrateTabletSizeSuperView> dialog;
    // Made with no parent view and linked directly to the grouping.
    ASSERT_EQ(TViewFactory<CCalibrateTabletSizeSuperView>::CreateSuperView(4200, nullptr, dialog),
              kNoErr);
    // Requests made while the dialog was created are dropped, so only those from Link are counted.
    mDriver.ClearRequests();
    ASSERT_EQ(dialog->Link(mpGrouping.get(), CKolvoView::kLinkSelf), kNoErr);

    const auto sets = mDriver.Requests(kCmdSet);
    ASSERT_EQ(sets.size(), row.writesBack ? 1u : 0u);
    if (row.writesBack)
    {
        const CDataKey size = mpGrouping->ItemKey(kItemCalibrationSize);
        // The one set must go to the size item's path and carry 321 unchanged.
        EXPECT_EQ(sets[0].path, CRecordingDriver::PathText(size));
        EXPECT_EQ(sets[0].value, CRecordingDriver::BytesOf(std::uint16_t{321}));
    }
    const auto sent = TakeSent();
    const auto opened = std::find(sent.begin(), sent.end(), SentUpdate{4200, kUpdateValue});
    ASSERT_NE(opened, sent.end()) << "the dialog opens";
    const auto shown = std::find(sent.begin(), sent.end(), SentUpdate{4202, kUpdateShow});
    // For model 210 the show must come before the open and appear exactly twice. Models 305 and
    // 265 write back but show no extra time, and 224 does neither.
    EXPECT_EQ(shown != sent.end() && shown < opened &&
                  std::count(sent.begin(), sent.end(), *shown) == 2,
              row.showsSize);
    SEvent cancel{kEventRevert, 4200, nullptr};
    // Closes the dialog. The result is not checked.
    dialog->EventHandler(&cancel);
}

INSTANTIATE_TEST_SUITE_P(Models, CalibrationSizeWriteBack,
                         ::testing::Values(SWriteBackCase{305, false, true},
                                           SWriteBackCase{265, false, true},
                                           SWriteBackCase{210, true, false},
                                           SWriteBackCase{224, false, false}),
                         [](const auto& info) { return std::to_string(info.param.model); });

TEST_F(ViewTest, ASizeDialogWhoseModelCannotBeReadStaysClosed)
{
    mpGrouping->types = {{kItemCalibrationSize, kTypeShort}, {kItemTabletModel, kTypeShort}};
    // The recording driver answers every get of the model item with kErrNotFound.
    mDriver.ScriptResult(mpGrouping->ItemKey(kItemTabletModel), kCmdGet, kErrNotFound);
    std::unique_ptr<CCalibrateTabletSizeSuperView> dialog;
    ASSERT_EQ(TViewFactory<CCalibrateTabletSizeSuperView>::CreateSuperView(4200, nullptr, dialog),
              kNoErr);
    // Linking reports the failure, and the dialog's window is never told to open.
    EXPECT_NE(dialog->Link(mpGrouping.get(), CKolvoView::kLinkSelf), kNoErr);
    const auto sent = TakeSent();
    EXPECT_EQ(std::find(sent.begin(), sent.end(), SentUpdate{4200, kUpdateValue}), sent.end());
}
} // namespace
