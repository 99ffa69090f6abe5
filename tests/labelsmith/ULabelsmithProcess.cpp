// Runs the Labelsmith program as a child process and collects what it reports.
#include "tests/labelsmith/ULabelsmithProcess.h"

#include "platform/io/StFileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// The lines come from std::getline, so a final newline adds no empty last line, but a blank line
// in the middle stays as an empty string. Sorting lets tests compare output whose line order can
// vary from run to run.
std::vector<std::string> SLabelsmithRun::SortedOutLines() const
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

namespace
{
// Runs only in the forked child and never returns: execv replaces the process, or _exit(127)
// follows. 126 marks a failed privilege drop or size limit, and Run checks both codes. dup2 gives
// the new descriptors 1 and 2 no close-on-exec flag, so they survive execv while the original pipe
// ends close.
[[noreturn]] void RunChild(int outPipe, int errPipe, char** argv, const SRunOptions& options)
{
    ::dup2(outPipe, 1);
    ::dup2(errPipe, 2);
    // Privileges are dropped only when running as root; otherwise the child keeps its user.
    // setgroups and setgid must come before setuid, because after setuid the process can no longer
    // change its groups.
    if (options.unprivileged && ::geteuid() == 0)
    {
        const gid_t id = ULabelsmithProcess::kUnprivilegedId;
        if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 ||
            ::setuid(ULabelsmithProcess::kUnprivilegedId) != 0)
            ::_exit(126);
    }
    // The core limit is zeroed so that a run killed by SIGXFSZ leaves no core file. With the
    // signal ignored, a write past the limit fails instead of killing the run.
    if (options.fileSizeLimit != RLIM_INFINITY)
    {
        const rlimit size{options.fileSizeLimit, options.fileSizeLimit};
        const rlimit core{0, 0};
        ::setrlimit(RLIMIT_CORE, &core);
        if (::setrlimit(RLIMIT_FSIZE, &size) != 0)
            ::_exit(126);
        ::signal(SIGXFSZ, options.ignoreFileSizeSignal ? SIG_IGN : SIG_DFL);
    }
    ::execv(argv[0], argv);
    ::_exit(127);
}
} // namespace

SLabelsmithRun ULabelsmithProcess::Run(const std::vector<std::string>& arguments,
                                       const SRunOptions& options)
{
    // The pointers in argv point into words, so words must not change until execv has run.
    std::vector<std::string> words{LABELSMITH_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    SLabelsmithRun run;
    StFileDescriptor outRead, outWrite, errRead, errWrite;
    int ends[2][2];
    // O_CLOEXEC keeps the original pipe ends out of the executed program, so its only writers are
    // descriptors 1 and 2.
    if (::pipe2(ends[0], O_CLOEXEC) != 0 || ::pipe2(ends[1], O_CLOEXEC) != 0)
    {
        ADD_FAILURE() << "pipe failed";
        return run;
    }
    outRead.Reset(ends[0][0]);
    outWrite.Reset(ends[0][1]);
    errRead.Reset(ends[1][0]);
    errWrite.Reset(ends[1][1]);
    pid_t child = ::fork();
    if (child == 0)
        RunChild(outWrite.Get(), errWrite.Get(), argv.data(), options);
    // The parent must close its write ends, or the read ends would never reach end of file while
    // the parent itself still holds a writer.
    outWrite.Reset();
    errWrite.Reset();
    if (child < 0)
    {
        ADD_FAILURE() << "fork failed";
        return run;
    }

    // Both streams are drained together, so that neither pipe can fill and stall the child.
    StFileDescriptor* readEnds[2] = {&outRead, &errRead};
    pollfd streams[2] = {{outRead.Get(), POLLIN, 0}, {errRead.Get(), POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0)
    {
        // A failed poll ends the draining early, and the child is still reaped below.
        if (RetryInterrupted([&] { return ::poll(streams, 2, -1); }) < 0)
            break;
        for (int i = 0; i < 2; ++i)
        {
            // A closed stream has fd -1, which poll also skips.
            if (streams[i].fd < 0 || streams[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t got =
                RetryInterrupted([&] { return ::read(streams[i].fd, buffer, sizeof buffer); });
            if (got > 0)
            {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            // A read of 0 (end of file, also after POLLHUP) or an error closes that stream for
            // good.
            readEnds[i]->Reset();
            streams[i].fd = -1;
            --open;
        }
    }

    int status = 0;
    // The child is reaped only after both pipes are drained, so its output is complete by then.
    RetryInterrupted([&] { return ::waitpid(child, &status, 0); });
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    EXPECT_NE(run.status, 126) << "the unprivileged set-up of the child failed";
    EXPECT_NE(run.status, 127) << "could not start " << LABELSMITH_PATH;
    return run;
}
