// Item views over a recording driver: updates after linking, addressed events, narrow values,
// failures and compare values.
#include "tests/views/ViewTestSupport.h"
#include "views/CItemView.h"

namespace
{
// Items with one-, two- and four-byte types, one for each view registered below.
constexpr EDriverDataItem kByteItem = static_cast<EDriverDataItem>(40);
constexpr EDriverDataItem kShortItem = static_cast<EDriverDataItem>(41);
constexpr EDriverDataItem kLongItem = static_cast<EDriverDataItem>(42);

class ItemViewTest : public ViewTest
{
protected:
    // The views are registered but not linked here. Each test links them itself, so it can observe
    // what linking and the first update send.
    ItemViewTest()
    {
        mpGrouping->types = {
            {kByteItem, kTypeByte}, {kShortItem, kTypeShort}, {kLongItem, kTypeLong}};
        mTree.RegisterKolvoView(new CItemView(2001, kByteItem, kTypeByte));
        mTree.RegisterKolvoView(new CItemView(2002, kShortItem, kTypeShort));
        mTree.RegisterKolvoView(new CItemView(2003, kLongItem, kTypeLong));
    }
    // The cast holds because the fixture registers only CItemView objects in mTree.
    CItemView& View(EViewID id) { return static_cast<CItemView&>(*mTree.GetRegisteredView(id)); }

    CSuperView mTree{1500};
};

// On the first update, each view in registration order sends Show and then Value. A second update
// with unchanged data sends nothing.
TEST_F(ItemViewTest, FirstUpdateSendsVisibilityThenValueAndTheSecondNothing)
{
    ASSERT_EQ(mTree.Link(mpGrouping.get(), CKolvoView::kLinkSelf), kNoErr);
    EXPECT_TRUE(TakeSent().empty()) << "linking itself sends nothing";
    EXPECT_EQ(Send(mTree, kEventUpdate, kViewAll), kNoErr);
    EXPECT_EQ(TakeSent(), (std::vector<SentUpdate>{{2001, kUpdateShow},
                                                   {2001, kUpdateValue},
                                                   {2002, kUpdateShow},
                                                   {2002, kUpdateValue},
                                                   {2003, kUpdateShow},
                                                   {2003, kUpdateValue}}));
    EXPECT_EQ(Send(mTree, kEventUpdate, kViewAll), kNoErr);
    EXPECT_TRUE(TakeSent().empty());
}

// A value changed in the driver makes only view 2002 send Value, with no visibility update. The
// get then reads the new 700.
TEST_F(ItemViewTest, ChangeMadeElsewhereReachesOnlyItsView)
{
    mTree.Link(mpGrouping.get(), CKolvoView::kLinkSelf);
    Send(mTree, kEventUpdate, kViewAll);
    TakeSent();
    mDriver.SetValueOf<std::uint16_t>(mpGrouping->ItemKey(kShortItem), 700);
    Send(mTree, kEventUpdate, kViewAll);
    EXPECT_EQ(TakeSent(), (std::vector<SentUpdate>{{2002, kUpdateValue}}));
    std::uint32_t value = 0;
    EXPECT_EQ(Send(mTree, kEventGetValue, 2002, &value), kErrHandled);
    EXPECT_EQ(value, 700u);
}

// An update addressed to 2002 returns kErrHandled. Every driver request recorded after it is for
// the short item's path.
TEST_F(ItemViewTest, AddressedUpdateStopsThePassing)
{
    mTree.Link(mpGrouping.get(), CKolvoView::kLinkSelf);
    mDriver.ClearRequests();
    EXPECT_EQ(Send(mTree, kEventUpdate, 2002), kErrHandled);
    EXPECT_EQ(TakeSent(), (std::vector<SentUpdate>{{2002, kUpdateShow}, {2002, kUpdateValue}}));
    for (const SRecordedRequest& request : mDriver.Requests())
        EXPECT_EQ(request.path, CRecordingDriver::PathText(mpGrouping->ItemKey(kShortItem)))
            << "no other view polled its item";
}

// The given 32-bit value is cut to the item's width: 0x1FF becomes byte 0xFF and 0x12345 becomes
// 0x2345. The write is 1, 2 or 4 bytes. Reading back into a buffer preset to 0xFFFFFFFF shows that
// the value is zero-extended.
TEST_F(ItemViewTest, NarrowValuesTravelAsThirtyTwoBitNumbers)
{
    mTree.Link(mpGrouping.get(), CKolvoView::kLinkSelf);
    struct Row
    {
        EViewID view;
        EDriverDataItem item;
        std::uint32_t given;
        std::uint32_t stored;
        std::size_t wireSize;
    } rows[] = {
        {2001, kByteItem, 0x1FF, 0xFF, 1},
        {2002, kShortItem, 0x12345, 0x2345, 2},
        {2003, kLongItem, 0x89ABCDEF, 0x89ABCDEF, 4},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.view);
        mDriver.ClearRequests();
        std::uint32_t value = row.given;
        EXPECT_EQ(Send(mTree, kEventSetValue, row.view, &value), kErrHandled);
        const CDataKey key = mpGrouping->ItemKey(row.item);
        const auto sets = mDriver.Requests(kCmdSet, &key);
        ASSERT_EQ(sets.size(), 1u) << "a live item writes at once";
        EXPECT_EQ(sets[0].size, row.wireSize);
        std::uint32_t back = 0xFFFFFFFF;
        EXPECT_EQ(Send(mTree, kEventGetValue, row.view, &back), kErrHandled);
        EXPECT_EQ(back, row.stored) << "zero-extended, high bytes cleared";
    }
}

