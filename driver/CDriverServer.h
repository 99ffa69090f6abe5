// The driver process: its settings, its preferences file and its message port.
#pragma once

#include "driver/CPreferencesFile.h"
#include "driver/CRequestHandler.h"
#include "driver/CSettingsStore.h"
#include "link/DriverProtocol.h"
#include "platform/io/StFileDescriptor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class CActiveWindow;
class CDesktopScreens;

class CMessagePortServer;
class CRealTablets;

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
    /// Recorded event devices to attach as one tablet in place of the profile's tablets.
    std::vector<std::string> deviceRecordings;
    /// Drive the kernel's tablets, found through udev, in place of the profile's tablets.
    bool kernelTablets = false;
    /// Write what reaches the virtual devices as recordings in this folder instead of making
    /// uinput devices.
    std::string virtualRecordDirectory;
};

/// The driver: owns the settings store, loads and saves the preferences file, and serves the
/// driver port with the request handler until it is stopped. A save request is written by a
/// child process that holds a copy-on-write image of the settings, so that a large tree never
/// holds up the other clients; its reply goes out when the child is done.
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
    /// Writes the preferences file if anything changed since the last write. 0 when it is
    /// written (or nothing changed), else the errno of the failed step, -1 when there is none.
    int Save();

    CSettingsStore& Store() { return mStore; }
    /// The tablets driven from event devices or recordings; none when the profile's simulated
    /// tablets are served.
    CRealTablets* Tablets() { return mpTablets.get(); }

private:
    CDriverServer(SDeviceProfile profile, std::string prefsPath,
                  std::function<void(const std::string&)> log);
    void LoadPreferences();
    /// Makes the virtual devices and attaches the recorded or the kernel's tablets; false with
    /// a reason when the recordings cannot be attached.
    bool StartTablets(const SDriverOptions& options, std::string& error);
    /// Follows the desktop's screens for the tablets' mapping: RandR where an X display
    /// answers, else the screens the settings pane reports, else one screen the size of the
    /// virtual pen.
    void StartScreens();
    /// Lets the tablets show their pop-up menus and perform the entries chosen in them.
    void StartPopupMenus();
    /// fd: the connection's, watched until the display goes away.
    void OnScreensChanged(int fd);
    /// Follows the window in front where an X display answers, so that the tablets use the
    /// settings of its application; elsewhere those for all applications apply.
    void StartActiveWindow();
    /// Moves a file that cannot be used aside, so that saving can start afresh.
    void SetAsideBrokenFile(const std::string& problem);
    /// The store's save handler: answers at once when there is nothing to write, else marks
    /// the request for a held reply and a save in the background.
    int RequestSave();
    /// The port's handler: the request handler, then the held reply of a save request.
    void HandleRequest(const SPortRequest& request, std::vector<std::uint8_t>& reply);
    /// Starts a child that writes what the store holds now; false if it could not be started.
    bool StartBackgroundSave();
    /// Collects the child's result, answers the requests that waited for it, and starts the
    /// next save if requests came in meanwhile. Blocks until the child is done.
    void FinishBackgroundSave();
    /// A save request whose reply is held: its ticket and the reply it gets if the save works.
    struct SHeldSave
    {
        std::uint64_t ticket = 0;
        std::vector<std::uint8_t> reply;
    };
    void AnswerSaves(std::vector<SHeldSave> held, int errorNumber);

    CSettingsStore mStore;
    CPreferencesFile mPrefs;
    CRequestHandler mHandler;
    std::unique_ptr<CMessagePortServer> mpPort;
    std::unique_ptr<CRealTablets> mpTablets;
    std::unique_ptr<CDesktopScreens> mpScreens;
    std::unique_ptr<CActiveWindow> mpActiveWindow;
    std::function<void(const std::string&)> mLog;
    std::uint64_t mSavedChanges = 0;
    bool mSavedOnce = false;
    bool mMaySave = true;

    /// The save being written by a child, and the save requests waiting for the next one.
    struct SBackgroundSave
    {
        pid_t child = -1;
        StFileDescriptor result;     ///< the child writes its errno here and exits
        std::uint64_t changes = 0;   ///< the change count the child's image holds
        std::vector<SHeldSave> done; ///< the requests this save answers
    };
    SBackgroundSave mSaving;
    std::vector<SHeldSave> mSaveWaiting; ///< requests for the next save
    bool mHoldThisReply = false;
};
