// What the driver knows of the window in front: enough to tell its application.
#pragma once

#include <string>

/// The application behind a window: its class hint (instance and class names, as
/// "krita", "krita" or "gimp", "Gimp") and, where the window tells its process, that process's
/// program (the path of its executable) and command name. All empty when no window is in front
/// or the platform tells none.
struct SWindowIdentity
{
    std::string instance;
    std::string windowClass;
    std::string program;
    std::string command;

    bool operator==(const SWindowIdentity&) const = default;
    bool Empty() const { return instance.empty() && windowClass.empty() && program.empty() && command.empty(); }
};
