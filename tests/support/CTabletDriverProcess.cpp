// Test helper: the real tabletdriverd as a child process on a private port directory.
#include "tests/support/CTabletDriverProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
/// The two ends of a pipe, closed on exec in the child.
struct SPipe
{
    StFileDescriptor read;
    StFileDescriptor write;
    bool Open()
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return false;
        read.Reset(ends[0]);
        write.Reset(ends[1]);
        return true;
    }
};

/// Starts program with args, its standard output and error on out and err (if open), as the
/// given user and group if any.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, int out, int err,
            const std::optional<std::pair<uid_t, gid_t>>& runAs = std::nullopt,
            const std::string& display = std::string())
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        if (out >= 0)
            ::dup2(out, STDOUT_FILENO);
        if (err >= 0)
            ::dup2(err, STDERR_FILENO);
        // The driver under test maps onto the screens the test gives it, never onto those of
        // a desktop the tests happen to run on: an X display only where the test gives one.
        if (display.empty())
            ::unsetenv("DISPLAY");
        else
            ::setenv("DISPLAY", display.c_str(), 1);
        if (runAs && (::setgroups(0, nullptr) != 0 || ::setgid(runAs->second) != 0 ||
                      ::setuid(runAs->first) != 0))
            ::_exit(126);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = ReadFully(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

int Wait(pid_t pid)
{
    int status = 0;
    if (RetryInterrupted([&] { return ::waitpid(pid, &status, 0); }) != pid)
        return -1;
    return status;
}
} // namespace

std::string CTabletDriverProcess::DriverPath()
{
    return TABLETDRIVERD_PATH;
}
std::string CTabletDriverProcess::CtlPath()
{
    return TABLETCTL_PATH;
}

CTabletDriverProcess::~CTabletDriverProcess()
{
    if (mPid > 0)
        Kill();
}

bool CTabletDriverProcess::Start(const std::string& portDir, const std::string& prefs,
                                 const std::vector<std::string>& extra, const std::string& program)
{
    SPipe log;
    if (!log.Open())
        return false;
    std::vector<std::string> args = {"--port-dir", portDir, "--prefs", prefs};
    args.insert(args.end(), extra.begin(), extra.end());
    mLog.clear();
    mPid = Spawn(program, args, -1, log.write.Get(), mRunAs, mDisplay);
    log.write.Reset();
    mLogPipe = std::move(log.read);
    // The start line is written once the port is bound; a blocking read waits for it.
    while (mLog.find("started:") == std::string::npos)
    {
        char buffer[1024];
        const ssize_t got =
            RetryInterrupted([&] { return ::read(mLogPipe.Get(), buffer, sizeof buffer); });
        if (got <= 0)
        {
            Wait(mPid);
            mPid = -1;
            return false;
        }
        mLog.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

void CTabletDriverProcess::ReadLog(bool untilEnd)
{
    if (!mLogPipe)
        return;
    if (untilEnd)
    {
        mLog += ReadAll(mLogPipe.Get());
        mLogPipe.Reset();
        return;
    }
    const int flags = ::fcntl(mLogPipe.Get(), F_GETFL);
    ::fcntl(mLogPipe.Get(), F_SETFL, flags | O_NONBLOCK);
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(mLogPipe.Get(), buffer, sizeof buffer)) > 0)
        mLog.append(buffer, static_cast<std::size_t>(got));
    ::fcntl(mLogPipe.Get(), F_SETFL, flags);
}

const std::string& CTabletDriverProcess::Log()
{
    ReadLog(mPid <= 0);
    return mLog;
}

int CTabletDriverProcess::Stop()
{
    if (mPid <= 0)
        return -1;
    ::kill(mPid, SIGTERM);
    const int status = Wait(mPid);
    mPid = -1;
    ReadLog(true);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void CTabletDriverProcess::Kill()
{
    if (mPid <= 0)
        return;
    ::kill(mPid, SIGKILL);
    Wait(mPid);
    mPid = -1;
    ReadLog(true);
}

int RunProgram(const std::string& program, const std::vector<std::string>& args, std::string& out,
               std::string* err)
{
    SPipe outPipe, errPipe;
    if (!outPipe.Open() || !errPipe.Open())
        return -1;
    const pid_t pid = Spawn(program, args, outPipe.write.Get(), errPipe.write.Get());
    outPipe.write.Reset();
    errPipe.write.Reset();
    // Both pipes are small enough for one of them not to fill while the other is read.
    out = ReadAll(outPipe.read.Get());
    const std::string errors = ReadAll(errPipe.read.Get());
    if (err != nullptr)
        *err = errors;
    if (pid < 0)
        return -1;
    const int status = Wait(pid);
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
