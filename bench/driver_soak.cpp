// A soak of tabletdriverd: many clients at once mixing gets, sets, creates, deletes and saves
// for a bounded time, with the driver's resident memory and open descriptors sampled. Not part
// of the test run; it reports and exits 1 on a crash or an unexpected answer.
//
//   build/release/bench/driver_soak [--seconds 600] [--clients 32] [--driver PATH]
#include "driver/CDriverConnection.h"
#include "driver/CDriverServer.h"
#include "link/ECommand.h"
#include "tests/support/CTabletDriverProcess.h"
#include "tests/support/CTempFolder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Builds one key for a request path; selector defaults to 0 and mode to by-index, so K(18) and
// K(18, 0, kAddrByIndex) are the same key.
OBJECT_KEY K(std::uint16_t parameter, std::uint32_t selector = 0, std::uint32_t mode = kAddrByIndex)
{
    OBJECT_KEY key;
    key.parameter = parameter;
    key.selector = selector;
    key.mode = mode;
    return key;
}

/// The kinds of request the clients mix, and the answers each may get besides 0 (an object
/// another client deleted meanwhile is not there: 512).
enum EAction
{
    kGet,
    kSet,
    kCreate,
    kDelete,
    kSave,
    kActionCount
};
// Indexed by EAction, so the names must stay in the enum's order; the final report and the error
// messages read them by action.
const char* const kActionNames[kActionCount] = {"get", "set", "create", "delete", "save"};

// One set shared by every client thread, each array indexed by EAction; atomics let the threads
// count without a lock. Main reads them only for the running total and, after all threads are
// joined, for the table.
struct SCounts
{
    std::atomic<std::uint64_t> done[kActionCount] = {};
    std::atomic<std::uint64_t> notFound[kActionCount] = {};
    std::atomic<std::uint64_t> errors[kActionCount] = {};
};

// One reading of the driver's process, taken every ten seconds by main; only readings taken while
// the driver was still there are kept.
struct SSample
{
    double seconds = 0;
    long rssKiB = 0;
    long descriptors = 0;
};

// Returns the number after the "VmRSS:" prefix; for "VmRSS:     8120 kB", atol skips the spaces
// and stops at the unit, giving 8120. Returns -1 when the status file or that line cannot be read,
// which main treats as the driver being gone.
long RssKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// Counts the entries of the driver's fd folder; any error while listing it gives -1, never a
// partial count.
long Descriptors(pid_t pid)
{
    std::error_code error;
    long count = 0;
    for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", error), end;
         !error && it != end; it.increment(error))
        ++count;
    return error ? -1 : count;
}

class CClient
{
public:
    // Each client gets its own fixed seed (client 0 gets 1, client 1 gets 7920), so a client's
    // choices repeat from run to run even though the threads interleave differently.
    CClient(const std::string& socket, int number, SCounts& counts)
        : mSocket(socket), mNumber(number), mCounts(counts), mRandom(number * 7919u + 1)
    {
    }

    // The connection is opened lazily and reopened after Send drops it. A failed open is counted
    // under get errors and retried on the next pass at once.
    void Run(const std::atomic<bool>& stop)
    {
        while (!stop)
        {
            if (!mpConnection && !(mpConnection = CDriverConnection::Open(mSocket)))
            {
                ++mCounts.errors[kGet];
                continue;
            }
            // Picks one request per pass out of 1000: 0–499 get (50%), 500–779 set (28%), 780–884
            // create (10.5%), 885–994 delete (11%) and 995–999 save (0.5%).
            const unsigned roll = mRandom() % 1000;
            if (roll < 500)
                Get();
            else if (roll < 780)
                Set();
            else if (roll < 885)
                Create();
            else if (roll < 995)
                Delete();
            else
                Save();
        }
    }

private:
    // The path must fit in kKeySlots keys; the slots after it stay as ResetObjectKey left them.
    // action only chooses which counters move, so a request can be counted under an action other
    // than its command.
    OSErr16 Send(EAction action, std::initializer_list<OBJECT_KEY> path,
                 std::vector<std::uint8_t>& value, std::uint32_t command)
    {
        OBJECT_KEY keys[kKeySlots];
        ResetObjectKey(keys, kKeySlots);
        std::copy(path.begin(), path.end(), keys);
        const OSErr16 result = mpConnection->Request(command, keys, value);
        if (result == kNoErr)
            ++mCounts.done[action];
        else if (result == kErrNotFound)
            ++mCounts.notFound[action];
        else
        {
            ++mCounts.errors[action];
            // Only a client's first three unexpected results are printed, so a failing driver does
            // not flood stderr.
            if (mErrorsShown++ < 3)
                std::fprintf(stderr, "client %d: %s: result %u\n", mNumber, kActionNames[action],
                             result);
            if (result == kErrGeneric)
                mpConnection.reset(); // a time-out drops the connection, as the link does
        }
        return result;
    }

