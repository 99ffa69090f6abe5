// tabletdriverd: the tablet driver process that owns and serves every setting of the pane.
#include "driver/CDriverServer.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// The server is published here only while it exists, so the signal handler can stop it. main
// clears this pointer before the server is destroyed.
CDriverServer* volatile gServer = nullptr;
// Remembers a signal that came before gServer was set. main checks it after publishing the server,
// so a stop in that gap is not lost.
volatile std::sig_atomic_t gStopRequested = 0;

// Sets the flag first, then stops the server if there is one. Whichever order the signal and the
// publishing of gServer happen in, one of the two paths stops the server.
void OnSignal(int)
{
    gStopRequested = 1;
    if (gServer != nullptr)
        gServer->Stop();
}

// Flushes every line, so a process waiting on stderr for a line, such as the start line, sees it
// at once.
void Log(const std::string& line)
{
    std::fprintf(stderr, "tabletdriverd: %s\n", line.c_str());
    std::fflush(stderr);
}

/// "major.minor.bugfix", each 0 to 255, as a release version.
bool ParseVersion(const std::string& text, FileVersion& version)
{
    // %3u reads at most three digits per part. The trailing %c matches only when text is left
    // over, so only exactly three conversions count. "1.2.3" gives 3 and passes, and "1.2.3x"
    // gives 4 and fails. "1234.0.0" stops after 123 because '4' is not '.', giving 1. "300.0.0"
    // passes sscanf but fails the 255 limit.
    unsigned major = 0, minor = 0, bugFix = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%3u.%3u.%3u%c", &major, &minor, &bugFix, &end) != 3 ||
        major > 255 || minor > 255 || bugFix > 255)
        return false;
    // A version from the command line is always a release stage, with the last field 0.
    version = FileVersion{static_cast<std::uint8_t>(major), static_cast<std::uint8_t>(minor),
                          static_cast<std::uint8_t>(bugFix), FileVersion::kStageRelease, 0};
    return true;
}

constexpr const char* kUsage =
    "Usage: tabletdriverd [--port-dir DIR] [--profile FILE] [--prefs FILE] [OPTION]...\n"
    "       tabletdriverd --kernel-tablets | --device-recording FILE... [OPTION]...\n"
    "   or: tabletdriverd --help | --version\n";

/// What --help adds to the usage.
constexpr const char* kHelpMore =
    "\n"
    "The pen tablet driver process: owns every tablet setting, serves the settings pane and\n"
    "tabletctl on a local message port, keeps the settings in its preferences file, and\n"
    "either drives the pen tablets the kernel supports (--kernel-tablets) or recorded ones\n"
    "(--device-recording), or simulates the tablets and tools of a device profile.\n"
    "\n"
    "Options:\n"
    "  --port-dir DIR          serve the port in DIR (default: $MESSAGE_PORT_DIR, else\n"
    "                          $XDG_RUNTIME_DIR, else /tmp/message-ports-UID)\n"
    "  --profile FILE          the device profile to attach (JSON; default: the built-in\n"
    "                          tablet with a pen, a mouse, four buttons and a pop-up menu)\n"
    "  --prefs FILE            the preferences file (default:\n"
    "                          $XDG_CONFIG_HOME/tabletdriver/preferences.json)\n"
    "  --kernel-tablets        drive the kernel's pen tablets, found through udev and\n"
    "                          followed as they are plugged in and out, in place of the\n"
    "                          profile's tablets (its displays and applications stay)\n"
    "  --device-recording FILE attach the event device recorded in FILE (evemu-record's\n"
    "                          format); repeated, the devices are one tablet; in place of\n"
    "                          the profile's tablets; tabletctl play sends it events\n"
    "  --virtual-record DIR    write what reaches the virtual pen, mouse and keyboard to\n"
    "                          DIR/pen.evemu, mouse.evemu, keyboard.evemu instead of\n"
    "                          making uinput devices\n"
    "  --fallback-name         serve the port com.kolvo.DriverMessageServer instead of\n"
    "                          com.kolvo.VadIraduzDriverMessageServer\n"
    "  --driver-version M.m.b  report this driver version instead of the profile's\n"
    "  -h, --help              show this text\n"
    "  --version               show the version\n"
    "\n"
    "Signals:\n"
    "  SIGTERM, SIGINT, SIGHUP  save the preferences and stop\n"
    "\n"
    "Exit status:\n"
    "  0    stopped by a signal after saving\n"
    "  1    the port, the profile or the preferences could not be set up, or serving failed\n"
    "  2    the command line is wrong\n";

