// The event translator: results, nesting limit, per-view conversions, and updates posted as
// notifications to observers that ask the view tree back for values.
#include "PrefPane/Source/Common/Xonly/CMacOSXEventTranslator.h"
#include "PrefPane/Source/Common/Xonly/CNotificationCenter.h"
#include "link/CObjectFactory.h"
#include "model/CDataGrouping.h"
#include "tests/support/CRecordingDriver.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "values/CDriverData.h"
#include "views/CItemView.h"
#include "views/CSuperView.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
/// A view that keeps a 32-bit value: it answers get and set addressed to it and records every
/// event it sees. A hook may run inside its event handling.
class CValueView : public CKolvoView
{
public:
    // The value a get copies out and a set copies in; only events whose viewID is this view's and
    // whose eventData is non-null touch it.
    std::int32_t value = 0;
    // Every event this view is handed, whether it is addressed to it or not; tests check it stays
    // empty to show the translator answered without reaching the tree.
    std::vector<SEvent> seen;
    // Runs before the copy and only for events addressed to this view, so the hook can call the
    // translator again while the outer call is still in progress.
    std::function<void()> onEvent;
    // The tests show kErrHandled turning into kNoErr at the translator, and the mouse-speed rows
    // are converted only while this stays kErrHandled.
    OSErr16 result = kErrHandled; ///< what an event addressed to it returns

    explicit CValueView(EViewID viewID) : CKolvoView(viewID) {}
    // Records the event first, so even events meant for other IDs appear in seen; those return
    // kNoErr without running the hook or copying.
    OSErr16 EventHandler(SEvent* event) override
    {
        seen.push_back(*event);
        if (event->viewID != mViewID)
            return kNoErr;
        if (onEvent)
            onEvent();
        // Copies exactly four bytes, so a buffer passed with a get or set must hold at least an
        // int32; a null buffer skips both copies.
        if (event->eventData != nullptr && event->eventID == kEventGetValue)
            std::memcpy(event->eventData, &value, sizeof value);
        else if (event->eventData != nullptr && event->eventID == kEventSetValue)
            std::memcpy(&value, event->eventData, sizeof value);
        return result;
    }
    OSErr16 PassiveEventHandler(SEvent*) override { return 0; }
    // The linking and visibility hooks succeed without effect, so the view needs no grouping to
    // sit in the tree.
    OSErr16 PreLinkCheck(CDataGrouping*, std::uint32_t) override { return kNoErr; }
    OSErr16 Link(CDataGrouping*, std::uint32_t) override { return kNoErr; }
    OSErr16 Unlink() override { return kNoErr; }
    OSErr16 SetVisibility(VisibilityState) override { return kNoErr; }
};

/// The real translator made through the real object factory, a top view with value views, and
/// a recorder of every "Driver Event Notification".
class EventTranslator : public ::testing::Test
{
protected:
    // Disposes the translator, factory and notification center before making fresh ones, so each
    // test starts with a new translator and no observers from an earlier test; the destructor
    // disposes them again.
    EventTranslator()
    {
        CEventTranslator::DisposeInstance();
        CObjectFactory::DisposeInstance();
        CNotificationCenter::DisposeInstance();
        // dynamic_cast gives null unless the instance is a CMacOSXEventTranslator, which each test
        // asserts before use.
        mpTranslator = dynamic_cast<CMacOSXEventTranslator*>(CEventTranslator::Instance());
        CNotificationCenter::Instance().AddObserver(
            kDriverEventNotification,
            [this](const SNotification& notification)
            {
                // value_or(-1) records -1 for a missing key instead of dereferencing an empty
                // optional.
                posted.emplace_back(notification.Value(kControlTagKey).value_or(-1),
                                    notification.Value(kEUpdateEventKey).value_or(-1));
            });
    }
    ~EventTranslator() override
    {
        CEventTranslator::DisposeInstance();
        CObjectFactory::DisposeInstance();
        CNotificationCenter::DisposeInstance();
    }
    /// Registers a value view with the top view and makes the translator send to it.
    CValueView& AddView(EViewID viewID)
    {
        // The fixture keeps only a reference; the view itself is handed to mTop.
        auto* view = new CValueView(viewID);
        mTop.RegisterKolvoView(view);
        // The top view is set again on every add, so views added after a new translator was made
        // are still reached.
        if (CEventTranslator* translator = CEventTranslator::Instance())
            translator->SetTopView(&mTop);
        return *view;
    }

