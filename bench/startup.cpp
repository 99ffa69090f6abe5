// Start-up and teardown of the whole core (CKolvoControlPanel) over tabletdriverd with the
// built-in default profile, beside the very same requests sent bare through the link in the same
// run: the ratio is what start-up adds to its round trips. Also reports how many requests
// start-up and teardown send, and any request start-up sends twice.
#include "PrefPane/Source/Common/Xonly/CMacOSXObjectFactory.h"
#include "bench/BenchSupport.h"
#include "bench/CBenchDriver.h"
#include "link/CDataKey.h"
#include "link/CDriverInterface.h"
#include "link/CObjectFactory.h"
#include "model/CKolvoControlPanel.h"
#include "tests/support/CRecordingDriver.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <vector>

namespace
{
/// One request as start-up or teardown sent it.
struct SRequest
{
    ECommand command;
    CDataKey key;
    std::vector<std::uint8_t> value;
};

/// Where the noting link puts requests; none while not noting.
std::vector<SRequest>* gpNoted = nullptr;

/// The link of this platform, noting each request while asked to.
class CNotingInterface : public CDriverInterface
{
public:
    explicit CNotingInterface(CDriverInterface* link) : mpLink(link) {}

    OSErr16 SendToDriver(ECommand command, const OBJECT_KEY* keys, std::uint32_t size,
                         void* data) override
    {
        if (gpNoted != nullptr)
        {
            SRequest& request = gpNoted->emplace_back(SRequest{command, CDataKey(), {}});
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

private:
    std::unique_ptr<CDriverInterface> mpLink;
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

/// One start-up and teardown as the pane does them. Teardown disposes the object factory, so
/// each round installs the noting one again.
bool StartAndTearDown(std::vector<SRequest>* startup = nullptr,
                      std::vector<SRequest>* teardown = nullptr)
{
    CObjectFactory::InstallInstance(std::make_unique<CNotingFactory>());
    auto panel = std::make_unique<CKolvoControlPanel>();
    gpNoted = startup;
    const OSErr16 result = panel->Init();
    gpNoted = teardown;
    panel.reset();
    gpNoted = nullptr;
    return result == kNoErr;
}

std::vector<SRequest> gRequests; // start-up's and teardown's requests, noted once

void BM_StartupAndTeardown(benchmark::State& state)
{
    for (auto _ : state)
        if (!StartAndTearDown())
        {
            state.SkipWithError("start-up failed");
            return;
        }
}

void BM_BareRoundTrips(benchmark::State& state)
{
    std::vector<std::uint8_t> buffer;
    for (auto _ : state)
        for (SRequest& request : gRequests)
        {
            buffer = request.value;
            // Through the link of the moment: start-up's teardown replaces it between runs.
            CDriverInterface* link = CDriverInterface::Instance();
            const OSErr16 result =
                link == nullptr ? kErrNoDriverInterface
                                : link->SendToDriver(request.command, request.key.Segments(),
                                                     static_cast<std::uint32_t>(buffer.size()),
                                                     buffer.empty() ? nullptr : buffer.data());
            benchmark::DoNotOptimize(result);
        }
}

BENCHMARK(BM_BareRoundTrips)
    ->MinTime(0.5)
    ->UseRealTime()
    ->Repetitions(8)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StartupAndTeardown)
    ->MinTime(0.5)
    ->UseRealTime()
    ->Repetitions(8)
    ->ReportAggregatesOnly(true);
} // namespace

int main(int argc, char** argv)
{
    // --list-requests: name every request of start-up and teardown, in order.
    bool list = false;
    for (int i = 1; i < argc; ++i)
        list = list || std::string(argv[i]) == "--list-requests";
    std::vector<char*> storage;
    InitializeInterleaved(argc, argv, storage);
    ::setenv("PENVIA_BUNDLE_PATH", PENVIA_BINARY_DIR, 1);
    CBenchDriver driver("startup");

    std::vector<SRequest> startup;
    std::vector<SRequest> teardown;
    if (!StartAndTearDown(&startup, &teardown))
    {
        std::fprintf(stderr, "startup: start-up over the default driver failed\n");
        return 1;
    }
    std::map<std::tuple<int, std::string, std::vector<std::uint8_t>>, int> seen;
    std::size_t repeated = 0;
    for (const SRequest& request : startup)
    {
        const std::string path = CRecordingDriver::PathText(request.key);
        if (list)
            std::printf("start-up: command %d, path %s\n", request.command, path.c_str());
        if (seen[{request.command, path, request.value}]++ == 1)
        {
            ++repeated;
            std::printf("sent again during start-up: command %d, path %s\n", request.command,
                        path.c_str());
        }
    }
    std::printf("start-up sends %zu requests (%zu of them a repeat of an earlier one), "
                "teardown %zu\n",
                startup.size(), repeated, teardown.size());
    gRequests = startup;
    gRequests.insert(gRequests.end(), teardown.begin(), teardown.end());

    CRatioReporter reporter("BM_StartupAndTeardown", "BM_BareRoundTrips",
                            "start-up and teardown / the same requests bare", 1.5);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    CDriverInterface::DisposeInstance();
    CObjectFactory::DisposeInstance();
    benchmark::Shutdown();
    return 0;
}
