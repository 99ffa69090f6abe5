// Test helper: the real tabletdriverd as a child process on a private port directory.
#include "tests/support/CTabletDriverProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, int out, int err)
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
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            text.append(buffer, static_cast<std::size_t>(got));
    return text;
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
    if (mLogFd >= 0)
        ::close(mLogFd);
}

bool CTabletDriverProcess::Start(const std::string& portDir, const std::string& prefs,
                                 const std::vector<std::string>& extra, const std::string& program)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return false;
    std::vector<std::string> args = {"--port-dir", portDir, "--prefs", prefs};
    args.insert(args.end(), extra.begin(), extra.end());
    mLog.clear();
    mPid = Spawn(program, args, -1, pipe[1]);
    ::close(pipe[1]);
    mLogFd = pipe[0];
    // The start line is written once the port is bound; a blocking read waits for it.
    while (mLog.find("started:") == std::string::npos)
    {
        char buffer[1024];
        const ssize_t got = ::read(mLogFd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            int status = 0;
            ::waitpid(mPid, &status, 0);
            mPid = -1;
            return false;
        }
        mLog.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

void CTabletDriverProcess::ReadLog(bool untilEnd)
{
    if (mLogFd < 0)
        return;
    if (untilEnd)
    {
        mLog += ReadAll(mLogFd);
        ::close(mLogFd);
        mLogFd = -1;
        return;
    }
    const int flags = ::fcntl(mLogFd, F_GETFL);
    ::fcntl(mLogFd, F_SETFL, flags | O_NONBLOCK);
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(mLogFd, buffer, sizeof buffer)) > 0)
        mLog.append(buffer, static_cast<std::size_t>(got));
    ::fcntl(mLogFd, F_SETFL, flags);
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
    int status = 0;
    ::waitpid(mPid, &status, 0);
    mPid = -1;
    ReadLog(true);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void CTabletDriverProcess::Kill()
{
    if (mPid <= 0)
        return;
    ::kill(mPid, SIGKILL);
    int status = 0;
    ::waitpid(mPid, &status, 0);
    mPid = -1;
    ReadLog(true);
}

int RunProgram(const std::string& program, const std::vector<std::string>& args, std::string& out,
               std::string* err)
{
    int outPipe[2], errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = Spawn(program, args, outPipe[1], errPipe[1]);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // Both pipes are small enough for one of them not to fill while the other is read.
    out = ReadAll(outPipe[0]);
    const std::string errors = ReadAll(errPipe[0]);
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    if (err != nullptr)
        *err = errors;
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