    // Reads a two-byte little-endian count (bytes 0x15 0x00 give 21). Any failure gives 0, which
    // keeps every threshold check below from acting.
    std::uint16_t Count(std::initializer_list<OBJECT_KEY> path)
    {
        std::vector<std::uint8_t> value(2);
        return Send(kGet, path, value, kCmdGet) == kNoErr
                   ? static_cast<std::uint16_t>(value[0] | value[1] << 8)
                   : 0;
    }

    void Get()
    {
        // Picks one of five reads with equal odds; each value vector is sized to the reply that
        // read expects.
        const OBJECT_KEY tablet = K(2, 0);
        std::vector<std::uint8_t> value;
        switch (mRandom() % 5)
        {
        case 0:
            value.assign(256, 0);
            Send(kGet, {tablet, K(29)}, value, kCmdGet);
            break;
        case 1:
            value.assign(2, 0);
            Send(kGet, {tablet, K(4, mRandom() % 2), K(11, 1), K(43)}, value, kCmdGet);
            break;
        case 2:
            Count({K(18), K(28)});
            break;
        case 3:
            value.assign(256, 0);
            Send(kGet, {K(18), K(9, mRandom() % 3), K(117)}, value, kCmdGet);
            break;
        default:
            value.assign(52, 0);
            Send(kGet, {tablet, K(168, 0)}, value, kCmdGet);
            break;
        }
    }

    void Set()
    {
        std::vector<std::uint8_t> value;
        switch (mRandom() % 3)
        {
        case 0:
            // Sends a random low byte with a zero high byte.
            value = {static_cast<std::uint8_t>(mRandom()), 0};
            Send(kSet, {K(2, 0), K(4, mRandom() % 2), K(11, 1), K(43)}, value, kCmdSet);
            break;
        case 1:
            value = {static_cast<std::uint8_t>(mRandom() % 2)};
            Send(kSet, {K(2, 0), K(186)}, value, kCmdSet);
            break;
        default:
        {
            value.assign(256, 0);
            // A name such as "soak 7" is copied into a zeroed 256-byte buffer, so the rest stays
            // zero.
            const std::string name = "soak " + std::to_string(mNumber);
            std::memcpy(value.data(), name.data(), name.size());
            Send(kSet, {K(18), K(9, mRandom() % 3), K(118)}, value, kCmdSet);
            break;
        }
        }
    }

