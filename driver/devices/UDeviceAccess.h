// The message the driver gives when it may not open a tablet's event device or /dev/uinput.
#pragma once

#include <string>

/// What to tell the user when a device file cannot be opened.
namespace UDeviceAccess
{
/// One line that names the file and the error and, where access was refused (EACCES, EPERM),
/// what to do: install the driver's udev rule, or join the group of its commented lines, and
/// log in again. The driver logs it once and goes on serving the pane without the device.
std::string Advice(const std::string& node, int errorNumber);
} // namespace UDeviceAccess
