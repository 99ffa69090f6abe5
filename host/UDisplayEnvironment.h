// Whether a host program has a display to open its windows on.
#pragma once

#include <cstdlib>

/// The environment's word on a display, read before Qt starts (Qt ends the program when it
/// cannot open one).
class UDisplayEnvironment
{
public:
    /// An X or Wayland display, or a Qt platform named outright.
    static bool HasDisplay()
    {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            if (const char* value = std::getenv(name); value != nullptr && *value != '\0')
                return true;
        return false;
    }
};
