// The driver's answer to a reading of the simulated tool beside its answer to a plain value, in
// process: what a diagnostics refresh costs the driver for each reading, and that a reading
// allocates nothing.
#include "bench/BenchSupport.h"
#include "bench/UAllocationCount.h"
#include "driver/CDeviceProfile.h"
#include "driver/CSettingsStore.h"
#include "link/ECommand.h"
#include "link/OBJECT_KEY.h"

#include <vector>

namespace
{
/// One path of the built-in default tablet, parameter and selector below tablet 0.
struct SPath
{
    OBJECT_KEY keys[kKeySlots];
    std::vector<std::uint8_t> value;

    SPath(std::uint16_t parameter, std::uint32_t selector, std::size_t size) : value(size)
    {
        ResetObjectKey(keys, kKeySlots);
        keys[0].parameter = 2; // the tablet
        keys[0].selector = 0;
        keys[1].parameter = parameter;
        keys[1].selector = selector;
    }
};

CSettingsStore& Store()
{
    // The script plays: every reading is worked out afresh from the clock.
    static CSettingsStore store(CDeviceProfile::BuiltInDefault());
    return store;
}

void Run(benchmark::State& state, SPath path)
{
    CSettingsStore& store = Store();
    std::size_t failures = 0;
    const std::size_t before = UAllocationCount::Count();
    for (auto _ : state)
    {
        failures += store.Execute(kCmdGet, path.keys, path.value) != 0 ? 1 : 0;
        benchmark::DoNotOptimize(path.value.data());
    }
    const std::size_t allocations = UAllocationCount::Count() - before;
    state.counters["allocs/op"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    if (failures != 0)
        state.SkipWithError("the driver refused the request");
}

/// The tablet's model: a value the driver keeps.
void BM_PlainGet(benchmark::State& state)
{
    Run(state, SPath(124, 0, 2));
}
/// The raw x of the tool: worked out from the simulated tool at this moment.
void BM_ReadingGet(benchmark::State& state)
{
    Run(state, SPath(168, 6, 4));
}
/// The whole raw reading, every field of it.
void BM_WholeReadingGet(benchmark::State& state)
{
    Run(state, SPath(168, 0, 52));
}
} // namespace

BENCHMARK(BM_PlainGet)->Repetitions(5)->MinTime(0.2);
BENCHMARK(BM_ReadingGet)->Repetitions(5)->MinTime(0.2);
BENCHMARK(BM_WholeReadingGet)->Repetitions(5)->MinTime(0.2);

int main(int argc, char** argv)
{
    std::vector<char*> storage;
    InitializeInterleaved(argc, argv, storage);
    CRatioReporter reporter("BM_ReadingGet", "BM_PlainGet", "one reading / one plain value", 2.0);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
