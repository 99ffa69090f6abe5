// The driver process: its settings, its preferences file and its message port.
#pragma once

#include "driver/CPreferencesFile.h"
#include "driver/CRequestHandler.h"
#include "driver/CSettingsStore.h"
#include "link/DriverProtocol.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CMessagePortServer;

/// How the driver is started.
struct SDriverOptions
{
    std::string portDirectory; ///< empty: the port directory of the environment
    std::string profilePath;   ///< empty: the built-in default profile
    std::string prefsPath;     ///< empty: the default preferences file
    bool fallbackName = false; ///< serve the fallback port name
    /// Report this version instead of the profile's, so that a pane's version check can be
    /// tried against any driver version.
    std::optional<FileVersion> driverVersion;
};

/// The driver: owns the settings store, loads and saves the preferences file, and serves the
/// driver port with the request handler until it is stopped.
class CDriverServer
{
public:
    static constexpr const char* kPrimaryPortName = kDriverPortName;
    static constexpr const char* kFallbackPortName = kDriverFallbackPortName;

    /// Loads the profile and the preferences and binds the port; none with a reason in error.
    static std::unique_ptr<CDriverServer> Create(const SDriverOptions& options,
                                                 std::function<void(const std::string&)> log,
                                                 std::string& error);
    ~CDriverServer();

    /// Serves until Stop; saves the preferences on the way out. False if serving failed.
    bool Run();
    /// Makes Run return; safe from a signal handler.
    void Stop();
    /// Writes the preferences file if anything changed since the last write.
    bool Save();

    CSettingsStore& Store() { return mStore; }

private:
    CDriverServer(SDeviceProfile profile, std::string prefsPath,
                  std::function<void(const std::string&)> log);
    void LoadPreferences();

    CSettingsStore mStore;
    CPreferencesFile mPrefs;
    CRequestHandler mHandler;
    std::unique_ptr<CMessagePortServer> mpPort;
    std::function<void(const std::string&)> mLog;
    std::uint64_t mSavedChanges = 0;
    bool mSavedOnce = false;
    bool mMaySave = true;
};
