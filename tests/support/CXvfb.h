// Test helper: an X server of a test's own (Xvfb), for code that talks to a real X display.
#pragma once

#include <string>
#include <sys/types.h>

/// Whether a program is on the PATH.
bool OnPath(const std::string& program);

/// An Xvfb of its own for a test: it picks a free display number and tells it on a pipe once
/// it accepts connections (-displayfd), so that nothing waits by sleeping.
class CXvfb
{
public:
    CXvfb(int width, int height);
    ~CXvfb() { Stop(); }
    CXvfb(const CXvfb&) = delete;
    CXvfb& operator=(const CXvfb&) = delete;

    /// ":N", or empty when the server did not start.
    const std::string& Display() const { return mDisplay; }
    void Stop();

private:
    static std::string ReadDisplayNumber(int fd);

    pid_t mPid = -1;
    std::string mDisplay;
};