    // Members are destroyed after the destructor body, so mTop outlives the DisposeInstance calls.
    CSuperView mTop{kViewUpper};
    CMacOSXEventTranslator* mpTranslator = nullptr;
    // (tag, update kind) pairs in the order the observer received them.
    std::vector<std::pair<std::int32_t, std::int32_t>> posted;
};

TEST_F(EventTranslator, IsTheFactorysTranslatorAndHandsEventsToTheTopView)
{
    ASSERT_NE(mpTranslator, nullptr);
    std::int32_t value = 5;
    // No top view is set yet, so the translator has no target and reports kErrNoTarget.
    EXPECT_EQ(mpTranslator->EventHandler(kEventGetValue, 1200, &value), kErrNoTarget);
    CValueView& view = AddView(1200);
    view.value = 77;
    CValueView& failing = AddView(1201);
    failing.result = kErrBadRequest;
    failing.value = 77;
    struct Row
    {
        const char* name;
        EViewID viewID;
        OSErr16 result;
    } rows[] = {
        {"taken by the view", 1200, kNoErr},
        {"no view has the ID", 4321, kNoErr},
        {"the view fails: superviews drop it", 1201, kNoErr},
    };
    // A view taking the event, a missing ID and a failing view all come back as kNoErr from the
    // translator.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(mpTranslator->EventHandler(kEventGetValue, row.viewID, &value), row.result);
    }
    // Both views hold 77, so this shows a get overwrote the initial 5, not which row did it.
    EXPECT_EQ(value, 77);
    // Depth counts calls still running; it must be back at 0 once every call has returned.
    EXPECT_EQ(mpTranslator->Depth(), 0u);
}

TEST_F(EventTranslator, TheThirtyFirstNestedCallRunsTheThirtySecondIsRefused)
{
    ASSERT_NE(mpTranslator, nullptr);
    CValueView& view = AddView(1200);
    // Every call made inside the view asks again, as a control asked for its value does.
    std::vector<OSErr16> innerResults;
    int running = 0, deepest = 0;
    // Trace: call 1 reaches the view and its hook makes call 2, and so on up to call 31, whose
    // hook makes call 32; that one is refused without reaching the view, so the hook runs 31
    // times.
    view.onEvent = [&]
    {
        ++running;
        deepest = std::max(deepest, running);
        std::int32_t buffer = 0;
        innerResults.push_back(mpTranslator->EventHandler(kEventGetValue, 1200, &buffer));
        --running;
    };
    // A null buffer keeps the view from copying, so only the hooks act.
    EXPECT_EQ(mpTranslator->EventHandler(kEventGetValue, 1200, nullptr), kNoErr);
    EXPECT_EQ(deepest, 31); // the outermost call and 30 nested ones reached the view
    ASSERT_EQ(innerResults.size(), 31u);
    // Results are pushed as calls finish, innermost first, so the front is the refused call 32;
    // calls 2 to 31 each return kNoErr.
    EXPECT_EQ(innerResults.front(), kErrGeneric); // the 32nd call, made by the 31st
    for (std::size_t i = 1; i < innerResults.size(); ++i)
        EXPECT_EQ(innerResults[i], kNoErr);
    EXPECT_EQ(mpTranslator->Depth(), 0u);
    // The count has gone back to 0, so a fresh call runs again.
    view.onEvent = nullptr;
    // With the count back at 0 the limit starts over.
    EXPECT_EQ(mpTranslator->EventHandler(kEventGetValue, 1200, nullptr), kNoErr);
}