// A broadcast get lets each view write into the same buffer in turn, so the long view, registered
// last, leaves 3. No view claims it, so the result is kNoErr.
TEST_F(ItemViewTest, BroadcastGetValueLeavesTheLastViewsValue)
{
    mTree.Link(mpGrouping.get(), CKolvoView::kLinkSelf);
    mDriver.SetValueOf<std::uint8_t>(mpGrouping->ItemKey(kByteItem), 1);
    mDriver.SetValueOf<std::uint32_t>(mpGrouping->ItemKey(kLongItem), 3);
    Send(mTree, kEventUpdate, kViewAll);
    std::uint32_t value = 0;
    EXPECT_EQ(Send(mTree, kEventGetValue, kViewAll, &value), kNoErr);
    EXPECT_EQ(value, 3u);
}

TEST_F(ItemViewTest, UnlinkedViewTakesItsEventsAndDoesNothing)
{
    // Two views with one ID: the first, never linked, takes the event and the second never sees it.
    CSuperView tree(1600);
    // Item 0 has no type in the grouping, so this view stays unlinked. It claims the set addressed
    // to 2001 before the second view sees it, and sends no request.
    tree.RegisterKolvoView(new CItemView(2001, static_cast<EDriverDataItem>(0), kTypeByte));
    tree.RegisterKolvoView(new CItemView(2001, kByteItem, kTypeByte));
    tree.Link(mpGrouping.get(), CKolvoView::kLinkSelf);
    mDriver.ClearRequests();
    std::uint32_t value = 9;
    EXPECT_EQ(Send(tree, kEventSetValue, 2001, &value), kErrHandled);
    EXPECT_TRUE(mDriver.Requests().empty());
    EXPECT_EQ(Send(tree, kEventUpdate, kViewAll), kNoErr);
    EXPECT_EQ(TakeSent(), (std::vector<SentUpdate>{{2001, kUpdateShow}, {2001, kUpdateValue}}))
        << "only the linked one reports";
}

