// The driver's own effects of button functions: programs started and the settings opened.
#pragma once

#include "driver/devices/IToolActions.h"

#include <functional>
#include <string>
#include <sys/types.h>

/// Starts the program of an Open/Run button (CProgramLauncher), the settings pane for the
/// Settings function and the pop-up menu program for the Pop-up Menu function, logging what
/// could not be started.
class CToolActions : public IToolActions
{
public:
    explicit CToolActions(std::function<void(const std::string&)> log) : mLog(std::move(log)) {}

    void RunProgram(const std::string& path) override;
    void OpenSettings() override;
    /// Starts penvia-popup for the tablet and application, with the driver's port; while the
    /// one started last still runs, another press starts none.
    void ShowPopupMenu(std::uint16_t tablet, std::uint32_t application) override;

    /// The port the pop-up menu program reads the menu from and asks to perform entries on:
    /// the driver's own (its folder and name).
    void SetDriverPort(const std::string& directory, const std::string& name)
    {
        mPortDirectory = directory;
        mPortName = name;
    }

    /// The settings pane's program: penvia beside the driver's own program, else in the build
    /// tree's host folder beside driver/, else along $PATH; empty when there is none.
    static std::string SettingsProgram();
    /// The pop-up menu program, penvia-popup, found the same way.
    static std::string PopupProgram();

private:
    /// A program of the project found as SettingsProgram says.
    static std::string ProjectProgram(const char* name);
    /// Whether the pop-up program started last still runs; reaps it once it has ended.
    bool PopupRunning();

    std::function<void(const std::string&)> mLog;
    std::string mPortDirectory;
    std::string mPortName;
    pid_t mPopupPid = -1;
};
