// What a tool's button can do beyond sending input events.
#pragma once

#include <string>

/// The effects of button functions that are no input events: starting a program and opening the
/// settings. The frame-to-output step calls them and stays free of I/O itself.
class IToolActions
{
public:
    virtual ~IToolActions() = default;
    /// The Open/Run function: starts the program chosen for the button, detached.
    virtual void RunProgram(const std::string& path) = 0;
    /// The Settings function: opens the settings pane.
    virtual void OpenSettings() = 0;
};
