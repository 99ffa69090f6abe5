// The whole settings tree walked from a fresh driver root over tabletdriverd (built-in default
// profile), beside the very same requests sent bare through the link in the same run: the ratio
// is what the object model adds to the link. Also reports the walk's peak heap.
#include "PrefPane/Source/Common/Xonly/CMacOSXObjectFactory.h"
#include "bench/BenchSupport.h"
#include "bench/CBenchDriver.h"
#include "link/CDataKey.h"
#include "link/CDriverInterface.h"
#include "link/CObjectFactory.h"
#include "link/CStringManager.h"
#include "tests/model/CTreeWalk.h"
#include "values/CBehaviour.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <new>
#include <vector>

namespace
{
/// Heap bytes in use and the most in use since the last mark, for the whole program.
std::atomic<std::size_t> gHeapInUse{0};
std::atomic<std::size_t> gHeapPeak{0};

void* Allocate(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    const std::size_t now = gHeapInUse += malloc_usable_size(block);
    std::size_t peak = gHeapPeak.load();
    while (now > peak && !gHeapPeak.compare_exchange_weak(peak, now))
    {
    }
    return block;
}

void Release(void* block) noexcept
{
    if (block == nullptr)
        return;
    gHeapInUse -= malloc_usable_size(block);
    std::free(block);
}
} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return Allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void operator delete(void* block) noexcept
{
    Release(block);
}
void operator delete[](void* block) noexcept
{
    Release(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    Release(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    Release(block);
}

namespace
{
/// One request as the walk sent it.
struct SRequest
{
    ECommand command;
    CDataKey key;
    std::vector<std::uint8_t> value;
};

/// The link of this platform, noting each request while asked to.
class CNotingInterface : public CDriverInterface
{
public:
    explicit CNotingInterface(CDriverInterface* link) : mpLink(link) {}

    OSErr16 SendToDriver(ECommand command, const OBJECT_KEY* keys, std::uint32_t size,
                         void* data) override
    {
        if (mpNoted != nullptr)
        {
            SRequest& request = mpNoted->emplace_back(SRequest{command, CDataKey(), {}});
            for (std::uint16_t i = 0; i < kMaxKeySegments && keys[i].parameter != 0; ++i)
                request.key.AddKey(keys[i].parameter, keys[i].selector,
                                   static_cast<EAddressingMode>(keys[i].mode));
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            request.value.assign(bytes, bytes + (data != nullptr ? size : 0));
        }
        return mpLink->SendToDriver(command, keys, size, data);
    }
    OSErr16 GetControlPanelVersion(FileVersion& version) override
    {
        return mpLink->GetControlPanelVersion(version);
    }
    OSErr16 Init() override { return mpLink->Init(); }

    void NoteInto(std::vector<SRequest>* requests) { mpNoted = requests; }

private:
    std::unique_ptr<CDriverInterface> mpLink;
    std::vector<SRequest>* mpNoted = nullptr;
};

class CNotingFactory : public CMacOSXObjectFactory
{
public:
    CDriverInterface* CreateDriverInterface() override
    {
        CDriverInterface* link = CMacOSXObjectFactory::CreateDriverInterface();
        return link != nullptr ? new (std::nothrow) CNotingInterface(link) : nullptr;
    }
};

const SDeviceProfile& Profile()
{
    static const SDeviceProfile profile = CDeviceProfile::BuiltInDefault();
    return profile;
}

/// One walk from a fresh root, as the pane's first showing of every page would make it.
bool WalkOnce(CTreeWalk& walk)
{
    auto root = std::make_unique<CDriverObject>();
    SetDriverObject(root.get());
    if (root->Init(CDataKey()) != kNoErr)
        return false;
    walk.Walk(*root);
    return true;
}

std::vector<SRequest> gRequests; // the walk's requests, noted once before the runs

void BM_ModelWalk(benchmark::State& state)
{
    CTreeWalk walk(Profile(), false);
    for (auto _ : state)
        if (!WalkOnce(walk))
        {
            state.SkipWithError("the root did not start");
            return;
        }
    state.counters["round_trips_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * gRequests.size()), benchmark::Counter::kIsRate);
}

void BM_BareRoundTrips(benchmark::State& state)
{
    std::vector<std::uint8_t> buffer;
    for (auto _ : state)
        for (SRequest& request : gRequests)
        {
            buffer = request.value;
            const OSErr16 result =
                request.key.Execute(request.command, static_cast<std::uint16_t>(buffer.size()),
                                    buffer.empty() ? nullptr : buffer.data());
            benchmark::DoNotOptimize(result);
        }
    state.counters["round_trips_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * gRequests.size()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_BareRoundTrips)->MinTime(0.5)->UseRealTime()->Repetitions(8);
BENCHMARK(BM_ModelWalk)->MinTime(0.5)->UseRealTime()->Repetitions(8);
} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> storage;
    InitializeInterleaved(argc, argv, storage);
    ::setenv("PENVIA_BUNDLE_PATH", PENVIA_BINARY_DIR, 1);
    CBenchDriver driver("model_walk");
    CObjectFactory::InstallInstance(std::make_unique<CNotingFactory>());

    // Every tool out of proximity, so that each walk asks the same.
    CDataKey out;
    out.AddKey(2, 0).AddKey(168, 1);
    std::int32_t inProximity = 0;
    out.Execute(kCmdSet, sizeof inProximity, &inProximity);

    // One walk noted: its requests, and its peak heap beside what was in use before it.
    auto* link = dynamic_cast<CNotingInterface*>(CDriverInterface::Instance());
    CTreeWalk walk(Profile(), false);
    link->NoteInto(&gRequests);
    const std::size_t before = gHeapInUse.load();
    gHeapPeak = before;
    const bool walked = WalkOnce(walk);
    const std::size_t peak = gHeapPeak.load() - before;
    link->NoteInto(nullptr);
    if (!walked)
    {
        std::fprintf(stderr, "model_walk: the driver root did not start\n");
        return 1;
    }
    std::printf("one walk: %zu groupings, %zu items read, %zu requests; peak heap %.1f KiB "
                "(%zu bytes) above the %zu bytes in use before it\n",
                walk.Groupings(), walk.ItemsRead(), gRequests.size(), peak / 1024.0, peak, before);

    CRatioReporter reporter("BM_ModelWalk", "BM_BareRoundTrips",
                            "walk of the default tree / the same requests bare", 1.5);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    CDriverInterface::DisposeInstance();
    CStringManager::DisposeInstance();
    benchmark::Shutdown();
    return 0;
}
