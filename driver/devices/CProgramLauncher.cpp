// Starts the program a button's "Open/Run" function names, detached from the driver.
#include "driver/devices/CProgramLauncher.h"

#include "platform/desktop/CDesktopEntry.h"
#include "platform/io/StFileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/close_range.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace
{
/// The step at which the starting process failed, as it reports it through the pipe.
enum EStartStep : int
{
    kStepFork = 1,
    kStepStandardInput,
    kStepFolder,
    kStepExec,
};

/// What the starting process writes to the pipe when a step fails; nothing on success.
struct SStartFailure
{
    int step;
    int errorNumber;
};

/// Everything the processes between fork and exec need, made before the fork: after it only
/// calls that are safe in the child of a threaded process may be made.
struct SStartPlan
{
    const char* file;
    char* const* argv;
    const char* folder;
    int lastDescriptor; ///< for marking descriptors where close_range is missing
    int reportFd;
    bool stayChild; ///< the program stays the caller's child instead of being left behind
};

/// Descriptors marked one by one where close_range is missing, at most.
constexpr long kMostDescriptors = 1 << 20;

std::string Printable(const std::string& text)
{
    // The reason is one line of the driver's log whatever bytes the path holds.
    std::string out;
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        }
        else
            out.push_back(c);
    }
    return out;
}

