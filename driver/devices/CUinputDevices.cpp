// The driver's virtual pen, mouse and keyboard as the kernel's uinput devices.
#include "driver/devices/CUinputDevices.h"

#include "driver/devices/UDeviceAccess.h"

#include <algorithm>
#include <cerrno>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <system_error>

namespace
{
// The node named in the advice when creating a device fails because /dev/uinput cannot be opened;
// libevdev opens it itself.
constexpr const char* kUinputNode = "/dev/uinput";
// Indexed by EVirtualDevice's value, so the order must stay pen, mouse, keyboard, as in the enum.
constexpr const char* kDeviceNames[kVirtualDeviceCount] = {"pen", "mouse", "keyboard"};

struct SFree
{
    void operator()(libevdev* device) const { libevdev_free(device); }
};

/// A libevdev device with everything the description says, for uinput to copy.
std::unique_ptr<libevdev, SFree> Described(const SInputDevice& description)
{
    // Null when libevdev cannot allocate, which Open reports as a description failure.
    std::unique_ptr<libevdev, SFree> device(libevdev_new());
    if (!device)
        return nullptr;
    libevdev* out = device.get();
    libevdev_set_name(out, description.name.c_str());
    libevdev_set_id_bustype(out, description.bus);
    libevdev_set_id_vendor(out, description.vendor);
    libevdev_set_id_product(out, description.product);
    libevdev_set_id_version(out, description.version);
    // Copies only the property bits that are set.
    for (unsigned property = 0; property < INPUT_PROP_CNT; ++property)
        if (description.HasProperty(property))
            libevdev_enable_property(out, property);
    // EV_SYN is always enabled, since every frame ends with SYN_REPORT; of the other event types
    // only these five are copied, even if the description sets others.
    libevdev_enable_event_type(out, EV_SYN);
    for (unsigned type : {EV_KEY, EV_REL, EV_ABS, EV_MSC, EV_REP})
        if (description.types.test(type))
            libevdev_enable_event_type(out, type);
    for (unsigned code = 0; code < KEY_CNT; ++code)
        if (description.HasKey(code))
            libevdev_enable_event_code(out, EV_KEY, code, nullptr);
    for (unsigned code = 0; code < REL_CNT; ++code)
        if (description.HasRelative(code))
            libevdev_enable_event_code(out, EV_REL, code, nullptr);
    for (unsigned code = 0; code < MSC_CNT; ++code)
        if (description.misc.test(code))
            libevdev_enable_event_code(out, EV_MSC, code, nullptr);
    for (unsigned code = 0; code < ABS_CNT; ++code)
    {
        if (!description.HasAbsolute(code))
            continue;
        const SAxisRange& range = description.Axis(code);
        input_absinfo info{};
        // The starting value is 0 moved into the axis range. The upper bound is raised to the
        // minimum so that an inverted range still gives clamp a valid order. Range -100..100 gives
        // 0, 10..50 gives 10, and -50..-10 gives -10.
        info.value = std::clamp(0, range.minimum, std::max(range.minimum, range.maximum));
        info.minimum = range.minimum;
        info.maximum = range.maximum;
        info.fuzz = range.fuzz;
        info.flat = range.flat;
        info.resolution = range.resolution;
        libevdev_enable_event_code(out, EV_ABS, code, &info);
    }
    return device;
}
} // namespace

void CUinputDevices::SDestroy::operator()(libevdev_uinput* device) const
{
    libevdev_uinput_destroy(device);
}

CUinputDevices::~CUinputDevices() = default;

bool CUinputDevices::Open(const SInputDevice (&devices)[kVirtualDeviceCount], std::string& error)
{
    // Any devices from an earlier Open are destroyed first, so a failed Open leaves none.
    for (TDevice& device : mDevices)
        device.reset();
    // New devices are held here until all three succeed; on an early return they are destroyed
    // with this array.
    TDevice made[kVirtualDeviceCount];
    for (int index = 0; index < kVirtualDeviceCount; ++index)
    {
        const auto description = Described(devices[index]);
        if (!description)
        {
            error = "cannot describe the virtual " + std::string(kDeviceNames[index]);
            return false;
        }
        libevdev_uinput* device = nullptr;
        // With the managed mode, libevdev opens /dev/uinput for each device and closes it when the
        // device is destroyed. The result is a negative errno.
        const int result = libevdev_uinput_create_from_device(
            description.get(), LIBEVDEV_UINPUT_OPEN_MANAGED, &device);
        // These errors are passed on negated, as a positive errno, so that UDeviceAccess can add
        // its hints for a missing node or refused access.
        if (result == -ENOENT || result == -EACCES || result == -EPERM)
        {
            // Opening /dev/uinput fails alike for every device: the first says it all.
            error = UDeviceAccess::Advice(kUinputNode, -result);
            return false;
        }
        if (result < 0)
        {
            error = "cannot make the virtual " + std::string(kDeviceNames[index]) + ": " +
                    std::system_category().message(-result);
            return false;
        }
        made[index].reset(device);
    }
    // Only now do the made devices replace the empty slots.
    std::move(std::begin(made), std::end(made), std::begin(mDevices));
    return true;
}

void CUinputDevices::Emit(EVirtualDevice device, const SInputEvent& event)
{
    // The enum's value is the index into mDevices.
    const TDevice& target = mDevices[static_cast<int>(device)];
    // A slot that is empty (before Open, or after a failed one) drops the event. No SYN_REPORT is
    // added here.
    if (target)
        libevdev_uinput_write_event(target.get(), event.type, event.code, event.value);
}

std::string CUinputDevices::Node(EVirtualDevice device) const
{
    const TDevice& target = mDevices[static_cast<int>(device)];
    // libevdev may give no node, so both that case and an empty slot return an empty string.
    const char* node = target ? libevdev_uinput_get_devnode(target.get()) : nullptr;
    return node ? node : "";
}

std::string CUinputDevices::SysPath(EVirtualDevice device) const
{
    const TDevice& target = mDevices[static_cast<int>(device)];
    const char* path = target ? libevdev_uinput_get_syspath(target.get()) : nullptr;
    return path ? path : "";
}
