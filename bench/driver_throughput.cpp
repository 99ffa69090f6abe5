// kCmdGet requests per second against tabletdriverd, from one and from two clients, beside a
// bare echo server over the same kind of socket in the same run; the same gets while another
// client saves a large settings tree over and over; and the driver's peak memory.
//
//   build/release/bench/driver_throughput
#include "bench/UTypicalSetting.h"
#include "driver/CDriverConnection.h"
#include "driver/CDriverServer.h"
#include "link/ECommand.h"
#include "link/TransitRecord.h"
#include "platform/io/StFileDescriptor.h"
#include "platform/messageport/CMessagePortServer.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
// Folder holding the sockets of both servers and the driver's preferences. main sets it before
// forking, so the children inherit it.
std::string gDirectory;
// Process ids of the two servers; -1 means not started, which Stop skips.
pid_t gDriver = -1;
pid_t gEcho = -1;
constexpr const char* kEchoName = "echo";

// One request per iteration on the socket named name in gDirectory. Reporting items equal to
// iterations makes the library compute the items_per_second that CRateReporter collects.
void RunGets(benchmark::State& state, const char* name)
{
    STypicalReads reads(gDirectory + "/" + name);
    if (!reads.Connected(state))
        return;
    for (auto _ : state)
    {
        if (!reads.Read())
        {
            state.SkipWithError("request failed");
            break;
        }
        benchmark::DoNotOptimize(reads.value.data());
    }
    state.SetItemsProcessed(state.iterations());
}

// The same gets against a server that only echoes, so the driver-to-echo ratio shows what the
// driver's own work costs.
void BM_EchoGet(benchmark::State& state)
{
    RunGets(state, kEchoName);
}
void BM_DriverGet(benchmark::State& state)
{
    RunGets(state, CDriverServer::kPrimaryPortName);
}

/// Fills the driver with applications, each with a record of the pen, and a long pop-up menu,
/// so that a save has much to write (a large tree, within what clients may make).
bool FillLargeTree(CDriverConnection& connection)
{
    // 240 entries, then three requests for each of 240 applications, 960 requests in all. The
    // first failure returns false and leaves what was already made in place.
    constexpr std::uint32_t kApplications = 240;
    constexpr std::uint32_t kPopupEntries = 240;
    for (std::uint32_t i = 0; i < kPopupEntries; ++i)
    {
        OBJECT_KEY keys[kKeySlots];
        ResetObjectKey(keys, kKeySlots);
        keys[0].parameter = 2;
        keys[1].parameter = 7;
        keys[1].mode = kAddrByKind;
        keys[2].parameter = 159;
        std::vector<std::uint8_t> index(2);
        if (connection.Request(kCmdCreate, keys, index) != kNoErr)
            return false;
    }
    for (std::uint32_t i = 0; i < kApplications; ++i)
    {
        OBJECT_KEY keys[kKeySlots];
        ResetObjectKey(keys, kKeySlots);
        keys[0].parameter = 18;
        keys[1].parameter = 142;
        std::vector<std::uint8_t> index(2);
        if (connection.Request(kCmdCreate, keys, index) != kNoErr)
            return false;
        keys[1].parameter = 9;
        // The index from the create, two little-endian bytes, addresses the new application when
        // setting its id; ids run from 100000 to 100239.
        keys[1].selector = static_cast<std::uint32_t>(index[0] | index[1] << 8);
        keys[2].parameter = 116;
        const std::uint32_t id = 100000 + i;
        std::vector<std::uint8_t> value(4);
        std::memcpy(value.data(), &id, 4);
        if (connection.Request(kCmdSet, keys, value) != kNoErr)
            return false;
        // Resets the whole path, so that neither the selector nor the third key from the id set
        // carries into the record's path.
        ResetObjectKey(keys, kKeySlots);
        keys[0].parameter = 2;
        keys[1].parameter = 173;
        const std::uint16_t type = 2, number = 1;
        const std::uint32_t serial = 80001234;
        std::vector<std::uint8_t> record(12);
        std::memcpy(record.data(), &type, 2);
        std::memcpy(record.data() + 2, &number, 2);
        std::memcpy(record.data() + 4, &serial, 4);
        std::memcpy(record.data() + 8, &id, 4);
        if (connection.Request(kCmdCreate, keys, record) != kNoErr)
            return false;
    }
    return true;
}

