// Shared pieces of the benchmark programs: interleaved repetitions, and the ratio of a measured
// case to its baseline.
#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

/// Initialises Google Benchmark with the repetitions of all cases interleaved: the machine is
/// shared, and interleaving lets load changes fall on a case and its baseline alike.
inline void InitializeInterleaved(int& argc, char**& argv, std::vector<char*>& storage)
{
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    storage.assign(argv, argv + argc);
    storage.insert(storage.begin() + 1, interleave);
    argc = static_cast<int>(storage.size());
    storage.push_back(nullptr);
    argv = storage.data();
    benchmark::Initialize(&argc, argv);
}

/// Prints, after the run, the ratio of the medians of a measured case to its baseline, in wall
/// time and in this process's CPU time.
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
        for (const Run& run : runs)
        {
            if (run.aggregate_name != "median")
                continue;
            const std::string& name = run.run_name.function_name;
            if (name == mMeasuredName)
                mMeasured = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            else if (name == mBaselineName)
                mBaseline = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (mMeasured.wall > 0 && mBaseline.wall > 0 && mBaseline.cpu > 0)
            std::printf("%s (median): %.3f wall time, %.3f CPU time of this process (aim: at most "
                        "%.1f)\n",
                        mLabel.c_str(), mMeasured.wall / mBaseline.wall,
                        mMeasured.cpu / mBaseline.cpu, mAim);
    }

private:
    struct STimes
    {
        double wall = 0;
        double cpu = 0;
    };
    std::string mMeasuredName;
    std::string mBaselineName;
    std::string mLabel;
    double mAim;
    STimes mMeasured;
    STimes mBaseline;
};