std::string ErrorText(int errorNumber)
{
    return std::system_category().message(errorNumber);
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

bool CProgramLauncher::FindProgram(const std::string& name, std::string& file, int& errorNumber)
{
    if (name.find('/') != std::string::npos)
    {
        file = name;
        return true;
    }
    errorNumber = ENOENT;
    if (name.empty())
        return false;
    std::string search;
    if (const char* path = std::getenv("PATH"))
        search = path;
    else
    {
        search.resize(::confstr(_CS_PATH, nullptr, 0));
        ::confstr(_CS_PATH, search.data(), search.size());
        search.resize(search.find('\0'));
    }
    std::size_t start = 0;
    while (start <= search.size())
    {
        std::size_t end = search.find(':', start);
        if (end == std::string::npos)
            end = search.size();
        const std::string folder = search.substr(start, end - start);
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        struct stat status
        {
        };
        if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        {
            if (::access(candidate.c_str(), X_OK) == 0)
            {
                file = candidate;
                return true;
            }
            errorNumber = EACCES;
        }
        start = end + 1;
    }
    return false;
}

namespace
{

[[noreturn]] void Report(int reportFd, EStartStep step, int errorNumber)
{
    const SStartFailure failure{step, errorNumber};
    [[maybe_unused]] const ssize_t written = ::write(reportFd, &failure, sizeof failure);
    ::_exit(127);
}

/// The forked child: a new session, and in it the program, in a process that the child leaves
/// behind at once so that it belongs to the system, not to the driver. Never returns.
[[noreturn]] void StartDetached(const SStartPlan& plan)
{
    // The driver's handlers and ignored signals are no business of the program; signals stay
    // blocked (as the driver blocked them around the fork) until the handlers are gone.
    struct sigaction standard
    {
    };
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    ::setsid();
    if (!plan.stayChild)
    {
        const pid_t program = ::fork();
        if (program < 0)
            Report(plan.reportFd, kStepFork, errno);
        if (program > 0)
            ::_exit(0);
    }

    const int nullFd = ::open("/dev/null", O_RDONLY);
    if (nullFd < 0)
        Report(plan.reportFd, kStepStandardInput, errno);
    if (nullFd != STDIN_FILENO)
    {
        if (::dup2(nullFd, STDIN_FILENO) < 0)
            Report(plan.reportFd, kStepStandardInput, errno);
        ::close(nullFd);
    }
    // Every descriptor above standard error closes at exec, the report pipe with them, so that
    // the driver hears of a successful exec by the pipe's end.
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
        for (int fd = 3; fd <= plan.lastDescriptor; ++fd)
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    if (::chdir(plan.folder) != 0 && ::chdir("/") != 0)
        Report(plan.reportFd, kStepFolder, errno);
    ::execv(plan.file, plan.argv);
    Report(plan.reportFd, kStepExec, errno);
}

/// Moves a descriptor above standard error, where the child's standard input cannot replace
/// it (a driver started with its standard descriptors closed gets low numbers from pipe2).
bool AboveStandard(StFileDescriptor& fd)
{
    if (fd.Get() > STDERR_FILENO)
        return true;
    const int moved = ::fcntl(fd.Get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (moved < 0)
        return false;
    fd.Reset(moved);
    return true;
}
} // namespace

namespace
{
/// Starts file with arguments (path: what the caller named, for the messages); see Launch and
/// StartChild. pid receives the program's process when it stays a child.
bool Start(const std::string& path, const std::string& file, std::vector<std::string> arguments,
           bool stayChild, pid_t& pid, std::string& error);
} // namespace

bool CProgramLauncher::StartChild(const std::string& file,
                                  const std::vector<std::string>& arguments, pid_t& pid,
                                  std::string& error)
{
    std::vector<std::string> all{file};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return Start(file, file, std::move(all), true, pid, error);
}

bool CProgramLauncher::Launch(const std::string& path, std::string& error)
{
    const std::string what = "cannot run " + Printable(path);
    std::vector<std::string> arguments{path};
    std::string file = path;
    if (EndsWith(path, ".desktop"))
    {
        if (const std::optional<CDesktopEntry> entry = CDesktopEntry::Read(path))
        {
            if (entry->Arguments().empty())
            {
                error = what + ": the desktop entry has no command to run (Exec is missing or "
                               "its quoting is broken)";
                return false;
            }
            arguments = entry->Arguments();
            int errorNumber = 0;
            if (!FindProgram(arguments[0], file, errorNumber))
            {
                error = what + ": " + Printable(arguments[0]) + ": " + ErrorText(errorNumber);
                return false;
            }
        }
    }
    pid_t pid = -1;
    return Start(path, file, std::move(arguments), false, pid, error);
}

namespace
{
bool Start(const std::string& path, const std::string& file, std::vector<std::string> arguments,
           bool stayChild, pid_t& pid, std::string& error)
{
    const std::string what = "cannot run " + Printable(path);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const char* home = std::getenv("HOME");
    const std::string folder = home != nullptr && home[0] == '/' ? home : "/";
    const long openMax = ::sysconf(_SC_OPEN_MAX);
    const int lastDescriptor =
        static_cast<int>(std::min(openMax > 0 ? openMax : kMostDescriptors, kMostDescriptors)) - 1;

    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
    {
        error = what + ": cannot make a pipe: " + ErrorText(errno);
        return false;
    }
    StFileDescriptor readEnd(ends[0]);
    StFileDescriptor writeEnd(ends[1]);
    if (!AboveStandard(readEnd) || !AboveStandard(writeEnd))
    {
        error = what + ": cannot make a pipe: " + ErrorText(errno);
        return false;
    }

    const SStartPlan plan{file.c_str(), argv.data(), folder.c_str(), lastDescriptor,
                          writeEnd.Get(), stayChild};
    // No signal handler of the driver may run in the child before it has put them away.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t child = ::fork();
    if (child == 0)
        StartDetached(plan);
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    writeEnd.Reset();
    if (child < 0)
    {
        error = what + ": cannot start a process: " + ErrorText(forkError);
        return false;
    }
    // The child forks once more and leaves at once: reaping it now leaves no zombie behind. A
    // child that runs the program itself is reaped here only when the program did not start.
    int status = 0;
    if (!stayChild)
        RetryInterrupted([&] { return ::waitpid(child, &status, 0); });

    SStartFailure failure{};
    const ssize_t got = ReadFully(readEnd.Get(), &failure, sizeof failure);
    if (got == 0)
    {
        pid = child;
        return true;
    }
    if (stayChild)
        RetryInterrupted([&] { return ::waitpid(child, &status, 0); });
    if (got != static_cast<ssize_t>(sizeof failure))
    {
        error = what + ": the starting process ended early";
        return false;
    }
    switch (failure.step)
    {
    case kStepFork:
        error = what + ": cannot start a process: " + ErrorText(failure.errorNumber);
        break;
    case kStepStandardInput:
        error = what + ": cannot open /dev/null: " + ErrorText(failure.errorNumber);
        break;
    case kStepFolder:
        error = what + ": cannot change to the home folder or /: " + ErrorText(failure.errorNumber);
        break;
    default:
        error = what + (file == path ? std::string() : " (" + Printable(file) + ")") + ": " +
                ErrorText(failure.errorNumber);
        break;
    }
    return false;
}
} // namespace