/// Gets from one client while another changes a value and saves, again and again.
void BM_DriverGetDuringSaves(benchmark::State& state)
{
    auto saver = CDriverConnection::Open(gDirectory + "/" + CDriverServer::kPrimaryPortName, 10);
    // Static, so that the tree is filled only the first time the library calls this benchmark. A
    // failed fill leaves it false, and the next call fills again on top of the partial tree.
    static bool filled = false;
    if (!saver || (!filled && !(filled = FillLargeTree(*saver))))
    {
        state.SkipWithError("cannot fill the driver");
        return;
    }
    std::atomic<bool> done = false;
    std::atomic<int> saves = 0;
    std::thread saving(
        [&]
        {
            OBJECT_KEY change[kKeySlots], save[kKeySlots];
            ResetObjectKey(change, kKeySlots);
            ResetObjectKey(save, kKeySlots);
            change[0].parameter = 2;
            change[1].parameter = 186;
            save[0].parameter = 102;
            // Alternates the value between 0 and 1, so each save has a change to write. The save
            // is a kCmdGet on key 102, and only answers of 0 are counted.
            for (std::uint8_t flip = 0; !done; flip ^= 1)
            {
                std::vector<std::uint8_t> value = {flip};
                saver->Request(kCmdSet, change, value);
                if (saver->Request(kCmdGet, save, value) == kNoErr)
                    ++saves;
            }
        });
    // The gets run on the benchmark thread while the saver runs; the saver is stopped only after
    // the gets finish.
    RunGets(state, CDriverServer::kPrimaryPortName);
    done = true;
    saving.join();
    state.counters["saves"] = static_cast<double>(saves.load());
}

// main looks up rates by the run names these options produce
// ("/min_time:1.000/real_time/threads:1" and so on). Changing MinTime or the thread counts changes
// those names; a name that is missing reads as 0, and its ratio line is skipped.
BENCHMARK(BM_EchoGet)->Threads(1)->Threads(2)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_DriverGet)->Threads(1)->Threads(2)->UseRealTime()->MinTime(1.0);
// Last: it leaves the driver with the large tree.
BENCHMARK(BM_DriverGetDuringSaves)->UseRealTime()->MinTime(3.0);

/// The echo server: answers every request with result 0 and the request's own value.
pid_t StartEcho()
{
    // A one-byte pipe reports whether the child's server was created. If the child dies first, the
    // parent's read sees end of file and gets -1.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    StFileDescriptor readyRead(ends[0]), readyWrite(ends[1]);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        readyRead.Reset();
        std::string error;
        auto server = CMessagePortServer::CreateIn(
            gDirectory, kEchoName,
            [](const SPortRequest& request, std::vector<std::uint8_t>& reply)
            {
                // Replies with zeroed reply header bytes followed by the request's bytes past the
                // transit header; a request shorter than that header gets the header alone.
                reply.assign(kReplyHeaderSize, 0);
                if (request.bytes.size() >= kTransitHeaderSize)
                    reply.insert(reply.end(), request.bytes.begin() + kTransitHeaderSize,
                                 request.bytes.end());
            },
            error);
        const char byte = server ? 1 : 0;
        WriteFully(readyWrite.Get(), &byte, 1);
        readyWrite.Reset();
        if (server)
            server->Run();
        ::_exit(0);
    }
    readyWrite.Reset();
    char byte = 0;
    const bool ok = ReadFully(readyRead.Get(), &byte, 1) == 1 && byte == 1;
    return ok ? pid : -1;
}

