// Polling live settings (CheckForUpdate) beside bare link round trips on the same paths and the
// same driver: the ratio is what the items add to the link. The driver is tabletdriverd when the
// build has it, else the recording stand-in driver of the tests.
#include "link/CDataKey.h"
#include "link/CDriverInterface.h"
#include "tests/support/CDriverProcess.h"
#include "tests/support/CRecordingDriver.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "values/CDriverData.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace
{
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
    const auto& [owner, parameter] = kPaths[index % std::size(kPaths)];
    CDataKey key;
    key.AddKey(2, 0);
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
        if (item->Init(KeyOf(i), kBehaviourLive) != kNoErr || item->GetValue(&value) != kNoErr)
        {
            state.SkipWithError("item could not be read");
            return;
        }
        items.push_back(std::move(item));
    }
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

BENCHMARK(BM_BareRoundTrips)
    ->MinTime(0.5)
    ->UseRealTime()
    ->Repetitions(12)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PollLiveItems)
    ->MinTime(0.5)
    ->UseRealTime()
    ->Repetitions(12)
    ->ReportAggregatesOnly(true);

/// Prints the ratios of the medians after the run: wall time, and the pane's own CPU time.
class CRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
            {
                const bool poll = run.run_name.function_name == "BM_PollLiveItems";
                (poll ? mPoll : mBare) = run.GetAdjustedRealTime();
                (poll ? mPollCpu : mBareCpu) = run.GetAdjustedCPUTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (mPoll > 0 && mBare > 0 && mPollCpu > 0 && mBareCpu > 0)
            std::printf("poll of %d live items / %d bare round trips (median): %.3f wall time, "
                        "%.3f CPU time of the pane (aim: at most 1.2)\n",
                        kItems, kItems, mPoll / mBare, mPollCpu / mBareCpu);
    }

private:
    double mPoll = 0;
    double mBare = 0;
    double mPollCpu = 0;
    double mBareCpu = 0;
};
} // namespace

int main(int argc, char** argv)
{
    // The machine is shared: interleave the repetitions of both so that load changes fall on
    // both alike.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    StDriverTestEnvironment environment;
#ifdef TABLETDRIVERD_PATH
    CDriverProcess driver(TABLETDRIVERD_PATH, environment.PortDirectory());
    if (!driver.IsServing())
    {
        std::fprintf(stderr, "values_poll: tabletdriverd did not start: %s\n",
                     driver.StartLog().c_str());
        return 1;
    }
    std::printf("driver: tabletdriverd\n");
#else
    CRecordingDriver driver(environment.PortDirectory());
    if (!driver.IsServing())
    {
        std::fprintf(stderr, "values_poll: cannot serve the driver port: %s\n",
                     driver.Error().c_str());
        return 1;
    }
    driver.SetRecording(false);
    std::printf("driver: the recording stand-in (no tabletdriverd in this build)\n");
#endif
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    CDriverInterface::DisposeInstance();
    benchmark::Shutdown();
    return 0;
}
