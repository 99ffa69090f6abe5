// The driver's own effects of button functions: programs started and the settings opened.
#include "driver/devices/CToolActions.h"

#include "driver/devices/CProgramLauncher.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <system_error>
#include <vector>

namespace
{
constexpr const char* kSettingsProgram = "penvia";
constexpr const char* kPopupProgram = "penvia-popup";

// The path must be a regular file that access() lets this process execute; the error_code overload
// makes a missing or unreadable path read as false rather than throw.
bool Executable(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}
} // namespace

// A failed launch is only logged, and the caller learns nothing of it.
void CToolActions::RunProgram(const std::string& path)
{
    std::string error;
    if (!CProgramLauncher::Launch(path, error))
        mLog(error);
}

void CToolActions::OpenSettings()
{
    const std::string program = SettingsProgram();
    if (program.empty())
    {
        mLog(std::string("cannot open the settings: no ") + kSettingsProgram +
             " beside the driver or along PATH");
        return;
    }
    RunProgram(program);
}

void CToolActions::ShowPopupMenu(std::uint16_t tablet, std::uint32_t application)
{
    // Only one pop-up at a time: a press while the last one still runs is logged and dropped, so
    // repeated presses do not start several menus.
    if (PopupRunning())
        return mLog("pop-up menu: the one shown last is still open; no other is shown");
    const std::string program = PopupProgram();
    if (program.empty())
    {
        mLog(std::string("cannot show the pop-up menu: no ") + kPopupProgram +
             " beside the driver or along PATH");
        return;
    }
    // Options come before the two positional numbers. For tablet 1 and application 42 with both
    // port parts set, the program gets --port-dir D --port N 1 42.
    std::vector<std::string> arguments;
    if (!mPortDirectory.empty())
        arguments.insert(arguments.end(), {"--port-dir", mPortDirectory});
    if (!mPortName.empty())
        arguments.insert(arguments.end(), {"--port", mPortName});
    arguments.insert(arguments.end(), {std::to_string(tablet), std::to_string(application)});
    std::string error;
    pid_t pid = -1;
    if (!CProgramLauncher::StartChild(program, arguments, pid, error))
        return mLog("cannot show the pop-up menu: " + error);
    // Kept so PopupRunning can poll this child and reap it.
    mPopupPid = pid;
}

bool CToolActions::PopupRunning()
{
    if (mPopupPid <= 0)
        return false;
    int status = 0;
    pid_t reaped = 0;
    // WNOHANG makes waitpid return 0 while the child still runs. A call cut short by a signal is
    // retried, so EINTR is not taken as the child having ended.
    do
        reaped = ::waitpid(mPopupPid, &status, WNOHANG);
    while (reaped < 0 && errno == EINTR);
    if (reaped == 0)
        return true;
    mPopupPid = -1; // ended and reaped now, or reaped elsewhere
    return false;
}

std::string CToolActions::SettingsProgram()
{
    return ProjectProgram(kSettingsProgram);
}

std::string CToolActions::PopupProgram()
{
    return ProjectProgram(kPopupProgram);
}

std::string CToolActions::ProjectProgram(const char* name)
{
    std::error_code error;
    // This is the driver's own path. If it cannot be read, both folder lookups are skipped and
    // only the PATH search remains.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && Executable(self.parent_path() / name))
        return (self.parent_path() / name).string();
    // The build tree keeps the host's programs in host/ beside driver/.
    if (!error && Executable(self.parent_path().parent_path() / "host" / name))
        return (self.parent_path().parent_path() / "host" / name).string();
    std::string file;
    int errorNumber = 0;
    if (CProgramLauncher::FindProgram(name, file, errorNumber))
        return file;
    // Empty when no copy is found anywhere; the callers log that.
    return {};
}