TEST_F(EventTranslator, MouseSpeedControlsWorkOnNegativeNumbers)
{
    ASSERT_NE(mpTranslator, nullptr);
    for (const EViewID viewID : {EViewID{1314}, EViewID{2305}})
    {
        SCOPED_TRACE(viewID);
        CValueView& view = AddView(viewID);
        struct Row
        {
            std::int32_t sent, stored;
        } sets[] = {{-40, 40}, {40, 40}, {0, 0}, {INT_MIN, INT_MAX}};
        for (const Row& row : sets)
        {
            std::int32_t value = row.sent;
            EXPECT_EQ(mpTranslator->EventHandler(kEventSetValue, viewID, &value), kNoErr);
            EXPECT_EQ(view.value, row.stored);
            // The conversion works on a copy, so the caller's buffer still holds what it sent.
            EXPECT_EQ(value, row.sent); // the caller's value is left alone
        }
        view.value = 40;
        std::int32_t shown = 0;
        EXPECT_EQ(mpTranslator->EventHandler(kEventGetValue, viewID, &shown), kNoErr);
        // The view holds 40 and reports kErrHandled, so the get hands back -40.
        EXPECT_EQ(shown, -40);
        // Not taken by the tree: nothing is negated.
        view.result = kNoErr;
        shown = 9;
        // With kNoErr from the view, the view's 40 overwrites 9 and is left as it is.
        EXPECT_EQ(mpTranslator->EventHandler(kEventGetValue, viewID, &shown), kNoErr);
        EXPECT_EQ(shown, 40);
        // Other kinds and null buffers pass unchanged.
        view.result = kErrHandled;
        // Null buffers pass through with no conversion attempted.
        EXPECT_EQ(mpTranslator->EventHandler(kEventSetValue, viewID, nullptr), kNoErr);
        EXPECT_EQ(mpTranslator->EventHandler(kEventGetValue, viewID, nullptr), kNoErr);
    }
    // A neighbouring view keeps its signs.
    CValueView& other = AddView(1313);
    std::int32_t value = -40;
    EXPECT_EQ(mpTranslator->EventHandler(kEventSetValue, 1313, &value), kNoErr);
    EXPECT_EQ(other.value, -40);
    EXPECT_EQ(mpTranslator->EventHandler(kEventGetValue, 1313, &value), kNoErr);
    EXPECT_EQ(value, -40);
}

TEST_F(EventTranslator, TheDiagnosticsWindowsGetValueStaysOutOfTheTree)
{
    ASSERT_NE(mpTranslator, nullptr);
    CValueView& view = AddView(3000);
    view.value = 12;
    std::int32_t value = 99;
    // The get for 3000 returns kNoErr, leaves 99 in the buffer and never reaches the view.
    EXPECT_EQ(mpTranslator->EventHandler(kEventGetValue, 3000, &value), kNoErr);
    EXPECT_EQ(value, 99);
    EXPECT_TRUE(view.seen.empty());
    // A set for the same ID does reach the view, which copies 99 in.
    EXPECT_EQ(mpTranslator->EventHandler(kEventSetValue, 3000, &value), kNoErr);
    EXPECT_EQ(view.value, 99);
}

/// The menu request a function menu takes with a set-value event.
struct SMenuRequest
{
    // The translator reads only kind and pointer; word is sent as 0 in every row.
    std::uint32_t word;
    std::uint32_t kind;
    // Points at the int32 code chosen from the menu; null means no code.
    void* pointer;
};