// Prints the problem, if one is given, and then the usage, both to stderr. It returns 2, the exit
// status for a wrong command line.
int Usage(const char* problem)
{
    if (problem != nullptr)
        std::fprintf(stderr, "tabletdriverd: %s\n", problem);
    std::fputs(kUsage, stderr);
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    SDriverOptions options;
    // Options are read left to right. A repeated option overwrites the earlier value, except
    // --device-recording, which adds each file.
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Consumes the next argument as the option's value by moving i past it. It returns false,
        // leaving out unchanged, when the option is the last argument.
        auto value = [&](std::string& out)
        {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        if (arg == "--port-dir")
        {
            if (!value(options.portDirectory))
                return Usage("--port-dir needs a folder");
        }
        else if (arg == "--profile")
        {
            if (!value(options.profilePath))
                return Usage("--profile needs a file");
        }
        else if (arg == "--prefs")
        {
            if (!value(options.prefsPath))
                return Usage("--prefs needs a file");
        }
        else if (arg == "--device-recording")
        {
            std::string path;
            if (!value(path))
                return Usage("--device-recording needs a recording");
            options.deviceRecordings.push_back(path);
        }
        else if (arg == "--virtual-record")
        {
            if (!value(options.virtualRecordDirectory))
                return Usage("--virtual-record needs a folder");
        }
        else if (arg == "--kernel-tablets")
            options.kernelTablets = true;
        else if (arg == "--fallback-name")
            options.fallbackName = true;
        else if (arg == "--driver-version")
        {
            std::string text;
            FileVersion version;
            if (!value(text) || !ParseVersion(text, version))
                return Usage("--driver-version needs a version major.minor.bugfix");
            options.driverVersion = version;
        }
        else if (arg == "--version")
        {
            // --version and --help end the program at once, so arguments after them are never
            // checked. The version shown is the built-in profile's, not one given with
            // --driver-version.
            const FileVersion v = CDeviceProfile::BuiltInDefault().driverVersion;
            std::printf("tabletdriverd %d.%d.%d\n", v.major, v.minor, v.bugFix);
            return 0;
        }
        else if (arg == "--help" || arg == "-h")
        {
            std::fputs(kUsage, stdout);
            std::fputs(kHelpMore, stdout);
            return 0;
        }
        else
            return Usage(("unknown argument " + arg).c_str());
    }

    // With SIGPIPE ignored, a write to a peer that has gone away fails with EPIPE instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    // Past a file-size limit a write fails with EFBIG, and the save with it, instead of the
    // signal ending the driver with every setting since the last save.
    std::signal(SIGXFSZ, SIG_IGN);
    // The handlers go in before the start line is logged: whoever waits for that line may
    // stop the driver at once, and the driver must then still end cleanly and save.
    struct sigaction action
    {
    };
    // sa_flags stays 0 from the value-initialization above, and the empty mask blocks no other
    // signals while the handler runs.
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    std::string error;
    // On failure, error holds the reason. It is logged and the exit status is 1.
    std::unique_ptr<CDriverServer> server = CDriverServer::Create(options, Log, error);
    if (!server)
    {
        Log("cannot start: " + error);
        return 1;
    }
    gServer = server.get();
    // Covers a signal that came after the handlers were installed but before gServer was set.
    if (gStopRequested != 0)
        server->Stop();
    // Run decides the exit status: 0 when serving ended normally after a stop, 1 when it failed.
    const bool served = server->Run();
    // Cleared before the server is destroyed at the end of main, so a late signal cannot call Stop
    // on a freed server.
    gServer = nullptr;
    return served ? 0 : 1;
}
