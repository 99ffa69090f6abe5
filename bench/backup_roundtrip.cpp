// tabletctl export and import of a driver filled to its documented bounds (256 applications,
// each with a pen and a mouse record, tablet controls and a pop-up menu of its own; keystrokes
// and texts of every length), and of a quarter, a half and three quarters of that, each beside
// the same number of bare requests over the same kind of socket in the same run. The ratio says
// what export and import add to their requests; the times at the four sizes show whether they
// grow in step with the number of objects.
//
//   build/release/bench/backup_roundtrip
#include "bench/BenchSupport.h"
#include "bench/CBenchDriver.h"
#include "bench/UTypicalSetting.h"
#include "driver/CDriverConnection.h"
#include "driver/CTabletCtl.h"
#include "link/DriverProtocol.h"
#include "link/ECommand.h"
#include "platform/messageport/UPortDirectory.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/UBoundsDocument.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr std::size_t kSizes[] = {64, 128, 192, UBoundsDocument::kApplications};

CTempFolder* gFolder = nullptr;
/// Per size: the document's file, and the requests one export and one import of it take.
struct SSize
{
    std::string file;
    std::uint64_t exportRequests = 0;
    std::uint64_t importRequests = 0;
};
std::map<std::size_t, SSize> gSizes;

/// Runs one tabletctl command in this process; its requests. A failure ends the program.
std::uint64_t Tabletctl(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    CTabletCtl ctl(out, err);
    if (ctl.Run(args) != 0)
    {
        std::fprintf(stderr, "backup_roundtrip: tabletctl %s failed: %s\n", args[0].c_str(),
                     err.str().c_str());
        std::exit(1);
    }
    return ctl.RequestCount();
}

const std::string& Empty()
{
    static const std::string file = [] {
        const std::string path = gFolder->File("empty.json");
        std::ofstream(path) << UBoundsDocument::Make(0).dump();
        return path;
    }();
    return file;
}

void Export(benchmark::State& state)
{
    const SSize& size = gSizes.at(static_cast<std::size_t>(state.range(0)));
    Tabletctl({"import", size.file});
    const std::string out = gFolder->File("export.json");
    for (auto _ : state)
        Tabletctl({"export", out});
    state.counters["requests"] = static_cast<double>(size.exportRequests);
}

void Import(benchmark::State& state)
{
    const SSize& size = gSizes.at(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        // Each import finds the driver without the document's objects.
        state.PauseTiming();
        Tabletctl({"import", Empty()});
        state.ResumeTiming();
        Tabletctl({"import", size.file});
    }
    state.counters["requests"] = static_cast<double>(size.importRequests);
}

/// count bare reads of a typical setting (the pen's click threshold) over one connection.
void BareRequests(benchmark::State& state, bool forImport)
{
    const SSize& size = gSizes.at(static_cast<std::size_t>(state.range(0)));
    const std::uint64_t count = forImport ? size.importRequests : size.exportRequests;
    STypicalReads reads(UPortDirectory::SocketPath(kDriverPortName));
    if (!reads.Connected(state))
        return;
    for (auto _ : state)
        for (std::uint64_t i = 0; i < count; ++i)
            if (!reads.Read())
            {
                state.SkipWithError("a bare request failed");
                return;
            }
    state.counters["requests"] = static_cast<double>(count);
}

/// Prints, after the run, per size the medians of export and import beside their bare
/// requests, and the time per application.
class CBackupReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                mMedians[run.run_name.function_name][run.run_name.args] =
                    run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\napplications  export s  bare s  ratio  ms/app | import s  bare s  ratio  "
                    "ms/app   (aim at 256: export < 1 s, import < 2 s; ms/app level)\n");
        for (const std::size_t apps : kSizes)
        {
            const std::string arg = std::to_string(apps);
            const double exported = Seconds("Export", arg);
            const double exportBare = Seconds("ExportBare", arg);
            const double imported = Seconds("Import", arg);
            const double importBare = Seconds("ImportBare", arg);
            std::printf("%12zu  %8.3f  %6.3f  %5.2f  %6.2f | %8.3f  %6.3f  %5.2f  %6.2f\n", apps,
                        exported, exportBare, exported / exportBare,
                        1000 * exported / static_cast<double>(apps), imported, importBare,
                        imported / importBare, 1000 * imported / static_cast<double>(apps));
        }
    }

private:
    double Seconds(const std::string& name, const std::string& arg)
    {
        // Google Benchmark reports these cases in milliseconds.
        return mMedians[name][arg] / 1000.0;
    }
    std::map<std::string, std::map<std::string, double>> mMedians;
};
} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> storage;
    InitializeInterleaved(argc, argv, storage);
    CBenchDriver driver(argv[0]);
    CTempFolder folder;
    gFolder = &folder;
    for (const std::size_t apps : kSizes)
    {
        SSize& size = gSizes[apps];
        size.file = folder.File("bounds-" + std::to_string(apps) + ".json");
        std::ofstream(size.file) << UBoundsDocument::Make(apps).dump();
        Tabletctl({"import", Empty()});
        size.importRequests = Tabletctl({"import", size.file});
        size.exportRequests = Tabletctl({"export", folder.File("export.json")});
    }
    for (const auto& [name, function] :
         std::vector<std::pair<const char*, void (*)(benchmark::State&)>>{
             {"Export", Export},
             {"Import", Import},
             {"ExportBare", [](benchmark::State& state) { BareRequests(state, false); }},
             {"ImportBare", [](benchmark::State& state) { BareRequests(state, true); }}})
    {
        auto* bench = benchmark::RegisterBenchmark(name, function);
        for (const std::size_t apps : kSizes)
            bench->Arg(static_cast<std::int64_t>(apps));
        bench->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5)->UseRealTime();
    }
    CBackupReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