// By default a failed read hides the view, and a lasting failure is reported only once. View 2002
// is then given disabled visibility for failure. Its failure sends Disable, while 2003 recovers
// and sends Show.
TEST_F(ItemViewTest, FailureTakesTheFailureVisibility)
{
    mTree.Link(mpGrouping.get(), CKolvoView::kLinkSelf);
    Send(mTree, kEventUpdate, kViewAll);
    TakeSent();
    const CDataKey key = mpGrouping->ItemKey(kLongItem);
    mDriver.ScriptResult(key, kCmdGet, kErrNotFound);
    Send(mTree, kEventUpdate, kViewAll);
    EXPECT_EQ(TakeSent(), (std::vector<SentUpdate>{{2003, kUpdateHide}}));
    Send(mTree, kEventUpdate, kViewAll);
    EXPECT_TRUE(TakeSent().empty()) << "a lasting failure is reported once";

    View(2002).SetFailureAndCompareVisibility(kVisibilityDisabled, kVisibilityDisabled);
    mDriver.ScriptResult(mpGrouping->ItemKey(kShortItem), kCmdGet, kErrGeneric);
    mDriver.ScriptResult(key, kCmdGet, kNoErr);
    Send(mTree, kEventUpdate, kViewAll);
    const auto sent = TakeSent();
    EXPECT_NE(std::find(sent.begin(), sent.end(), SentUpdate{2002, kUpdateDisable}), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), SentUpdate{2003, kUpdateShow}), sent.end());
}

// A view whose item fails from the first update sends Hide but no Value. On recovery it sends Show
// and then Value.
TEST_F(ItemViewTest, ItemFailingFromTheStartSendsNoValueUntilItRecovers)
{
    const CDataKey key = mpGrouping->ItemKey(kLongItem);
    mDriver.ScriptResult(key, kCmdGet, kErrNotFound);
    CSuperView tree(1700);
    tree.RegisterKolvoView(new CItemView(2003, kLongItem, kTypeLong));
    tree.Link(mpGrouping.get(), CKolvoView::kLinkSelf);
    Send(tree, kEventUpdate, kViewAll);
    EXPECT_EQ(TakeSent(), (std::vector<SentUpdate>{{2003, kUpdateHide}}));
    mDriver.ScriptResult(key, kCmdGet, kNoErr);
    mDriver.SetValueOf<std::uint32_t>(key, 9);
    Send(tree, kEventUpdate, kViewAll);
    EXPECT_EQ(TakeSent(), (std::vector<SentUpdate>{{2003, kUpdateShow}, {2003, kUpdateValue}}));
}

// Each row builds a fresh tree, so the first update sends the compare result and then Value. Under
// kCompareEqual, equal values disable and different ones show; under kCompareExcludeEqual it is
// the reverse. The last row compares raw bytes: 0x100 is stored 00 01 and 0xFF is FF 00. The first
// bytes compare 00 below FF, so the "less" case applies and the view shows.
TEST_F(ItemViewTest, CompareStylesDecideTheVisibility)
{
    struct Row
    {
        const char* what;
        std::uint32_t current;
        std::uint32_t compare;
        ECompareStyle style;
        std::uint32_t update;
    } rows[] = {
        {"style 0, equal", 5, 5, kCompareEqual, kUpdateDisable},
        {"style 0, different", 6, 5, kCompareEqual, kUpdateShow},
        {"style 1, equal", 5, 5, kCompareExcludeEqual, kUpdateShow},
        {"style 1, different", 6, 5, kCompareExcludeEqual, kUpdateDisable},
        {"greater excluded, greater", 6, 5, kCompareExcludeGreater, kUpdateShow},
        {"greater excluded, less", 4, 5, kCompareExcludeGreater, kUpdateDisable},
        {"less excluded, less", 4, 5, kCompareExcludeLess, kUpdateShow},
        // Raw byte order: 0x100 is stored 00 01 and 0xFF is FF 00, so 0x100 compares smaller.
        {"bytes, not numbers", 0x100, 0xFF, kCompareExcludeLess, kUpdateShow},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        CSuperView tree(1700);
        auto* view = new CItemView(2003, kLongItem, kTypeLong);
        tree.RegisterKolvoView(view);
        // The compare value is set before Link, which the next test relies on for its style.
        view->SetCompareValue(&row.compare, sizeof row.compare, row.style);
        mDriver.SetValueOf(mpGrouping->ItemKey(kLongItem), row.current);
        tree.Link(mpGrouping.get(), CKolvoView::kLinkSelf);
        TakeSent();
        Send(tree, kEventUpdate, kViewAll);
        EXPECT_EQ(TakeSent(), (std::vector<SentUpdate>{{2003, row.update}, {2003, kUpdateValue}}));
    }
}

