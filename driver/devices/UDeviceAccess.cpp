// The message the driver gives when it may not open a tablet's event device or /dev/uinput.
#include "driver/devices/UDeviceAccess.h"

#include <cerrno>
#include <system_error>

namespace
{
// Compared exactly with the node given, so the module hint appears only for this path.
constexpr const char* kUinputNode = "/dev/uinput";
} // namespace

std::string UDeviceAccess::Advice(const std::string& node, int errorNumber)
{
    // errorNumber is a positive errno; the system category turns it into the system's message
    // text.
    std::string text = "cannot open " + node + ": " + std::system_category().message(errorNumber);
    // Refused access gets advice on the udev rule or on group membership.
    if (errorNumber == EACCES || errorNumber == EPERM)
    {
        text += ". Install the udev rule that comes with the driver (70-tabletdriver.rules in "
                "/etc/udev/rules.d, then run `udevadm control --reload` and `udevadm trigger`) "
                "and log in again at the seat; or give the group tabletdriver access with the "
                "rule's commented lines, add yourself with `usermod -aG tabletdriver $USER`, "
                "and log in again";
    }
    else if (errorNumber == ENOENT && node == kUinputNode)
    {
        text += " (the kernel's uinput module is not loaded: `modprobe uinput`)";
    }
    return text;
}
