// The pane idle over the real default driver for 10 s: its CPU time as a share of one core
// (aim: under 0.5 %) and its peak memory beside the same program showing an empty window of the
// same size in the same run (aim: at most 1.5 times).
//
//   build/release/bench/pane_idle
#include "bench/BenchSupport.h"
#include "bench/UPaneChild.h"
#include "tests/support/CTabletDriverProcess.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTempPortDirectory.h"

namespace
{
const char* gSelf = nullptr;
constexpr int kIdleMs = 10000;
long gPeak[2] = {0, 0};
double gCpu[2] = {0, 0};

void Idle(benchmark::State& state, const char* mode, int slot)
{
    for (auto _ : state)
    {
        const UPaneChild::SReport report = UPaneChild::Run(gSelf, mode, kIdleMs);
        if (!report.ok)
        {
            state.SkipWithError("the child did not report");
            return;
        }
        state.SetIterationTime(report.cpuSeconds);
        state.counters["cpu_percent_of_core"] = 100.0 * report.cpuSeconds / (kIdleMs / 1000.0);
        state.counters["peak_KiB"] = static_cast<double>(report.peakKiB);
        gPeak[slot] = report.peakKiB;
        gCpu[slot] = report.cpuSeconds;
    }
}

void BM_EmptyWindowIdle(benchmark::State& state)
{
    Idle(state, "empty", 0);
}
void BM_PaneIdle(benchmark::State& state)
{
    Idle(state, "pane", 1);
}
BENCHMARK(BM_EmptyWindowIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PaneIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gPeak[0] > 0 && gPeak[1] > 0)
        std::printf("pane idle: %.3f %% of one core over %d s (aim: under 0.5 %%); empty window "
                    "%.3f %%\npeak memory: pane %ld KiB, empty window %ld KiB, ratio %.2f (aim: "
                    "at most 1.5)\n",
                    100.0 * gCpu[1] / (kIdleMs / 1000.0), kIdleMs / 1000,
                    100.0 * gCpu[0] / (kIdleMs / 1000.0), gPeak[1], gPeak[0],
                    static_cast<double>(gPeak[1]) / static_cast<double>(gPeak[0]));
    return 0;
}
