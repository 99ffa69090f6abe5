// One refresh through a list view of 50 rows (pop-up menu entries, two item views each) over
// tabletdriverd, beside the very requests that refresh sends, recorded once and sent bare.
#include "bench/BenchSupport.h"
#include "bench/CBenchDriver.h"
#include "link/CDriverInterface.h"
#include "link/CMacOSXDriverInterface.h"
#include "link/CObjectFactory.h"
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

/// Takes updates and drops them, as a window layer with no controls would.
class CNullTranslator : public CEventTranslator
{
public:
    OSErr16 EventBackToFramework(EViewID, EUpdateEvent) override { return kNoErr; }
};

/// The real link, which can record the requests sent through it.
class CRecordingLink : public CMacOSXDriverInterface
{
public:
    struct SRequest
    {
        ECommand command;
        OBJECT_KEY keys[kKeySlots];
        std::uint32_t size;
    };
    bool recording = false;
    std::vector<SRequest> requests;

    OSErr16 SendToDriver(ECommand command, const OBJECT_KEY* keys, std::uint32_t size,
                         void* data) override
    {
        if (recording)
        {
            SRequest& request = requests.emplace_back(SRequest{command, {}, size});
            std::copy(keys, keys + kKeySlots, request.keys);
        }
        return CMacOSXDriverInterface::SendToDriver(command, keys, size, data);
    }
};

class CBenchFactory : public CObjectFactory
{
public:
    CDriverInterface* CreateDriverInterface() override { return new CRecordingLink; }
    CEventTranslator* CreateEventTranslator() override { return new CNullTranslator; }
    CStringManager* CreateStringManager() override { return nullptr; }
};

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
        auto* link = static_cast<CRecordingLink*>(CDriverInterface::Instance());
        link->recording = true;
        list.EventHandler(&update);
        link->recording = false;
        requests.swap(link->requests);
        std::printf("requests of one refresh of %u rows: %zu\n", kRows, requests.size());
    }
};

SList* gList = nullptr;

void BM_BareRoundTrips(benchmark::State& state)
{
    CDriverInterface* link = CDriverInterface::Instance();
    std::uint32_t largest = 0;
    for (const CRecordingLink::SRequest& request : gList->requests)
        largest = std::max(largest, request.size);
    std::vector<std::uint8_t> value(largest);
    for (auto _ : state)
        for (const CRecordingLink::SRequest& request : gList->requests)
            if (link->SendToDriver(request.command, request.keys, request.size, value.data()) !=
                kNoErr)
            {
                state.SkipWithError("request failed");
                return;
            }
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
    CObjectFactory::InstallInstance(std::make_unique<CBenchFactory>());
    {
        SList list;
        gList = &list;
        CRatioReporter reporter("BM_ListRefresh", "BM_BareRoundTrips",
                                "refresh of a 50-row list / its requests sent bare", 1.3);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        gList = nullptr;
    }
    CEventTranslator::DisposeInstance();
    CDriverInterface::DisposeInstance();
    CObjectFactory::DisposeInstance();
    benchmark::Shutdown();
    return 0;
}
