// Test helper: the real tabletdriverd as a child process on a private port directory.
#pragma once

#include "platform/io/StFileDescriptor.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

/// Starts tabletdriverd with the given arguments and waits until it serves (it logs its start
/// line once the port is bound). Stop ends it with SIGTERM (it saves on the way out), Kill with
/// SIGKILL. Everything it logged can be read afterwards.
class CTabletDriverProcess
{
public:
    CTabletDriverProcess() = default;
    ~CTabletDriverProcess();
    CTabletDriverProcess(const CTabletDriverProcess&) = delete;
    CTabletDriverProcess& operator=(const CTabletDriverProcess&) = delete;

    /// Makes the next Start run the driver as another user and group (the test runs as root).
    void RunAs(uid_t user, gid_t group) { mRunAs = std::make_pair(user, group); }
    /// Gives the next Start this X display (a test's own Xvfb); without one it has none.
    void UseDisplay(const std::string& display) { mDisplay = display; }

    /// False if it did not start; Log then says why.
    bool Start(const std::string& portDir, const std::string& prefs,
               const std::vector<std::string>& extra = {},
               const std::string& program = DriverPath());
    /// SIGTERM and wait; returns the exit status.
    int Stop();
    void Kill();
    bool Running() const { return mPid > 0; }
    /// The driver's process id while it runs (for setting its resource limits).
    pid_t Pid() const { return mPid; }
    /// What the driver wrote to standard error so far (all of it once stopped).
    const std::string& Log();

    static std::string DriverPath();
    static std::string CtlPath();

private:
    void ReadLog(bool untilEnd);

    pid_t mPid = -1;
    StFileDescriptor mLogPipe;
    std::optional<std::pair<uid_t, gid_t>> mRunAs;
    std::string mDisplay;
    std::string mLog;
};

/// Runs program with arguments; hands out its standard output (and standard error, if err is
/// given) and its exit status, or -1 if it could not be run or did not exit.
int RunProgram(const std::string& program, const std::vector<std::string>& args, std::string& out,
               std::string* err = nullptr);

/// RunProgram for tabletctl.
inline int RunTabletctl(const std::vector<std::string>& args, std::string& out,
                        std::string* err = nullptr)
{
    return RunProgram(CTabletDriverProcess::CtlPath(), args, out, err);
}

