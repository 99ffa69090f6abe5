// Runs the Labelsmith program as a child process and collects what it reports.
#pragma once

#include <string>
#include <sys/resource.h>
#include <vector>

/// What one run of Labelsmith reported.
struct SLabelsmithRun
{
    std::string out;
    std::string err;
    int status = -1; // the exit status, or -1 when a signal ended the run
    int signal = 0;  // the signal that ended the run, or 0

    /// The lines of out, sorted (the order of a folder's items is the file system's).
    std::vector<std::string> SortedOutLines() const;
};

/// How a run is set up.
struct SRunOptions
{
    /// Runs as an unprivileged user (nobody when the tests run as root), so that permissions
    /// take effect.
    bool unprivileged = false;
    /// A limit on the size of files the run may write, to make writes fail part-way.
    rlim_t fileSizeLimit = RLIM_INFINITY;
    /// Whether exceeding that limit fails the write (true) or kills the run (false).
    bool ignoreFileSizeSignal = false;
};

/// Starts the Labelsmith program built beside the tests and waits for it.
class ULabelsmithProcess
{
public:
    /// The user and group an unprivileged run takes when the tests run as root.
    static constexpr unsigned kUnprivilegedId = 65534;

    static SLabelsmithRun Run(const std::vector<std::string>& arguments,
                              const SRunOptions& options = {});
};
