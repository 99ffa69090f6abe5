// Polling live settings (CheckForUpdate) beside bare link round trips on the same paths and the
// same driver: the ratio is what the items add to the link.
#include "link/CDataKey.h"
#include "link/CDriverInterface.h"
#include "tests/support/CRecordingDriver.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "values/CDriverData.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr int kItems = 100;

/// The paths of the polled settings: 100 2-byte values of the first tablet.
CDataKey KeyOf(int index)
{
    CDataKey key;
    key.AddKey(2, 0).AddKey(static_cast<std::uint16_t>(1 + index), 0);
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
    ->MinTime(1.0)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PollLiveItems)
    ->MinTime(1.0)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

/// Prints the ratio of the medians after the run.
class CRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                (run.run_name.function_name == "BM_PollLiveItems" ? mPoll : mBare) =
                    run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (mPoll > 0 && mBare > 0)
            std::printf("poll of %d live items / %d bare round trips (median): %.3f "
                        "(aim: at most 1.2)\n",
                        kItems, kItems, mPoll / mBare);
    }

private:
    double mPoll = 0;
    double mBare = 0;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    StDriverTestEnvironment environment;
    CRecordingDriver driver(environment.PortDirectory());
    if (!driver.IsServing())
    {
        std::fprintf(stderr, "values_poll: cannot serve the driver port: %s\n",
                     driver.Error().c_str());
        return 1;
    }
    driver.SetRecording(false);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    CDriverInterface::DisposeInstance();
    benchmark::Shutdown();
    return 0;
}
