// tabletdriverd: the tablet driver process that owns and serves every setting of the pane.
#include "driver/CDriverServer.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
CDriverServer* gServer = nullptr;

void OnSignal(int)
{
    if (gServer != nullptr)
        gServer->Stop();
}

void Log(const std::string& line)
{
    std::fprintf(stderr, "tabletdriverd: %s\n", line.c_str());
    std::fflush(stderr);
}

/// "major.minor.bugfix", each 0 to 255, as a release version.
bool ParseVersion(const std::string& text, FileVersion& version)
{
    unsigned major = 0, minor = 0, bugFix = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%3u.%3u.%3u%c", &major, &minor, &bugFix, &end) != 3 ||
        major > 255 || minor > 255 || bugFix > 255)
        return false;
    version = FileVersion{static_cast<std::uint8_t>(major), static_cast<std::uint8_t>(minor),
                          static_cast<std::uint8_t>(bugFix), FileVersion::kStageRelease, 0};
    return true;
}

int Usage(const char* problem)
{
    if (problem != nullptr)
        std::fprintf(stderr, "tabletdriverd: %s\n", problem);
    std::fprintf(stderr, "usage: tabletdriverd [--port-dir DIR] [--profile FILE] [--prefs FILE]\n"
                         "                     [--fallback-name] [--driver-version M.m.b] "
                         "[--version]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    SDriverOptions options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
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
            const FileVersion v = CDeviceProfile::BuiltInDefault().driverVersion;
            std::printf("tabletdriverd %d.%d.%d\n", v.major, v.minor, v.bugFix);
            return 0;
        }
        else if (arg == "--help" || arg == "-h")
            return Usage(nullptr), 0;
        else
            return Usage(("unknown argument " + arg).c_str());
    }

    std::signal(SIGPIPE, SIG_IGN);
    std::string error;
    std::unique_ptr<CDriverServer> server = CDriverServer::Create(options, Log, error);
    if (!server)
    {
        Log("cannot start: " + error);
        return 1;
    }
    gServer = server.get();
    struct sigaction action
    {
    };
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    const bool served = server->Run();
    gServer = nullptr;
    return served ? 0 : 1;
}
