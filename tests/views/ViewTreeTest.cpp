// Superviews: registration, linking through getters and indexes, visibility and passing.
#include "tests/views/ViewTestSupport.h"
#include "views/CItemView.h"

namespace
{
// The one item the test groupings declare, as kTypeLong; the CItemView in the missing-subordinate
// test reads it too.
constexpr EDriverDataItem kItem = static_cast<EDriverDataItem>(40);

/// A view that logs what happens to it, for order and ownership checks.
class CLoggingView : public CKolvoView
{
public:
    // The log belongs to the fixture and must outlive every view; mAnswer is returned by both
    // event handlers so tests can steer passing.
    CLoggingView(EViewID id, std::vector<std::string>& log, OSErr16 answer = kNoErr)
        : CKolvoView(id), mLog(log), mAnswer(answer)
    {
    }
    // Logging on destruction lets tests see which views a superview deletes and in what order.
    ~CLoggingView() override { mLog.push_back("destroy " + std::to_string(mViewID)); }
    OSErr16 EventHandler(SEvent*) override
    {
        mLog.push_back("event " + std::to_string(mViewID));
        return mAnswer;
    }
    OSErr16 PassiveEventHandler(SEvent*) override { return mAnswer; }
    OSErr16 PreLinkCheck(CDataGrouping*, std::uint32_t) override { return kNoErr; }
    // Records the grouping and index it was given, so tests can check what the superview resolved
    // for this child.
    OSErr16 Link(CDataGrouping* grouping, std::uint32_t index) override
    {
        linked = grouping;
        linkIndex = index;
        mLog.push_back("link " + std::to_string(mViewID));
        return kNoErr;
    }
    // Unlink is not logged, so the log holds only link and event entries.
    OSErr16 Unlink() override
    {
        linked = nullptr;
        return kNoErr;
    }
    OSErr16 SetVisibility(VisibilityState) override { return kNoErr; }

