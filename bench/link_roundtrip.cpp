// Round trips through the driver link beside bare request/reply packets on the same kind of
// socket. Both servers run in child processes; the ratio is what the link costs.
#include "bench/BenchSupport.h"
#include "link/CDataKey.h"
#include "link/CDriverInterface.h"
#include "link/CMacOSXDriverInterface.h"
#include "link/CTransitRequest.h"
#include "platform/io/StFileDescriptor.h"
#include "platform/messageport/CMessagePortServer.h"
#include "platform/messageport/CRemoteMessagePort.h"

#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Both benchmarks move packets of these sizes, so the bare server's packets are as large as a link
// get of a 4-byte value.
constexpr std::size_t kRequestBytes = 4 + 136 + 4; // identifier, header, 4-byte value
constexpr std::size_t kReplyBytes = 8 + 4;

std::string gPortDir;
pid_t gLinkServer = -1;
pid_t gBareServer = -1;

/// The driver's side of the link, reduced to echoing every valid request's value.
[[noreturn]] void RunLinkEchoServer()
{
    // A packet that is not well formed, or that fails Parse, is still answered, with that result
    // and the value of the request as parsed so far.
    std::string error;
    auto server = CMessagePortServer::CreateIn(
        gPortDir, CMacOSXDriverInterface::kPrimaryPortName,
        [](const SPortRequest& packet, std::vector<std::uint8_t>& reply)
        {
            CTransitRequest request;
            const OSErr16 result =
                packet.wellFormed ? CTransitRequest::Parse(packet.bytes, request) : kErrMalformed;
            CTransitRequest::MakeReply(result, request.Value(), reply);
        },
        error);
    // Exit status 2 when the port cannot be created; StartServers then finds no answer and aborts.
    if (!server)
        std::_Exit(2);
    server->Run();
    std::_Exit(0);
}

/// A bare server: one blocking loop that answers each packet with a fixed 12-byte reply.
[[noreturn]] void RunBareServer(int listener)
{
    for (;;)
    {
        // Serves one connection at a time, answering every packet with zeros whatever it holds. A
        // failed accept ends the child.
        const StFileDescriptor fd(::accept(listener, nullptr, nullptr));
        if (!fd)
            std::_Exit(0);
        std::uint8_t request[kRequestBytes];
        std::uint8_t reply[kReplyBytes] = {};
        while (::recv(fd.Get(), request, sizeof request, 0) > 0)
            if (::send(fd.Get(), reply, sizeof reply, MSG_NOSIGNAL) < 0)
                break;
    }
}

StFileDescriptor ListenOn(const std::string& path)
{
    StFileDescriptor fd(::socket(AF_UNIX, SOCK_SEQPACKET, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path is cut to fit sun_path, and a socket file left at the path is removed first so that
    // bind can succeed.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ::unlink(path.c_str());
    if (::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd.Get(), 8) != 0)
        std::abort();
    return fd;
}

void StartServers()
{
    // Both children are forked after the environment variable is set, so they inherit it.
    char pattern[] = "/tmp/penvia-bench-XXXXXX";
    gPortDir = ::mkdtemp(pattern);
    ::setenv("MESSAGE_PORT_DIR", gPortDir.c_str(), 1);
    {
        // The parent's copy of the listener closes when this block ends; the forked bare server
        // keeps its own.
        const StFileDescriptor bareListener = ListenOn(gPortDir + "/bare");
        if ((gBareServer = ::fork()) == 0)
            RunBareServer(bareListener.Get());
    }
    if ((gLinkServer = ::fork()) == 0)
        RunLinkEchoServer();
    // Wait until the link server answers before measuring.
    for (int i = 0; i < 500; ++i)
    {
        if (CRemoteMessagePort::Open(CMacOSXDriverInterface::kPrimaryPortName, 1, 1))
            return;
        ::usleep(10000);
    }
    std::abort();
}

void StopServers()
{
    // The link's instance is disposed of before the servers are killed.
    CDriverInterface::DisposeInstance();
    for (pid_t child : {gLinkServer, gBareServer})
    {
        ::kill(child, SIGTERM);
        ::waitpid(child, nullptr, 0);
    }
    std::filesystem::remove_all(gPortDir);
}

void BM_LinkExecuteGet(benchmark::State& state)
{
    CDataKey key;
    key.AddKey(2, 0).AddKey(40, 1);
    std::uint32_t value = 0;
    for (auto _ : state)
    {
        // Each Execute is one round trip through the link; the echo server sends back the value it
        // received.
        if (key.Execute(kCmdGet, sizeof value, &value) != kNoErr)
        {
            state.SkipWithError("request failed");
            break;
        }
        benchmark::DoNotOptimize(value);
    }
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BareRoundTrip(benchmark::State& state)
{
    // One connection per run. The send result is not checked, and a reply of any size but 12 bytes
    // stops the run.
    const StFileDescriptor fd(::socket(AF_UNIX, SOCK_SEQPACKET, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, (gPortDir + "/bare").c_str(), sizeof address.sun_path - 1);
    if (::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        state.SkipWithError("connect failed");
        return;
    }
    std::uint8_t request[kRequestBytes] = {};
    std::uint8_t reply[kReplyBytes];
    for (auto _ : state)
    {
        ::send(fd.Get(), request, sizeof request, MSG_NOSIGNAL);
        if (::recv(fd.Get(), reply, sizeof reply, 0) != static_cast<ssize_t>(kReplyBytes))
        {
            state.SkipWithError("reply failed");
            break;
        }
    }
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Ten repetitions each, so the reporter has several runs of both benchmarks to compare.
BENCHMARK(BM_BareRoundTrip)->MinTime(0.5)->UseRealTime()->Repetitions(10);
BENCHMARK(BM_LinkExecuteGet)->MinTime(0.5)->UseRealTime()->Repetitions(10);

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> storage;
    InitializeInterleaved(argc, argv, storage);
    // The servers start after the flags are read and before any benchmark runs; they are stopped
    // once all runs are done.
    StartServers();
    CRatioReporter reporter("BM_LinkExecuteGet", "BM_BareRoundTrip",
                            "link / bare time per round trip", 1.3);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    StopServers();
    benchmark::Shutdown();
    return 0;
}
