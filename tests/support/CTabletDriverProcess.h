// Test helper: the real tabletdriverd as a child process on a private port directory.
#pragma once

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

    /// False if it did not start; Log then says why.
    bool Start(const std::string& portDir, const std::string& prefs,
               const std::vector<std::string>& extra = {});
    /// SIGTERM and wait; returns the exit status.
    int Stop();
    void Kill();
    bool Running() const { return mPid > 0; }
    /// What the driver wrote to standard error so far (all of it once stopped).
    const std::string& Log();

    static std::string DriverPath();
    static std::string CtlPath();

private:
    void ReadLog(bool untilEnd);

    pid_t mPid = -1;
    int mLogFd = -1;
    std::string mLog;
};

/// A fresh temporary folder, removed with its contents at the end.
class CTempFolder
{
public:
    CTempFolder();
    ~CTempFolder();
    const std::string& Path() const { return mPath; }
    std::string File(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

/// Runs tabletctl with arguments; hands out its standard output and exit status.
int RunTabletctl(const std::vector<std::string>& args, std::string& out,
                 std::string* err = nullptr);
