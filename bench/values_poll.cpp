// Polling live settings (CheckForUpdate) beside bare link round trips on the same paths and the
// same driver, tabletdriverd: the ratio is what the items add to the link.
#include "bench/BenchSupport.h"
#include "bench/CBenchDriver.h"
#include "link/CDataKey.h"
#include "link/CDriverInterface.h"
#include "values/CDriverData.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// Times 100 reads of 2-byte driver settings done two ways against the same driver: bare get
// requests through prebuilt keys, and CheckForUpdate polls on CDriverData items made live. Both
// benchmarks cycle through the fourteen paths in kPaths, so each path is read several times per
// pass. main sets up the benchmark driver, runs both benchmarks under a ratio reporter that sets
// polling against bare requests, then disposes the link.
constexpr int kItems = 100;

/// 2-byte settings that the driver's default profile serves, on the first tablet (2, 0), its
/// first tool record (4, 0) or that pen's tip (11, 1).
enum EOwner
{
    kTablet,
    kRecord,
    kTip,
};
const std::pair<EOwner, std::uint16_t> kPaths[] = {
    {kTablet, 123}, {kTablet, 185}, {kTablet, 259}, {kTablet, 183}, {kTablet, 208},
    {kRecord, 115}, {kRecord, 37},  {kRecord, 178}, {kRecord, 205}, {kRecord, 52},
    {kRecord, 121}, {kTip, 43},     {kTip, 42},     {kTip, 111},
};

/// The path of polled setting index: the paths above in turn.
CDataKey KeyOf(int index)
{
    // The index wraps over the fourteen paths: index 20 gives 20 % 14 = 6, the record path
    // {kRecord, 37}.
    const auto& [owner, parameter] = kPaths[index % std::size(kPaths)];
    CDataKey key;
    key.AddKey(2, 0);
    // Record and tip paths go through the first tool record; a tip path also adds (11, 1), so
    // {kTip, 43} yields (2,0)(4,0)(11,1)(43,0).
    if (owner != kTablet)
        key.AddKey(4, 0);
    if (owner == kTip)
        key.AddKey(11, 1);
    key.AddKey(parameter, 0);
    return key;
}

void BM_BareRoundTrips(benchmark::State& state)
{
    std::vector<CDataKey> keys;
    // The keys are built before the timed loop, so only the requests themselves are timed.
    for (int i = 0; i < kItems; ++i)
        keys.push_back(KeyOf(i));
    std::uint16_t value = 0;
    for (auto _ : state)
        for (CDataKey& key : keys)
        {
            if (key.Execute(kCmdGet, sizeof value, &value) != kNoErr)
            {
                state.SkipWithError("request failed");
                return;
            }
            benchmark::DoNotOptimize(value);
        }
    // Requests sent are iterations times kItems, and kIsRate divides that by elapsed time: 50
    // iterations in 0.5 s give 10000 per second.
    state.counters["round_trips_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kItems, benchmark::Counter::kIsRate);
}

void BM_PollLiveItems(benchmark::State& state)
{
    std::vector<std::unique_ptr<CDriverData>> items;
    for (int i = 0; i < kItems; ++i)
    {
        auto item = std::make_unique<CDriverData>(kTypeShort);
        std::uint16_t value = 0;
        // Each item is started and read once before timing, and any failure skips the whole
        // benchmark rather than timing a partial set.
        if (item->Init(KeyOf(i), kBehaviourLive) != kNoErr || item->GetValue(&value) != kNoErr)
        {
            state.SkipWithError("item could not be read");
            return;
        }
        items.push_back(std::move(item));
    }
    // The same address is passed on every poll, and its value is not read in this file.
    const int viewer = 0;
    for (auto _ : state)
        for (auto& item : items)
        {
            std::int8_t changed = 0;
            if (item->CheckForUpdate(changed, &viewer) != kNoErr)
            {
                state.SkipWithError("poll failed");
                return;
            }
            benchmark::DoNotOptimize(changed);
        }
    state.counters["round_trips_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kItems, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_BareRoundTrips)->MinTime(0.5)->UseRealTime()->Repetitions(12);
BENCHMARK(BM_PollLiveItems)->MinTime(0.5)->UseRealTime()->Repetitions(12);

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> storage;
    InitializeInterleaved(argc, argv, storage);
    CBenchDriver driver("values_poll");
    CRatioReporter reporter("BM_PollLiveItems", "BM_BareRoundTrips",
                            "poll of 100 live items / 100 bare round trips", 1.2);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The link is disposed only after both benchmarks have finished with it.
    CDriverInterface::DisposeInstance();
    benchmark::Shutdown();
    return 0;
}
