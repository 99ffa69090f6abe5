// The driver's own effects of button functions: programs started and the settings opened.
#include "driver/devices/CToolActions.h"

#include "driver/devices/CProgramLauncher.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace
{
constexpr const char* kSettingsProgram = "penvia";

bool Executable(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}
} // namespace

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

std::string CToolActions::SettingsProgram()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && Executable(self.parent_path() / kSettingsProgram))
        return (self.parent_path() / kSettingsProgram).string();
    // The build tree keeps penvia in host/ beside driver/.
    if (!error && Executable(self.parent_path().parent_path() / "host" / kSettingsProgram))
        return (self.parent_path().parent_path() / "host" / kSettingsProgram).string();
    std::string file;
    int errorNumber = 0;
    if (CProgramLauncher::FindProgram(kSettingsProgram, file, errorNumber))
        return file;
    return {};
}
