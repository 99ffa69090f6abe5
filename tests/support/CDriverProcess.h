// The real driver process, started for a test on a private port directory.
#pragma once

#include "tests/support/CTabletDriverProcess.h"
#include "tests/support/CTempFolder.h"

#include <string>
#include <vector>

/// Runs tabletdriverd as a child process serving portDirectory, with its preferences in a file
/// of a fresh temporary folder, and waits (by reading its start-up line, never by sleeping)
/// until it serves. Stops it on destruction. Also runs tabletctl against the same directory.
class CDriverProcess
{
public:
    /// driverPath: the tabletdriverd program; extra: further arguments, such as --profile.
    CDriverProcess(const std::string& driverPath, const std::string& portDirectory,
                   const std::vector<std::string>& extra = {});

    bool IsServing() const { return mServing; }
    /// What the driver wrote before it served or failed to.
    const std::string& StartLog() const { return mStartLog; }
    const std::string& PreferencesPath() const { return mPrefsPath; }
    CTabletDriverProcess& Process() { return mProcess; }

    /// Runs the tabletctl program at ctlPath with args against the driver's port directory.
    /// Returns its exit status; out receives its standard output with the final newline removed.
    int Control(const std::string& ctlPath, const std::vector<std::string>& args,
                std::string& out) const;

private:
    CTempFolder mPrefsFolder;
    std::string mPrefsPath;
    std::string mPortDirectory;
    CTabletDriverProcess mProcess;
    bool mServing = false;
    std::string mStartLog;
};
