// The driver's own effects of button functions: programs started and the settings opened.
#pragma once

#include "driver/devices/IToolActions.h"

#include <functional>
#include <string>

/// Starts the program of an Open/Run button (CProgramLauncher) and the settings pane for the
/// Settings function, logging what could not be started.
class CToolActions : public IToolActions
{
public:
    explicit CToolActions(std::function<void(const std::string&)> log) : mLog(std::move(log)) {}

    void RunProgram(const std::string& path) override;
    void OpenSettings() override;

    /// The settings pane's program: penvia beside the driver's own program, else along $PATH;
    /// empty when there is none.
    static std::string SettingsProgram();

private:
    std::function<void(const std::string&)> mLog;
};
