// Shared pieces of the benchmark programs: one CPU for client and servers, interleaved
// repetitions, and the ratio of a measured case to its baseline with the spread beside it.
#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <string>
#include <vector>

/// Pins this process to the CPU it runs on, so that the servers it starts afterwards (which
/// inherit the mask) share that CPU with it. A request and its reply then hand over on one CPU:
/// a wake-up across CPUs costs tens of microseconds here and would dwarf what is measured.
/// Returns the CPU, or -1 when the process could not be pinned.
inline int PinToOneCpu()
{
    const int cpu = ::sched_getcpu();
    if (cpu < 0)
        return -1;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    return ::sched_setaffinity(0, sizeof one, &one) == 0 ? cpu : -1;
}

/// Initialises Google Benchmark with the repetitions of all cases interleaved: the machine is
/// shared, and interleaving lets load changes fall on a case and its baseline alike. Unless the
/// command line says --no_pin, pins the program (and the servers it starts after this) to one
/// CPU; call it before starting them.
inline void InitializeInterleaved(int& argc, char**& argv, std::vector<char*>& storage)
{
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    storage.assign(argv, argv + argc);
    const auto noPin =
        std::find_if(storage.begin() + 1, storage.end(),
                     [](const char* argument) { return std::strcmp(argument, "--no_pin") == 0; });
    const bool pin = noPin == storage.end();
    if (!pin)
        storage.erase(noPin);
    storage.insert(storage.begin() + 1, interleave);
    argc = static_cast<int>(storage.size());
    storage.push_back(nullptr);
    argv = storage.data();
    benchmark::Initialize(&argc, argv);
    if (!pin)
        std::printf("client and servers not pinned (--no_pin)\n");
    else if (const int cpu = PinToOneCpu(); cpu >= 0)
        std::printf("client and servers pinned to CPU %d (--no_pin turns this off)\n", cpu);
    else
        std::printf("client and servers not pinned: the CPU could not be chosen\n");
}

/// Prints, after the run, the ratio of the medians of a measured case to its baseline, in wall
/// time and in this process's CPU time, and beside it the spread of each case's repetitions.
/// Only the aggregates are shown; the cases must report their repetitions, not only aggregates.
class CRatioReporter : public benchmark::ConsoleReporter
{
public:
    CRatioReporter(std::string measured, std::string baseline, std::string label, double aim)
        : mMeasuredName(std::move(measured)), mBaselineName(std::move(baseline)),
          mLabel(std::move(label)), mAim(aim)
    {
    }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> aggregates;
        for (const Run& run : runs)
        {
            STimes* times = CaseOf(run.run_name.function_name);
            if (run.run_type == Run::RT_Aggregate)
            {
                aggregates.push_back(run);
                if (times != nullptr && run.aggregate_name == "median")
                    times->median = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            }
            else if (times != nullptr)
            {
                times->wall.push_back(run.GetAdjustedRealTime());
                times->cpu.push_back(run.GetAdjustedCPUTime());
            }
        }
        if (!aggregates.empty())
            ConsoleReporter::ReportRuns(aggregates);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const SPair measured = mMeasured.Median();
        const SPair baseline = mBaseline.Median();
        if (measured.wall <= 0 || baseline.wall <= 0 || baseline.cpu <= 0)
            return;
        std::printf("%s (median): %.3f wall time, %.3f CPU time of this process (aim: at most "
                    "%.1f)\n",
                    mLabel.c_str(), measured.wall / baseline.wall, measured.cpu / baseline.cpu,
                    mAim);
        // A case that reports only its aggregates has no repetitions to show the spread of.
        if (mMeasured.wall.empty() || mBaseline.wall.empty())
            return;
        std::printf("  spread of the repetitions in wall time (middle half, lowest to highest): "
                    "measured %s, baseline %s\n",
                    Spread(mMeasured.wall).c_str(), Spread(mBaseline.wall).c_str());
    }

private:
    struct SPair
    {
        double wall = 0;
        double cpu = 0;
    };
    struct STimes
    {
        std::vector<double> wall;
        std::vector<double> cpu;
        /// Google Benchmark's own median, for a case that reports only its aggregates.
        SPair median;

        SPair Median() const
        {
            return wall.empty() ? median : SPair{MedianOf(wall), MedianOf(cpu)};
        }
    };

    STimes* CaseOf(const std::string& name)
    {
        if (name == mMeasuredName)
            return &mMeasured;
        if (name == mBaselineName)
            return &mBaseline;
        return nullptr;
    }

    /// The value below which a share of the sorted values lies, between neighbours.
    static double Quantile(const std::vector<double>& sorted, double share)
    {
        const double position = share * static_cast<double>(sorted.size() - 1);
        const auto below = static_cast<std::size_t>(position);
        const std::size_t above = std::min(below + 1, sorted.size() - 1);
        return sorted[below] + (sorted[above] - sorted[below]) * (position - below);
    }
    static double MedianOf(std::vector<double> values)
    {
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        return Quantile(values, 0.5);
    }
    /// The middle half and the whole range of the repetitions, each in percent of the median.
    static std::string Spread(std::vector<double> values)
    {
        if (values.empty())
            return "none";
        std::sort(values.begin(), values.end());
        const double median = Quantile(values, 0.5);
        const auto percent = [median](double value) { return 100.0 * (value / median - 1.0); };
        char text[128];
        std::snprintf(text, sizeof text, "%+.1f%% to %+.1f%% (%+.1f%% to %+.1f%%) of %zu",
                      percent(Quantile(values, 0.25)), percent(Quantile(values, 0.75)),
                      percent(values.front()), percent(values.back()), values.size());
        return text;
    }

    std::string mMeasuredName;
    std::string mBaselineName;
    std::string mLabel;
    double mAim;
    STimes mMeasured;
    STimes mBaseline;
};
