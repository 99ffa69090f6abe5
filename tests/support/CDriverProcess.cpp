// Starting, querying and stopping the real driver process for tests.
#include "tests/support/CDriverProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
/// Runs program with args; its standard output goes to outFd (-1: inherited) and its standard
/// error to errFd (-1: inherited). Returns the child's id or -1.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, int outFd, int errFd)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    if (errFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

/// Reads from fd until a whole line has arrived or the writer is gone; the line is appended.
bool ReadLine(int fd, std::string& text)
{
    char c = 0;
    for (;;)
    {
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        text += c;
        if (c == '\n')
            return true;
    }
}
} // namespace

CDriverProcess::CDriverProcess(const std::string& driverPath, const std::string& portDirectory,
                               const std::vector<std::string>& extra)
    : mPortDirectory(portDirectory)
{
    std::error_code error;
    std::string pattern =
        (std::filesystem::temp_directory_path(error) / "penvia-prefs-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return;
    mPrefsFolder = pattern;
    mPrefsPath = mPrefsFolder + "/preferences.json";

    int log[2];
    if (::pipe2(log, O_CLOEXEC) != 0)
        return;
    std::vector<std::string> args = {"--port-dir", portDirectory, "--prefs", mPrefsPath};
    args.insert(args.end(), extra.begin(), extra.end());
    mPid = Spawn(driverPath, args, -1, log[1]);
    ::close(log[1]);
    mLogFd = log[0];
    if (mPid < 0)
        return;
    // The driver writes one line when it serves, or its reasons and exits.
    while (ReadLine(mLogFd, mStartLog))
        if (mStartLog.find("started") != std::string::npos)
        {
            mServing = true;
            break;
        }
}

CDriverProcess::~CDriverProcess()
{
    if (mPid > 0)
    {
        ::kill(mPid, SIGTERM);
        int status = 0;
        ::waitpid(mPid, &status, 0);
    }
    if (mLogFd >= 0)
        ::close(mLogFd);
    if (!mPrefsFolder.empty())
    {
        std::error_code error;
        std::filesystem::remove_all(mPrefsFolder, error);
    }
}

int CDriverProcess::Control(const std::string& ctlPath, const std::vector<std::string>& args,
                            std::string& out) const
{
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return -1;
    std::vector<std::string> all = {"--port-dir", mPortDirectory};
    all.insert(all.end(), args.begin(), args.end());
    const pid_t pid = Spawn(ctlPath, all, output[1], -1);
    ::close(output[1]);
    out.clear();
    while (ReadLine(output[0], out))
        ;
    ::close(output[0]);
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
