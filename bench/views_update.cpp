// One update event through a tree of 200 linked item views over tabletdriverd, beside 200 bare
// round trips on the same paths, and the allocations one steady-state update pass makes.
#include "bench/BenchSupport.h"
#include "bench/CBenchDriver.h"
#include "bench/CRecordingLink.h"
#include "bench/UAllocationCount.h"
#include "tests/support/CTestGrouping.h"
#include "views/CEventTranslator.h"
#include "views/CItemView.h"
#include "views/CSuperView.h"

#include <iterator>


namespace
{
constexpr int kViews = 200;

/// 2-byte settings of the default profile: on the first tablet (2, 0), its first tool record
/// (4, 0) and that pen's tip (11, 1).
const std::uint16_t kTabletSettings[] = {123, 185, 259, 183, 208};
const std::uint16_t kRecordSettings[] = {115, 37, 178, 205, 52, 121};
const std::uint16_t kTipSettings[] = {43, 42, 111};

/// The tablet grouping with its record and the record's tip as subordinates, and a view tree of
/// kViews item views spread over their settings, one superview per grouping.
struct STree
{
    CTestGrouping tablet{TabletKey()};
    CSuperView top{1500};
    std::vector<CDataKey> keys; ///< the path of each item view's setting, for the baseline

    STree()
    {
        auto record = std::make_unique<CTestGrouping>(Child(tablet.Key(), 4, 0));
        auto tip = std::make_unique<CTestGrouping>(Child(record->Key(), 11, 1));
        struct SLevel
        {
            CTestGrouping* grouping;
            const std::uint16_t* settings;
            std::size_t count;
        } levels[] = {{&tablet, kTabletSettings, std::size(kTabletSettings)},
                      {record.get(), kRecordSettings, std::size(kRecordSettings)},
                      {tip.get(), kTipSettings, std::size(kTipSettings)}};
        CSuperView* pages[3];
        for (int level = 0; level < 3; ++level)
        {
            for (std::size_t i = 0; i < levels[level].count; ++i)
                levels[level].grouping->types[EDriverDataItem{levels[level].settings[i]}] =
                    kTypeShort;
            pages[level] = level == 0 ? &top : new CSuperView(1600 + level);
        }
        // The record is subordinate 0 of the tablet, the tip subordinate 0 of the record.
        top.RegisterKolvoView(pages[1], 0);
        pages[1]->RegisterKolvoView(pages[2], 0);
        for (int view = 0; view < kViews; ++view)
        {
            const SLevel& level = levels[view % 3];
            const std::uint16_t parameter = level.settings[(view / 3) % level.count];
            pages[view % 3]->RegisterKolvoView(
                new CItemView(2000 + view, EDriverDataItem{parameter}, kTypeShort));
            keys.push_back(Child(level.grouping->Key(), parameter, 0));
        }
        record->children.push_back(std::move(tip));
        tablet.children.push_back(std::move(record));
        top.Link(&tablet, CKolvoView::kLinkSelf);
    }
    static CDataKey TabletKey()
    {
        CDataKey key;
        key.AddKey(2, 0);
        return key;
    }
    static CDataKey Child(const CDataKey& parent, std::uint16_t parameter, std::uint32_t selector)
    {
        CDataKey key(parent);
        key.AddKey(parameter, selector);
        return key;
    }
};

STree* gTree = nullptr;

void BM_BareRoundTrips(benchmark::State& state)
{
    std::uint16_t value = 0;
    for (auto _ : state)
        for (CDataKey& key : gTree->keys)
            if (key.Execute(kCmdGet, sizeof value, &value) != kNoErr)
            {
                state.SkipWithError("request failed");
                return;
            }
}

void BM_UpdateEvent(benchmark::State& state)
{
    SEvent update{kEventUpdate, kViewAll, nullptr};
    gTree->top.EventHandler(&update); // the first pass after linking sends everything
    long allocations = 0;
    for (auto _ : state)
    {
        const std::size_t before = UAllocationCount::Count();
        gTree->top.EventHandler(&update);
        allocations += static_cast<long>(UAllocationCount::Count() - before);
    }
    state.counters["allocations_per_update"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_BareRoundTrips)->MinTime(0.5)->UseRealTime()->Repetitions(10);
BENCHMARK(BM_UpdateEvent)->MinTime(0.5)->UseRealTime()->Repetitions(10);
} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> storage;
    InitializeInterleaved(argc, argv, storage);
    CBenchDriver driver("views_update");
    CRecordingLink::Install();
    {
        STree tree;
        gTree = &tree;
        CRatioReporter reporter("BM_UpdateEvent", "BM_BareRoundTrips",
                                "update of 200 item views / 200 bare round trips", 1.3);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        gTree = nullptr;
    }
    CRecordingLink::Dispose();
    benchmark::Shutdown();
    return 0;
}