TEST_F(EventTranslator, ChoosingInkOnAPenSideSwitchRunsTheInkCheckFirst)
{
    ASSERT_NE(mpTranslator, nullptr);
    std::vector<std::string> order;
    // Installs the callback run before the event is passed on.
    mpTranslator->SetInkCheck([&] { order.push_back("ink check"); });
    for (const EViewID viewID : {EViewID{1202}, EViewID{1203}, EViewID{1204}, EViewID{1500}})
        AddView(viewID).onEvent = [&order, viewID]
        { order.push_back("view " + std::to_string(viewID)); };
    struct Row
    {
        const char* name;
        std::uint32_t eventID;
        EViewID viewID;
        std::uint32_t kind;
        std::int32_t code;
        bool checks;
    } rows[] = {
        {"first side switch", kEventSetValue, 1202, 1, 24, true},
        {"second side switch", kEventSetValue, 1203, 1, 24, true},
        {"another code", kEventSetValue, 1202, 1, 23, false},
        {"a tablet button menu", kEventSetValue, 1500, 1, 24, false},
        {"a get", kEventGetValue, 1202, 1, 24, false},
        {"another request kind", kEventSetValue, 1203, 101, 24, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        order.clear();
        std::int32_t code = row.code;
        SMenuRequest request{0, row.kind, &code};
        EXPECT_EQ(mpTranslator->EventHandler(row.eventID, row.viewID, &request), kNoErr);
        const std::string reached = "view " + std::to_string(row.viewID);
        const std::vector<std::string> expected =
            row.checks ? std::vector<std::string>{"ink check", reached}
                       : std::vector<std::string>{reached};
        // The check, where it runs, comes before the view sees the event, and the event is passed
        // on afterwards either way.
        EXPECT_EQ(order, expected);
    }
    // A request without a code pointer, or no request at all, is passed on without a check.
    order.clear();
    // Kind 1 but no code pointer: the check has nothing to read, so it is skipped.
    SMenuRequest empty{0, 1, nullptr};
    EXPECT_EQ(mpTranslator->EventHandler(kEventSetValue, 1202, &empty), kNoErr);
    EXPECT_EQ(mpTranslator->EventHandler(kEventSetValue, 1202, nullptr), kNoErr);
    EXPECT_EQ(order, (std::vector<std::string>{"view 1202", "view 1202"}));
    // Without a check installed the choice just goes on.
    mpTranslator->SetInkCheck(nullptr);
    std::int32_t code = 24;
    SMenuRequest request{0, 1, &code};
    EXPECT_EQ(mpTranslator->EventHandler(kEventSetValue, 1202, &request), kNoErr);
}

TEST_F(EventTranslator, FormatsVersionTexts)
{
    struct Row
    {
        std::uint32_t version;
        const char* text;
    } rows[] = {
        {0x05126003, "5.1.2\xC3\x9F"
                     "3"},
        {0x05128003, "5.1.2-3"},
        {0x05124003, "5.1.2a3"},
        {0x05122003, "5.1.2?3"},
        {0xFFFF00FF, "255.15.15?255"},
        {0, "0.0.0?0"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        // FormatVersionText writes into a caller buffer of kVersionTextSize bytes.
        char out[CMacOSXEventTranslator::kVersionTextSize];
        CMacOSXEventTranslator::FormatVersionText(row.version, out);
        EXPECT_STREQ(out, row.text);
    }
}

/// A pane bundle with a version of the test's choice, found through $PENVIA_BUNDLE_PATH.
class VersionText : public EventTranslator
{
protected:
    // mkdtemp creates a fresh directory, and the environment variable points the translator at it
    // for this test only.
    VersionText()
    {
        char pattern[] = "/tmp/penvia-version-XXXXXX";
        if (::mkdtemp(pattern) != nullptr)
            mRoot = pattern;
        ::setenv("PENVIA_BUNDLE_PATH", mRoot.c_str(), 1);
    }
    ~VersionText() override
    {
        ::unsetenv("PENVIA_BUNDLE_PATH");
        // Removes the written bundle so a later test finds none.
        fs::remove_all(mRoot);
    }
    void WriteBundle(const std::string& version)
    {
        // The translator reads the bundle's version from Contents/Info.plist under the pane bundle
        // inside $PENVIA_BUNDLE_PATH.
        fs::create_directories(mRoot / "Penvia.prefPane" / "Contents");
        std::ofstream(mRoot / "Penvia.prefPane" / "Contents" / "Info.plist")
            << "<plist><dict><key>CFBundleIdentifier</key><string>com.kolvo.Penvia</string>"
            << "<key>CFBundleVersion</key><string>" << version << "</string></dict></plist>";
    }
    fs::path mRoot;
};

TEST_F(VersionText, ShowsThePaneBundlesVersionForEveryStage)
{
    struct Row
    {
        const char* version;
        const char* text;
    } rows[] = {
        {"5.1.2b3", "5.1.2\xC3\x9F"
                    "3"},
        {"5.1.2fc3", "5.1.2-3"},
        {"5.1.2a3", "5.1.2a3"},
        {"5.1.2d3", "5.1.2?3"},
        {"6.0", "6.0.0-0"},
    };
    CValueView& view = AddView(2251);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.version);
        WriteBundle(row.version);
        // The bundle is read once per translator.
        CEventTranslator::DisposeInstance();
        auto* translator = dynamic_cast<CMacOSXEventTranslator*>(CEventTranslator::Instance());
        ASSERT_NE(translator, nullptr);
        translator->SetTopView(&mTop);
        char text[CMacOSXEventTranslator::kVersionTextSize];
        // Filling with 'x' makes STREQ prove the translator wrote its own terminator.
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(translator->EventHandler(kEventGetValue, 2251, text), kNoErr);
        EXPECT_STREQ(text, row.text);
        // An update for 2251 fills the buffer with the same text as a get.
        EXPECT_EQ(translator->EventHandler(kEventUpdate, 2251, text), kNoErr);
        EXPECT_STREQ(text, row.text);
        EXPECT_TRUE(view.seen.empty()); // answered without the tree
    }
}

