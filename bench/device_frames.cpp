// A recorded pen stroke through the driver's frame-to-output step into memory, beside copying
// the same events bare: what driving a tablet costs for each frame, and that it allocates
// nothing.
#include "bench/BenchSupport.h"
#include "bench/UAllocationCount.h"
#include "driver/devices/CEvemuRecording.h"
#include "driver/devices/CFrameAssembler.h"
#include "driver/devices/CFrameTranslator.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
struct SStroke
{
    SInputDevice device;
    std::vector<SInputEvent> events;
    std::size_t frames = 0;
};

const SStroke& Stroke()
{
    static const SStroke stroke = []
    {
        SStroke loaded;
        std::string error;
        if (!CEvemuRecording::Read(std::string(PENVIA_RECORDINGS_DIR) + "/pen-tablet.evemu",
                                   loaded.device, loaded.events, error))
        {
            std::fprintf(stderr, "device_frames: %s\n", error.c_str());
            std::exit(1);
        }
        for (const SInputEvent& event : loaded.events)
            loaded.frames += event.type == EV_SYN && event.code == SYN_REPORT ? 1 : 0;
        return loaded;
    }();
    return stroke;
}

/// The virtual devices as memory, room made once.
class CMemorySink : public IVirtualDevices
{
public:
    CMemorySink() { events.reserve(1 << 16); }
    bool Open(const SInputDevice (&)[kVirtualDeviceCount], std::string&) override { return true; }
    void Emit(EVirtualDevice, const SInputEvent& event) override { events.push_back(event); }
    std::vector<SInputEvent> events;
};

void Report(benchmark::State& state, std::size_t allocations)
{
    const double frames = static_cast<double>(state.iterations() * Stroke().frames);
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kIsRate |
                                                              benchmark::Counter::kInvert);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) / frames);
}

/// Each frame of the stroke assembled and turned into the virtual pen's events.
void BM_FramesToOutput(benchmark::State& state)
{
    const SStroke& stroke = Stroke();
    CMemorySink sink;
    CFrameAssembler::SRanges ranges;
    ranges.maxX = stroke.device.Axis(ABS_X).maximum;
    ranges.maxY = stroke.device.Axis(ABS_Y).maximum;
    ranges.maxPressure = stroke.device.Axis(ABS_PRESSURE).maximum;
    CFrameAssembler assembler(ranges, {});
    CFrameTranslator translator(sink, SDesktopSize{3840, 2160}, stroke.device);
    const std::size_t before = UAllocationCount::Count();
    for (auto _ : state)
    {
        sink.events.clear();
        for (const SInputEvent& event : stroke.events)
            if (assembler.Add(event))
                translator.PenFrame(assembler.Frame());
        benchmark::DoNotOptimize(sink.events.data());
    }
    Report(state, UAllocationCount::Count() - before);
}

/// The same events copied into the same memory, untouched.
void BM_CopyBare(benchmark::State& state)
{
    const SStroke& stroke = Stroke();
    CMemorySink sink;
    const std::size_t before = UAllocationCount::Count();
    for (auto _ : state)
    {
        sink.events.clear();
        for (const SInputEvent& event : stroke.events)
            sink.Emit(EVirtualDevice::kPen, event);
        benchmark::DoNotOptimize(sink.events.data());
    }
    Report(state, UAllocationCount::Count() - before);
}
} // namespace

BENCHMARK(BM_CopyBare)->Repetitions(5)->MinTime(0.2);
BENCHMARK(BM_FramesToOutput)->Repetitions(5)->MinTime(0.2);

int main(int argc, char** argv)
{
    std::vector<char*> storage;
    InitializeInterleaved(argc, argv, storage);
    std::printf("stroke: %zu events in %zu frames\n", Stroke().events.size(), Stroke().frames);
    CRatioReporter reporter("BM_FramesToOutput", "BM_CopyBare",
                            "frames to output / the same events copied bare", 20.0);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