    void Create()
    {
        std::vector<std::uint8_t> index(2);
        switch (mRandom() % 3)
        {
        case 0:
            // Applications stay few: beyond twenty, a create turns into a delete.
            if (Count({K(18), K(28)}) > 20)
                return Delete();
            // The create answers with the new index as two little-endian bytes, which then
            // addresses the object for the id set. The id lies in 500000–599999.
            if (Send(kCreate, {K(18), K(142)}, index, kCmdCreate) == kNoErr)
            {
                std::vector<std::uint8_t> id(4);
                const std::uint32_t unique =
                    500000 + static_cast<std::uint32_t>(mRandom() % 100000);
                std::memcpy(id.data(), &unique, 4);
                Send(kSet,
                     {K(18), K(9, static_cast<std::uint32_t>(index[0] | index[1] << 8)), K(116)},
                     id, kCmdSet);
            }
            break;
        case 1:
            // Past 30 the create becomes a delete, which keeps this list bounded the same way.
            if (Count({K(2, 0), K(7, 0, kAddrByKind), K(146)}) > 30)
                return Delete();
            Send(kCreate, {K(2, 0), K(7, 0, kAddrByKind), K(159)}, index, kCmdCreate);
            break;
        default:
        {
            // A record of the pen for one of the profile's applications (made once, then found).
            std::vector<std::uint8_t> record(12);
            // Layout of the 12 bytes: two-byte type, two-byte number, four-byte serial and
            // four-byte app, each copied in host byte order.
            const std::uint16_t type = 2, number = 1;
            const std::uint32_t serial = 80001234, app = mRandom() % 2 ? 1150 : 1267;
            std::memcpy(record.data(), &type, 2);
            std::memcpy(record.data() + 2, &number, 2);
            std::memcpy(record.data() + 4, &serial, 4);
            std::memcpy(record.data() + 8, &app, 4);
            Send(kCreate, {K(2, 0), K(173)}, record, kCmdCreate);
            break;
        }
        }
    }

    void Delete()
    {
        std::vector<std::uint8_t> none;
        switch (mRandom() % 3)
        {
        case 0:
        {
            // Only applications the clients made: the profile's three stay.
            const std::uint16_t apps = Count({K(18), K(28)});
            // With apps at 5 the index is 3 or 4; the check also keeps the modulo from dividing by
            // zero.
            if (apps > 3)
                Send(kDelete, {K(18), K(142, 3 + mRandom() % (apps - 3u))}, none, kCmdDelete);
            break;
        }
        case 1:
            // Deletes only while more than two are counted, always the entry at index 0.
            if (Count({K(2, 0), K(7, 0, kAddrByKind), K(146)}) > 2)
                Send(kDelete, {K(2, 0), K(7, 0, kAddrByKind), K(159, 0)}, none, kCmdDelete);
            break;
        default:
        {
            // The per-application records, by their presence flag.
            const std::uint16_t records = Count({K(2, 0), K(28, 4)});
            // With records at 4 the index is 2 or 3, so indexes 0 and 1 are never touched. The
            // request is a kCmdSet writing 0, counted as a delete.
            if (records > 2)
            {
                std::vector<std::uint8_t> gone = {0};
                Send(kDelete, {K(2, 0), K(4, 2 + mRandom() % (records - 2u)), K(172)}, gone,
                     kCmdSet);
            }
            break;
        }
        }
    }

    void Save()
    {
        std::vector<std::uint8_t> value(1);
        // A save is sent as a kCmdGet on key 102 with a one-byte value.
        Send(kSave, {K(102)}, value, kCmdGet);
    }

    std::string mSocket;
    int mNumber;
    SCounts& mCounts;
    std::minstd_rand mRandom;
    std::unique_ptr<CDriverConnection> mpConnection;
    int mErrorsShown = 0;
};

int Usage()
{
    std::fprintf(stderr,
                 "usage: driver_soak [--seconds 1-3600] [--clients 1-256] [--driver PATH]\n");
    return 2;
}
} // namespace