    CDataGrouping* linked = nullptr;
    std::uint32_t linkIndex = 0;

private:
    std::vector<std::string>& mLog;
    OSErr16 mAnswer;
};

class ViewTreeTest : public ViewTest
{
protected:
    // The root grouping at key (2,0) gets two subordinates keyed (5,0) and (5,1), each serving
    // kItem; a child registered with index 0 or 1 resolves to one of them, and any higher index
    // finds none.
    ViewTreeTest()
    {
        mpGrouping->types = {{kItem, kTypeLong}};
        for (int i = 0; i < 2; ++i)
        {
            CDataKey key(mpGrouping->Key());
            key.AddKey(5, static_cast<std::uint32_t>(i));
            mpGrouping->children.push_back(std::make_unique<CTestGrouping>(key));
            mpGrouping->children.back()->types = {{kItem, kTypeLong}};
        }
    }
    std::vector<std::string> mLog;
};

// IDs may repeat, lookup by ID returns the first match, a null view is refused without a record,
// and unregistering hands ownership back to the caller.
TEST_F(ViewTreeTest, RegistrationAndLookup)
{
    auto tree = std::make_unique<CSuperView>(1500);
    auto* a = new CLoggingView(10, mLog);
    auto* b = new CLoggingView(20, mLog);
    auto* c = new CLoggingView(10, mLog);
    for (CKolvoView* view :
         {static_cast<CKolvoView*>(a), static_cast<CKolvoView*>(b), static_cast<CKolvoView*>(c)})
        tree->RegisterKolvoView(view);
    EXPECT_EQ(tree->RegisterKolvoView(nullptr), kErrMissingPointer);
    EXPECT_EQ(tree->GetRegisteredViewCount(), 3u) << "no record without a view";
    EXPECT_EQ(tree->GetRegisteredView(10), a) << "the first with that ID";
    EXPECT_EQ(tree->GetRegisteredViewAt(2), c);
    EXPECT_EQ(tree->GetRegisteredViewAt(3), nullptr);
    CLoggingView outsider(30, mLog);
    EXPECT_EQ(tree->GetIndexOfView(&outsider), -1);
    EXPECT_FALSE(tree->IsViewRegistered(&outsider));
    EXPECT_EQ(tree->UnRegisterKolvoView(&outsider), kErrNoSuchObject);

    EXPECT_EQ(tree->UnRegisterKolvoView(b), kNoErr);
    EXPECT_EQ(tree->GetIndexOfView(c), 1);
    tree.reset();
    EXPECT_EQ(mLog, (std::vector<std::string>{"destroy 10", "destroy 10"}))
        << "owned views go in registration order; an unregistered one is the caller's";
    // b was unregistered, so the superview did not delete it and the test must.
    delete b;
}

// self links to the grouping itself, second receives index 1 and resolves it itself, and
// viaGetter's getter gets argument 0 and returns children[0], which is then linked with index 7;
// children link in registration order.
TEST_F(ViewTreeTest, LinkingUsesGettersAndIndexes)
{
    CSuperView tree(1500);
    auto* self = new CLoggingView(10, mLog);
    auto* second = new CLoggingView(11, mLog);
    auto* viaGetter = new CLoggingView(12, mLog);
    tree.RegisterKolvoView(self);
    tree.RegisterKolvoView(second, 1);
    tree.RegisterKolvoView(
        viaGetter, 7,
        [](CDataGrouping* grouping, std::uint32_t arg)
        { return grouping->GetSubordinate(arg, kSubPrimary); },
        0);
    EXPECT_EQ(tree.Link(mpGrouping.get(), CKolvoView::kLinkSelf), kNoErr);
    EXPECT_EQ(tree.LinkedGrouping(), mpGrouping.get());
    EXPECT_EQ(self->linked, mpGrouping.get());
    EXPECT_EQ(second->linked, mpGrouping.get());
    EXPECT_EQ(second->linkIndex, 1u) << "the child resolves its own index";
    EXPECT_EQ(viaGetter->linked, mpGrouping->children[0].get());
    EXPECT_EQ(viaGetter->linkIndex, 7u);
    EXPECT_EQ(mLog, (std::vector<std::string>{"link 10", "link 11", "link 12"}));

    EXPECT_EQ(tree.Unlink(), kNoErr);
    EXPECT_EQ(tree.LinkedGrouping(), nullptr);
    EXPECT_EQ(self->linked, nullptr);
}

TEST_F(ViewTreeTest, MissingSubordinateHidesChildSuperviewsAndLeavesItemViews)
{
    CSuperView top(1500);
    auto* page = new CSuperView(1600);
    auto* inner = new CSuperView(1601);
    auto* item = new CItemView(2001, kItem, kTypeLong);
    page->RegisterKolvoView(inner);
    page->RegisterKolvoView(item);
    top.RegisterKolvoView(page, 0);
    top.Link(mpGrouping.get(), CKolvoView::kLinkSelf);
    EXPECT_EQ(page->LinkedGrouping(), mpGrouping->children[0].get());
    EXPECT_NE(item->DriverData(), nullptr);
    CDriverData* before = item->DriverData();
    TakeSent();

    // The page itself links with an index past the subordinates: it is linked to nothing, and
    // a child's getter is not asked to choose from nothing.
    page->RegisterKolvoView(new CSuperView(1603), CKolvoView::kLinkSelf,
                            [](CDataGrouping* grouping, std::uint32_t)
                            { return grouping->GetSubordinate(0, kSubPrimary); });
    // Index 5 is past both subordinates, so the page has no grouping to link to.
    EXPECT_EQ(page->Link(mpGrouping.get(), 5), kNoErr);
    EXPECT_EQ(page->LinkedGrouping(), nullptr);
    // Both child superviews are hidden, while item 2001 sends no update.
    EXPECT_EQ(TakeSent(), (std::vector<SentUpdate>{{1601, kUpdateHide}, {1603, kUpdateHide}}));
    EXPECT_EQ(item->DriverData(), before) << "an item view without a grouping stays as it was";

    // From the top, a superview whose subordinate is missing hides itself and is not linked.
    top.Unlink();
    // Index 9 has no subordinate, so 1602 hides itself on the next link.
    top.RegisterKolvoView(new CSuperView(1602), 9);
    top.Link(mpGrouping.get(), CKolvoView::kLinkSelf);
    EXPECT_EQ(TakeSent(), (std::vector<SentUpdate>{{1601, kUpdateShow}, {1602, kUpdateHide}}))
        << "the page was shown already; only changes are sent";
}

TEST_F(ViewTreeTest, SuperviewVisibilitySendsOnlyChanges)
{
    CSuperView view(1500);
    // A repeated state sends nothing and kVisibilityUnknown sends nothing either, so five calls
    // produce three updates.
    for (VisibilityState state : {kVisibilityShown, kVisibilityShown, kVisibilityDisabled,
                                  kVisibilityUnknown, kVisibilityHidden})
        view.SetVisibility(state);
    EXPECT_EQ(TakeSent(), (std::vector<SentUpdate>{
                              {1500, kUpdateShow}, {1500, kUpdateDisable}, {1500, kUpdateHide}}));
}

// The first child's kErrNotSupported is dropped, the second's kErrHandled stops passing and is
// returned, and the third child never sees the event.
TEST_F(ViewTreeTest, PassingStopsAtTheViewThatTookTheEvent)
{
    CSuperView tree(1500);
    tree.RegisterKolvoView(new CLoggingView(10, mLog, kErrNotSupported));
    tree.RegisterKolvoView(new CLoggingView(11, mLog, kErrHandled));
    tree.RegisterKolvoView(new CLoggingView(12, mLog));
    EXPECT_EQ(Send(tree, kEventSetValue, 11), kErrHandled);
    EXPECT_EQ(mLog, (std::vector<std::string>{"event 10", "event 11"}))
        << "errors of other children are dropped, passing stops at 1548";
    mLog.clear();

    CSuperView quiet(1501);
    quiet.RegisterKolvoView(new CLoggingView(10, mLog, kErrNotSupported));
    // With no child handling the event, the lone child's error is dropped and kNoErr returned.
    EXPECT_EQ(Send(quiet, kEventSetValue, 10), kNoErr);
}

TEST_F(ViewTreeTest, PassiveResultsAccumulateUntilHandled)
{
    struct Row
    {
        const char* what;
        std::vector<OSErr16> answers;
        OSErr16 result;
    } rows[] = {
        {"or of flags", {kPassiveValueChanged, 2}, kPassiveValueChanged | 2},
        {"stops when handled", {1, kPassiveHandled | 2, kPassiveValueChanged}, kPassiveHandled | 3},
        {"an error at once", {kPassiveValueChanged, kErrBadRequest, 1}, kErrBadRequest},
        {"nothing", {}, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        CSuperView tree(1500);
        for (OSErr16 answer : row.answers)
            tree.RegisterKolvoView(new CLoggingView(10, mLog, answer));
        SEvent event{kEventUpdate, kViewAll, nullptr};
        EXPECT_EQ(tree.PassiveEventHandler(&event), row.result);
    }
}

// LinkRegisterView does nothing while the superview is unlinked; once linked it links only the
// named view, and RelinkSuperview relinks every child in registration order.
TEST_F(ViewTreeTest, RelinkAndLinkRegisterViewFollowTheGrouping)
{
    CSuperView tree(1500);
    auto* first = new CLoggingView(10, mLog);
    auto* late = new CLoggingView(11, mLog);
    tree.RegisterKolvoView(first, 2);
    EXPECT_EQ(tree.LinkRegisterView(10), kNoErr);
    EXPECT_TRUE(mLog.empty()) << "an unlinked superview links nothing";
    tree.Link(mpGrouping.get(), CKolvoView::kLinkSelf);
    tree.RegisterKolvoView(late);
    mLog.clear();
    EXPECT_EQ(tree.LinkRegisterView(11), kNoErr);
    EXPECT_EQ(mLog, (std::vector<std::string>{"link 11"}));
    EXPECT_EQ(late->linked, mpGrouping.get());
    mLog.clear();
    EXPECT_EQ(tree.RelinkSuperview(), kNoErr);
    EXPECT_EQ(tree.LinkedGrouping(), mpGrouping.get());
    EXPECT_EQ(mLog, (std::vector<std::string>{"link 10", "link 11"}));
}
} // namespace
