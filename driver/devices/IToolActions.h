// What a tool's button can do beyond sending input events.
#pragma once

#include <cstdint>
#include <string>

/// The effects of button functions that are no input events: starting a program, opening the
/// settings and showing the pop-up menu. The frame-to-output step calls them and stays free of I/O itself.
class IToolActions
{
public:
    virtual ~IToolActions() = default;
    /// The Open/Run function: starts the program chosen for the button, detached.
    virtual void RunProgram(const std::string& path) = 0;
    /// The Settings function: opens the settings pane.
    virtual void OpenSettings() = 0;
    /// The Pop-up Menu function: shows the pop-up menu of a tablet for an application (0: the
    /// menu for all applications) at the pointer.
    virtual void ShowPopupMenu(std::uint16_t tablet, std::uint32_t application) = 0;
};