// Ignoring SIGPIPE makes a write to a socket the driver closed fail with an error instead of
// ending the soak.
int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    long seconds = 600, clients = 32;
    std::string driver = CTabletDriverProcess::DriverPath();
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Every option takes a value, so an option given last without one gives usage.
        if (i + 1 >= argc)
            return Usage();
        if (arg == "--seconds")
            seconds = std::atol(argv[++i]);
        else if (arg == "--clients")
            clients = std::atol(argv[++i]);
        else if (arg == "--driver")
            driver = argv[++i];
        else
            return Usage();
    }
    // atol turns a non-number into 0, so "--clients x" fails here as well.
    if (seconds < 1 || seconds > 3600 || clients < 1 || clients > 256)
        return Usage();

    CTempFolder folder;
    const std::string ports = folder.File("ports");
    std::filesystem::create_directory(ports);
    // The port folder is made before the driver starts and is open only to its owner.
    std::filesystem::permissions(ports, std::filesystem::perms::owner_all);
    CTabletDriverProcess process;
    if (!process.Start(ports, folder.File("preferences.json"), {}, driver))
    {
        std::fprintf(stderr, "driver_soak: the driver did not start:\n%s", process.Log().c_str());
        return 1;
    }
    const pid_t pid = process.Pid();
    // Every client connects to the same primary port inside that folder.
    const std::string socket = ports + "/" + CDriverServer::kPrimaryPortName;

    SCounts counts;
    std::atomic<bool> stop = false;
    std::vector<std::unique_ptr<CClient>> soakers;
    std::vector<std::thread> threads;
    for (long c = 0; c < clients; ++c)
    {
        soakers.push_back(std::make_unique<CClient>(socket, static_cast<int>(c), counts));
        // Thread c drives client c; all threads share the stop flag and the counters.
        threads.emplace_back([&, c] { soakers[static_cast<std::size_t>(c)]->Run(stop); });
    }

    // Samples every ten seconds until the time is up (or the driver is gone).
    std::vector<SSample> samples;
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    bool alive = true;
    // The first pass sleeps until start and so samples at once. The last sleep is clipped to the
    // end, so 25 seconds give samples at 0, 10, 20 and 25.
    for (auto next = start; alive; next += std::chrono::seconds(10))
    {
        std::this_thread::sleep_until(std::min(next, end));
        process.Log(); // keeps the driver's log pipe drained
        SSample sample;
        sample.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        sample.rssKiB = RssKiB(pid);
        sample.descriptors = Descriptors(pid);
        // A driver that has exited ends sampling early, and the soak then counts as crashed.
        alive = sample.rssKiB >= 0;
        if (alive)
        {
            samples.push_back(sample);
            std::printf("%6.0f s  RSS %7ld KiB  descriptors %4ld  requests %llu\n", sample.seconds,
                        sample.rssKiB, sample.descriptors,
                        static_cast<unsigned long long>(counts.done[kGet] + counts.done[kSet] +
                                                        counts.done[kCreate] +
                                                        counts.done[kDelete] + counts.done[kSave]));
            std::fflush(stdout);
        }
        if (std::chrono::steady_clock::now() >= end)
            break;
    }
    stop = true;
    for (std::thread& thread : threads)
        thread.join();
    // The clients are joined before the driver is stopped, so no request is in flight when it
    // exits.
    const int status = process.Stop();

    std::uint64_t errors = 0;
    std::printf("\n%-8s %12s %12s %8s\n", "request", "answered 0", "not found", "errors");
    for (int a = 0; a < kActionCount; ++a)
    {
        errors += counts.errors[a];
        std::printf("%-8s %12llu %12llu %8llu\n", kActionNames[a],
                    static_cast<unsigned long long>(counts.done[a]),
                    static_cast<unsigned long long>(counts.notFound[a]),
                    static_cast<unsigned long long>(counts.errors[a]));
    }
    // Prints first, last and largest of one field, read through a pointer to member, and nothing
    // when no sample was kept.
    auto report = [&](const char* what, long SSample::*field)
    {
        if (samples.empty())
            return;
        long most = 0;
        for (const SSample& sample : samples)
            most = std::max(most, sample.*field);
        std::printf("%s: first %ld, last %ld, max %ld (%zu samples)\n", what,
                    samples.front().*field, samples.back().*field, most, samples.size());
    };
    report("RSS KiB", &SSample::rssKiB);
    report("open descriptors", &SSample::descriptors);
    const bool crashed = !alive || status != 0;
    std::printf("clients %ld, %ld s; driver exit status %d%s; errors %llu\n", clients, seconds,
                status, crashed ? " (CRASHED)" : "", static_cast<unsigned long long>(errors));
    const std::string& log = process.Log();
    if (crashed || log.find("ERROR") != std::string::npos)
        std::fprintf(stderr, "driver log:\n%s", log.c_str());
    // Answers of not found are expected under concurrency and never fail the run; a crash or any
    // other error does.
    return crashed || errors != 0 ? 1 : 0;
}
