// Test helper: an X server of a test's own (Xvfb), for code that talks to a real X display.
#include "tests/support/CXvfb.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// Tries folder/program for each colon-separated PATH entry. The loop runs while from is at most
// the length, so the last entry is tried too. For example, "/a:/b" tries "/a/prog" then "/b/prog",
// and an empty or unset PATH tries "/prog" alone.
bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    std::size_t from = 0;
    while (from <= folders.size())
    {
        const std::size_t to = std::min(folders.find(':', from), folders.size());
        const std::string candidate = folders.substr(from, to - from) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
        from = to + 1;
    }
    return false;
}

CXvfb::CXvfb(int width, int height)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // The child inherits this write end, and Xvfb writes its display number and a newline to it
    // once it accepts connections.
    const std::string displayFd = std::to_string(fds[1]);
    mPid = ::fork();
    // If execlp fails, the child exits with 127. Its write end then closes and the parent reads
    // end of file, which leaves the display empty.
    if (mPid == 0)
    {
        ::close(fds[0]);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDERR_FILENO);
        ::dup2(quiet, STDOUT_FILENO);
        ::execlp("Xvfb", "Xvfb", "-displayfd", displayFd.c_str(), "-nolisten", "tcp", "-screen",
                 "0", screen.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // The parent closes its own write end first; otherwise a dead child would never produce end of
    // file and the read would wait out the whole deadline. If fork failed, mPid is -1, so the
    // display stays empty and Stop does nothing.
    if (mPid > 0)
        mDisplay = ReadDisplayNumber(fds[0]);
    ::close(fds[0]);
}

void CXvfb::Stop()
{
    // Because mPid is reset to -1, the destructor's call after an explicit Stop does nothing.
    if (mPid <= 0)
        return;
    ::kill(mPid, SIGTERM);
    int status = 0;
    ::waitpid(mPid, &status, 0);
    mPid = -1;
}

// Reads one byte per poll of at most a second, within a 20-second deadline. For example, the bytes
// "99\n" give ":99", while end of file or a read error gives an empty string.
std::string CXvfb::ReadDisplayNumber(int fd)
{
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline)
    {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 1000) <= 0)
            continue;
        char c = 0;
        const ssize_t got = ::read(fd, &c, 1);
        if (got <= 0)
            break;
        if (c == '\n')
            return ":" + number;
        number += c;
    }
    return std::string();
}