TEST_F(VersionText, WithoutTheBundleTheTextIsEmptyAndTheCallFails)
{
    ASSERT_NE(mpTranslator, nullptr);
    // No bundle was written in this test, so the read fails.
    char text[CMacOSXEventTranslator::kVersionTextSize] = "stale";
    EXPECT_EQ(mpTranslator->EventHandler(kEventGetValue, 2251, text), kErrGeneric);
    // On failure the text is emptied rather than left stale.
    EXPECT_STREQ(text, "");
    EXPECT_EQ(mpTranslator->EventHandler(kEventGetValue, 2251, nullptr), kErrMissingPointer);
    // Failing calls also bring the depth back to 0.
    EXPECT_EQ(mpTranslator->Depth(), 0u);
}

TEST_F(EventTranslator, UpdatesArePostedWithTagAndKind)
{
    ASSERT_NE(mpTranslator, nullptr);
    int pauses = 0;
    CNotificationCenter::Instance().AddObserver(kDriverPauseTimersNotification,
                                                [&](const SNotification&) { ++pauses; });
    // The posted pairs show kUpdateValue as 0, kUpdateHide as 1, kUpdateDisable as 3 and
    // kUpdateRemoveSelected as 5.
    EXPECT_EQ(mpTranslator->EventBackToFramework(1207, kUpdateValue), kNoErr);
    EXPECT_EQ(mpTranslator->EventBackToFramework(1208, kUpdateHide), kNoErr);
    // A tag with no view behind it is still posted.
    EXPECT_EQ(mpTranslator->EventBackToFramework(99999, kUpdateRemoveSelected), kNoErr);
    const SDriverEvent event{1209, kUpdateDisable};
    EXPECT_EQ(mpTranslator->BroadcastMessage(&event), kNoErr);
    // A null event posts nothing and returns kErrMissingPointer, as the four entries in posted
    // show.
    EXPECT_EQ(mpTranslator->BroadcastMessage(nullptr), kErrMissingPointer);
    EXPECT_EQ(posted, (std::vector<std::pair<std::int32_t, std::int32_t>>{
                          {1207, 0}, {1208, 1}, {99999, 5}, {1209, 3}}));
    // None of these calls post the pause-timers notification.
    EXPECT_EQ(pauses, 0);
}

/// Serves item n as the live 32-bit setting (parameter n) at the grouping's path.
class CLongGrouping : public CDataGrouping
{
public:
    explicit CLongGrouping(const CDataKey& key) { Init(key); }
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override
    {
        // Returns the cached object when one exists, so each item is built once.
        if ((out = GetDriverDataItemFromMap(item)) != nullptr)
            return kNoErr;
        CDriverData* made = nullptr;
        // Uses the item number as the parameter identifier, with a 32-bit type and live behaviour.
        if (const OSErr16 result = BuildDDObject(
                made, Key(), static_cast<EParameterIdentifier>(item), kTypeLong, kBehaviourLive);
            result != kNoErr)
            return result;
        // The map takes ownership of the new object, and out gets the pointer EnterDriverDataItem
        // returns.
        out = EnterDriverDataItem(item, std::unique_ptr<CDriverData>(made));
        return kNoErr;
    }
    OSErr16 Apply() override { return kNoErr; }
    OSErr16 Reset() override { return kNoErr; }
    CDataKey ItemKey(EDriverDataItem item) const
    {
        CDataKey key(Key());
        // The grouping's key plus (item, 0), the key the recording driver's values are set and
        // read under.
        key.AddKey(static_cast<std::uint16_t>(item), 0);
        return key;
    }
};

