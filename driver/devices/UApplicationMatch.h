// Which of the driver's applications a window belongs to.
#pragma once

#include "driver/devices/SWindowIdentity.h"

#include <cstdint>
#include <string>

struct SSettingsNode;

/// Finds the application of the driver's list (as the pane lists them: identifier, name, long
/// name) that a window belongs to. A long name is an application ID ("org.kde.krita"), a
/// desktop entry ("org.kde.krita.desktop") or a program's path; a name is what people call it
/// ("Krita"). A window names its application by its class hint, its program and its command.
/// Closest first: the long name equal to one of the window's names or to its program's path;
/// then the long name's last part ("krita" of "org.kde.krita") or the name equal to one of the
/// window's names, ignoring case. Among applications that match alike, the first listed wins.
class UApplicationMatch
{
public:
    /// The identifier of the application the window belongs to; 0 (all applications) when
    /// none of applications' entries matches.
    static std::uint32_t AppIdOf(const SSettingsNode& applications, const SWindowIdentity& window);
    /// How closely an application of this name and long name matches the window: 0 not at
    /// all, 1 by a loose name, 2 by its long name.
    static int Closeness(const std::string& name, const std::string& longName,
                         const SWindowIdentity& window);
};