// A second call with the same size replaces the bytes but keeps kCompareEqual. The current value 6
// equals the new compare value 6, so the view sends Disable. A call with another size and a null
// value removes the compare state.
TEST_F(ItemViewTest, CompareStyleIsTakenOnlyWhenTheBuffersAreMade)
{
    auto& view = View(2003);
    const std::uint32_t five = 5, six = 6;
    view.SetCompareValue(&five, 4, kCompareEqual);
    view.SetCompareValue(&six, 4, kCompareExcludeEqual); // same size: new bytes, old style
    mDriver.SetValueOf<std::uint32_t>(mpGrouping->ItemKey(kLongItem), 6);
    mTree.Link(mpGrouping.get(), CKolvoView::kLinkSelf);
    Send(mTree, kEventUpdate, 2003);
    EXPECT_EQ(TakeSent().front(), (SentUpdate{2003, kUpdateDisable})) << "6 equals 6 under style 0";

    view.SetCompareValue(nullptr, 2, kCompareEqual); // another size and no value: removed
    EXPECT_FALSE(view.CheckCompareState());
}

/// An item whose reads for comparing fail although its polls succeed.
class CUnreadableData : public CDriverData
{
public:
    // Reads of the value fail while polls report no change.
    CUnreadableData() : CDriverData(kTypeLong) {}
    OSErr16 GetValue(void*) override { return kErrGeneric; }
    OSErr16 CheckForUpdate(std::int8_t& changed, const void*) override
    {
        changed = 0;
        return kNoErr;
    }
};

class CUnreadableGrouping : public CTestGrouping
{
public:
    using CTestGrouping::CTestGrouping;
    // Returns the stored entry for the item, or enters a new CUnreadableData for any item not yet
    // in the map, then reports success.
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override
    {
        if ((out = GetDriverDataItemFromMap(item)) == nullptr)
            out = EnterDriverDataItem(item, std::make_unique<CUnreadableData>());
        return kNoErr;
    }
};

// Although the current value cannot be read, the kCompareExcludeEqual compare still sends Disable,
// followed by Value.
TEST_F(ItemViewTest, UnreadableCurrentValueCountsAsCompareStateHolding)
{
    CUnreadableGrouping grouping(mpGrouping->Key());
    CItemView view(2003, kLongItem, kTypeLong);
    const std::uint32_t five = 5;
    view.SetCompareValue(&five, 4, kCompareExcludeEqual);
    view.Link(&grouping, CKolvoView::kLinkSelf);
    Send(view, kEventUpdate, kViewAll);
    EXPECT_EQ(TakeSent(), (std::vector<SentUpdate>{{2003, kUpdateDisable}, {2003, kUpdateValue}}));
}

// An event kind the view does not handle returns kErrBadRequest. A null grouping fails
// PreLinkCheck with kErrNoSuchObject. Item 77 has no type, so the link fails and leaves no
// DriverData.
TEST_F(ItemViewTest, UnknownEventKindsAndMissingGroupings)
{
    mTree.Link(mpGrouping.get(), CKolvoView::kLinkSelf);
    SEvent event{kEventGetChild, 2003, nullptr};
    EXPECT_EQ(View(2003).PassiveEventHandler(&event), kErrBadRequest);
    EXPECT_EQ(View(2003).PreLinkCheck(nullptr, CKolvoView::kLinkSelf), kErrNoSuchObject);
    CItemView stranger(2009, static_cast<EDriverDataItem>(77), kTypeLong);
    EXPECT_EQ(stranger.Link(mpGrouping.get(), CKolvoView::kLinkSelf), kErrBadRequest);
    EXPECT_EQ(stranger.DriverData(), nullptr);
}
} // namespace