/// A control's part of the round trip: on a value update for its tag it asks the tree for the
/// value at once, inside the notification.
TEST(EventTranslatorRoundTrip, ARefreshReachesTheControlThatAsksBackForItsValue)
{
    StDriverTestEnvironment environment;
    CRecordingDriver driver;
    // Error() explains why the recording driver could not start serving.
    ASSERT_TRUE(driver.IsServing()) << driver.Error();
    CNotificationCenter::DisposeInstance();
    CEventTranslator::DisposeInstance();
    auto* translator = dynamic_cast<CMacOSXEventTranslator*>(CEventTranslator::Instance());
    ASSERT_NE(translator, nullptr);

    CDataKey key;
    key.AddKey(2, 0);
    CLongGrouping grouping(key);
    CSuperView top(kViewUpper);
    // 1314 is one of the IDs whose values the translator negates; 1400 is not.
    top.RegisterKolvoView(new CItemView(1314, EDriverDataItem{134}, kTypeLong));
    top.RegisterKolvoView(new CItemView(1400, EDriverDataItem{140}, kTypeLong));
    translator->SetTopView(&top);
    ASSERT_EQ(top.Link(&grouping, CKolvoView::kLinkSelf), kNoErr);
    // Values are set after linking, so the first refresh is what shows them.
    driver.SetValueOf<std::int32_t>(grouping.ItemKey(EDriverDataItem{134}), 12);
    driver.SetValueOf<std::int32_t>(grouping.ItemKey(EDriverDataItem{140}), 7);

    struct SShown
    {
        std::int32_t tag, update, value;
        OSErr16 result;
        // The translator's depth when the notification arrived.
        std::uint16_t depth;
    };
    std::vector<SShown> shown;
    CNotificationCenter::Instance().AddObserver(
        kDriverEventNotification,
        [&](const SNotification& notification)
        {
            SShown entry{*notification.Value(kControlTagKey), *notification.Value(kEUpdateEventKey),
                         0, 0, translator->Depth()};
            if (entry.update == kUpdateValue)
                entry.result = translator->EventHandler(
                    kEventGetValue, static_cast<std::uint32_t>(entry.tag), &entry.value);
            shown.push_back(entry);
        });

    // A full refresh posts each view's state and value from inside this call.
    ASSERT_EQ(translator->EventHandler(kEventUpdate, kViewAll, nullptr), kNoErr);
    ASSERT_EQ(shown.size(), 4u);
    // Each view shows itself, then its value, read inside the refresh (depth 1).
    const std::int32_t expected[][3] = {{1314, kUpdateShow, 0},
                                        {1314, kUpdateValue, -12},
                                        {1400, kUpdateShow, 0},
                                        {1400, kUpdateValue, 7}};
    for (std::size_t i = 0; i < shown.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i].tag, expected[i][0]);
        EXPECT_EQ(shown[i].update, expected[i][1]);
        EXPECT_EQ(shown[i].value, expected[i][2]);
        EXPECT_EQ(shown[i].result, kNoErr);
        // Depth 1 shows notifications are posted while the refresh call is still running.
        EXPECT_EQ(shown[i].depth, 1u);
    }

    // Nothing changed: nothing is posted. A change made elsewhere arrives as one value update.
    shown.clear();
    // Values unchanged since the last refresh, so no notification is posted.
    ASSERT_EQ(translator->EventHandler(kEventUpdate, kViewAll, nullptr), kNoErr);
    EXPECT_TRUE(shown.empty());
    // Only 1400's item changes, so one value update arrives, carrying 9.
    driver.SetValueOf<std::int32_t>(grouping.ItemKey(EDriverDataItem{140}), 9);
    ASSERT_EQ(translator->EventHandler(kEventUpdate, kViewAll, nullptr), kNoErr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].tag, 1400);
    EXPECT_EQ(shown[0].update, kUpdateValue);
    EXPECT_EQ(shown[0].value, 9);

    // The user moves the mouse speed control to -30: the driver keeps 30.
    std::int32_t chosen = -30;
    // The set for 1314 is converted to its magnitude, so the driver stores 30.
    ASSERT_EQ(translator->EventHandler(kEventSetValue, 1314, &chosen), kNoErr);
    EXPECT_EQ(driver.ValueOf<std::int32_t>(grouping.ItemKey(EDriverDataItem{134})), 30);

    // The top view is a local, so it is detached before the translator and notification center are
    // disposed.
    translator->SetTopView(nullptr);
    CEventTranslator::DisposeInstance();
    CNotificationCenter::DisposeInstance();
}
} // namespace
