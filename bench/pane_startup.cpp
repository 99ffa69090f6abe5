// The pane's start-up, from process start to the end of the first full refresh of its first
// page over the real driver, beside the same program showing an empty window of the same size
// (same Qt, same offscreen platform) in the same run.
//
//   build/release/bench/pane_startup
#include "bench/BenchSupport.h"
#include "bench/UPaneChild.h"
#include "tests/support/CTabletDriverProcess.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTempPortDirectory.h"

namespace
{
const char* gSelf = nullptr;

void Start(benchmark::State& state, const char* mode)
{
    for (auto _ : state)
    {
        const UPaneChild::SReport report = UPaneChild::Run(gSelf, mode);
        if (!report.ok)
        {
            state.SkipWithError("the child did not report");
            return;
        }
        state.SetIterationTime(report.wallSeconds);
        state.counters["peak_KiB"] = static_cast<double>(report.peakKiB);
    }
}

void BM_EmptyWindowStartup(benchmark::State& state)
{
    Start(state, "empty");
}
void BM_PaneStartup(benchmark::State& state)
{
    Start(state, "pane");
}
BENCHMARK(BM_EmptyWindowStartup)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PaneStartup)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
} // namespace

int main(int argc, char** argv)
{
    int status = 0;
    if (UPaneChild::IsChild(argc, argv, status))
        return status;
    gSelf = argv[0];
    CTempPortDirectory ports;
    CTempFolder prefs;
    CTabletDriverProcess driver;
    if (!driver.Start(ports.Path(), prefs.Path() + "/preferences.json"))
    {
        std::fprintf(stderr, "tabletdriverd did not start: %s\n", driver.Log().c_str());
        return 1;
    }
    std::vector<char*> storage;
    InitializeInterleaved(argc, argv, storage);
    CRatioReporter reporter("BM_PaneStartup", "BM_EmptyWindowStartup",
                            "pane start-up / empty window start-up", 2.0);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
