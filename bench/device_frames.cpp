// A recorded pen stroke through the driver's frame-to-output step into memory, beside copying
// the same events bare: what driving a tablet costs for each frame with the settings that cost
// something in use (the firmest curve, a portion of the tablet with proportions kept onto one
// of two screens; mouse mode with acceleration), and that it allocates nothing.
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

/// The settings that cost the most in pen mode: the firmest feel, a portion of the tablet with
/// proportions kept, mapped onto the second of two screens; or mouse mode with the highest
/// acceleration.
SToolSettings CostlySettings(const SInputDevice& pen, bool mouseMode)
{
    SToolSettings settings = CFrameTranslator::DefaultSettings(pen);
    const std::int32_t max = settings.maxPressure;
    settings.tip.curve = {0, 20 * max / 100, 1 * max / 100, max, max, max};
    settings.tip.clickThreshold = 20 * max / 100;
    settings.mapping.tabletArea = 1;
    settings.mapping.tabletX = settings.tabletWidth / 8;
    settings.mapping.tabletY = settings.tabletHeight / 8;
    settings.mapping.tabletWidth = settings.tabletWidth / 2;
    settings.mapping.tabletHeight = settings.tabletHeight / 3;
    settings.mapping.keepProportions = true;
    settings.mapping.screenArea = 1;
    settings.mapping.monitor = 2;
    settings.mapping.mouseMode = mouseMode;
    settings.mapping.mouseAcceleration = 4;
    settings.mapping.mouseSpeed = 3;
    return settings;
}

/// Each frame of the stroke assembled and turned into the virtual devices' events.
void FramesToOutput(benchmark::State& state, bool mouseMode)
{
    const SStroke& stroke = Stroke();
    CMemorySink sink;
    CFrameAssembler::SRanges ranges;
    ranges.maxX = stroke.device.Axis(ABS_X).maximum;
    ranges.maxY = stroke.device.Axis(ABS_Y).maximum;
    ranges.maxPressure = stroke.device.Axis(ABS_PRESSURE).maximum;
    CFrameAssembler assembler(ranges, {});
    CFrameTranslator translator(sink, SDesktopSize{3840, 2160}, stroke.device);
    const SScreenRect screens[] = {{0, 0, 2560, 1440}, {-1280, -200, 1280, 1024}};
    translator.SetScreens(screens);
    translator.SetSettings(CostlySettings(stroke.device, mouseMode));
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

void BM_FramesToOutput(benchmark::State& state)
{
    FramesToOutput(state, false);
}

void BM_FramesToOutputMouseMode(benchmark::State& state)
{
    FramesToOutput(state, true);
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
BENCHMARK(BM_FramesToOutputMouseMode)->Repetitions(5)->MinTime(0.2);

/// What a frame may cost is 2 µs; copying one bare costs about 7 ns on the machines here.
constexpr double kAimRatio = 2000.0 / 7.0;

int main(int argc, char** argv)
{
    std::vector<char*> storage;
    InitializeInterleaved(argc, argv, storage);
    std::printf("stroke: %zu events in %zu frames\n", Stroke().events.size(), Stroke().frames);
    CRatioReporter reporter("BM_FramesToOutput", "BM_CopyBare",
                            "frames to output / the same events copied bare", kAimRatio);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
