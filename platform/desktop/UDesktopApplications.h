// The applications installed for the desktop: the entries of the XDG applications folders.
#pragma once

#include "platform/desktop/CDesktopEntry.h"

#include <filesystem>
#include <string>
#include <vector>

/// Finds the desktop's application entries as a menu would show them: the applications folders
/// of $XDG_DATA_HOME (default ~/.local/share) and of each folder of $XDG_DATA_DIRS (default
/// /usr/local/share:/usr/share), in that order, sub-folders included. An entry's ID is its path
/// below the folder with "/" written as "-"; the first folder that has an ID decides it, so a
/// user's own entry (or a Hidden one) replaces the system's.
class UDesktopApplications
{
public:
    /// The applications folders, most important first, from the environment.
    static std::vector<std::filesystem::path> Folders();

    /// The entries to offer, by name (ignoring case): applications that are not hidden, not
    /// NoDisplay, shown in the current desktop, with an Exec, and whose TryExec program exists.
    static std::vector<CDesktopEntry> Installed();
    /// The same over the given folders with the given message locale and current desktops.
    static std::vector<CDesktopEntry> Installed(const std::vector<std::filesystem::path>& folders,
                                                const std::string& locale,
                                                const std::string& currentDesktops);

    /// The user's message locale ($LC_ALL, $LC_MESSAGES, $LANG, the first one set).
    static std::string MessageLocale();

    /// Whether program names a program that can be run: an executable file at that path when it
    /// holds a "/", else one found along $PATH.
    static bool ProgramExists(const std::string& program);

    /// The name to show for a path: a desktop entry's Name, else the file's name.
    static std::string DisplayName(const std::filesystem::path& path);
};
