// One refresh through a list view of 50 rows (pop-up menu entries, two item views each) over
// tabletdriverd, beside the very requests that refresh sends, recorded once and sent bare.
#include "bench/BenchSupport.h"
#include "bench/CBenchDriver.h"
#include "bench/CRecordingLink.h"
#include "model/CPopupRoot.h"
#include "tests/views/CTestListViews.h"
#include "views/CEventTranslator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
constexpr std::uint32_t kRows = 50;
/// The default profile's menu has 5 entries; the rest are appended as keystroke entries.
constexpr std::uint32_t kProfileEntries = 5;

CDataKey Child(const CDataKey& parent, std::uint16_t parameter, std::uint32_t selector = 0)
{
    CDataKey key(parent);
    key.AddKey(parameter, selector);
    return key;
}

void Require(OSErr16 result, const char* what)
{
    if (result != kNoErr)
    {
        std::fprintf(stderr, "list_update: %s failed with %u\n", what, result);
        std::exit(1);
    }
}

/// The first tablet's menu grown to kRows entries in the driver, the list linked to it and
/// loaded, and the requests one steady refresh sends.
struct SList
{
    CPopupRoot menu;
    CTestList list{kPopupListView, kPopupRowView, kPopupRows};
    std::vector<CRecordingLink::SRequest> requests;

    SList()
    {
        CDataKey menuKey;
        menuKey.AddKey(2, 0).AddKey(7, 0, kAddrByKind);
        for (std::uint32_t entry = kProfileEntries; entry < kRows; ++entry)
        {
            Require(Child(menuKey, 159).Execute(kCmdCreate, 0, nullptr), "appending an entry");
            std::uint32_t keystroke = 0;
            Require(
                Child(Child(menuKey, 8, entry), 41).Execute(kCmdSet, sizeof keystroke, &keystroke),
                "setting an entry's kind");
        }
        Require(menu.Init(menuKey), "making the menu");
        list.Link(&menu, CKolvoView::kLinkSelf);
        SEvent update{kEventUpdate, kViewAll, nullptr};
        list.EventHandler(&update); // the first refresh makes the rows
        if (list.RowCount() != kRows)
        {
            std::fprintf(stderr, "list_update: %u rows, not %u\n", list.RowCount(), kRows);
            std::exit(1);
        }
        requests = CRecordingLink::Record([&] { list.EventHandler(&update); });
        std::printf("requests of one refresh of %u rows: %zu\n", kRows, requests.size());
    }
};

SList* gList = nullptr;

void BM_BareRoundTrips(benchmark::State& state)
{
    CRecordingLink::SendBare(state, gList->requests);
}

void BM_ListRefresh(benchmark::State& state)
{
    SEvent update{kEventUpdate, kViewAll, nullptr};
    for (auto _ : state)
        if (gList->list.EventHandler(&update) != kNoErr || gList->list.RowCount() != kRows)
        {
            state.SkipWithError("refresh failed");
            return;
        }
}

BENCHMARK(BM_BareRoundTrips)->MinTime(0.5)->UseRealTime()->Repetitions(10);
BENCHMARK(BM_ListRefresh)->MinTime(0.5)->UseRealTime()->Repetitions(10);
} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> storage;
    InitializeInterleaved(argc, argv, storage);
    CBenchDriver driver("list_update");
    CRecordingLink::Install();
    {
        SList list;
        gList = &list;
        CRatioReporter reporter("BM_ListRefresh", "BM_BareRoundTrips",
                                "refresh of a 50-row list / its requests sent bare", 1.3);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        gList = nullptr;
    }
    CRecordingLink::Dispose();
    benchmark::Shutdown();
    return 0;
}