pid_t StartDriver()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    StFileDescriptor logRead(ends[0]), logWrite(ends[1]);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::dup2(logWrite.Get(), STDERR_FILENO);
        const std::string prefs = gDirectory + "/preferences.json";
        ::execl(TABLETDRIVERD_PATH, "tabletdriverd", "--port-dir", gDirectory.c_str(), "--prefs",
                prefs.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    logWrite.Reset();
    std::string text;
    char buffer[512];
    ssize_t got = 0;
    // Reads the driver's stderr until the "started:" marker appears or the pipe reaches end of
    // file or fails. A driver that neither prints the marker nor closes stderr keeps this waiting.
    while (text.find("started:") == std::string::npos &&
           (got = RetryInterrupted([&] { return ::read(logRead.Get(), buffer, sizeof buffer); })) >
               0)
        text.append(buffer, static_cast<std::size_t>(got));
    return text.find("started:") != std::string::npos ? pid : -1;
}

// Returns what follows "VmHWM:", leading spaces and unit included, since main prints it right
// after a colon; " unknown" starts with a space for the same reason.
std::string PeakMemory(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return line.substr(6);
    return " unknown";
}

/// Collects the rates of the runs while reporting them as usual.
class CRateReporter : public benchmark::ConsoleReporter
{
public:
    // Keeps each run's items_per_second under its full name; a later run with the same name
    // replaces the earlier value.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (auto it = run.counters.find("items_per_second"); it != run.counters.end())
                mRates[run.benchmark_name()] = it->second.value;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> mRates;
};

// Sends the signal and then reaps the child, so it does not linger as a zombie.
void Stop(pid_t pid, int signal)
{
    if (pid > 0)
    {
        ::kill(pid, signal);
        ::waitpid(pid, nullptr, 0);
    }
}
} // namespace

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    char pattern[] = "/tmp/driver-throughput-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        return 1;
    gDirectory = pattern;
    gEcho = StartEcho();
    gDriver = StartDriver();
    int status = 0;
    if (gEcho < 0 || gDriver < 0)
    {
        std::fprintf(stderr, "driver_throughput: cannot start the echo server or the driver\n");
        status = 1;
    }
    else
    {
        benchmark::Initialize(&argc, argv);
        CRateReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        // Prints a ratio for each thread count only when both rates were found.
        for (const char* threads : {"threads:1", "threads:2"})
        {
            const std::string suffix = std::string("/min_time:1.000/real_time/") + threads;
            const double echo = reporter.mRates["BM_EchoGet" + suffix];
            const double driver = reporter.mRates["BM_DriverGet" + suffix];
            if (echo > 0 && driver > 0)
                std::printf("kCmdGet, %s: driver %.0f/s, echo %.0f/s, ratio %.2f\n", threads,
                            driver, echo, driver / echo);
        }
        const double plain = reporter.mRates["BM_DriverGet/min_time:1.000/real_time/threads:1"];
        const double duringSaves =
            reporter.mRates["BM_DriverGetDuringSaves/min_time:3.000/real_time"];
        if (plain > 0 && duringSaves > 0)
            std::printf("kCmdGet while another client saves a large tree: %.0f/s, ratio to "
                        "gets alone %.2f\n",
                        duringSaves, duringSaves / plain);
        // Read after every benchmark, so the peak includes the large tree that the last benchmark
        // built.
        std::printf("driver peak memory (VmHWM) after the large tree:%s\n",
                    PeakMemory(gDriver).c_str());
    }
    // The driver gets SIGTERM and the echo server SIGKILL; each is reaped before the folder is
    // removed.
    Stop(gDriver, SIGTERM);
    Stop(gEcho, SIGKILL);
    std::error_code ignored;
    std::filesystem::remove_all(gDirectory, ignored);
    return status;
}
