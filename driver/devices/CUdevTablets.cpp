// Finding the kernel's pen tablets and following their plugging, through libudev.
#include "driver/devices/CUdevTablets.h"

#include <cerrno>
#include <cstring>
#include <libudev.h>
#include <system_error>
#include <unistd.h>

namespace
{
// Its presence is taken as udev running, and Create gives up without it.
constexpr const char* kUdevRuntime = "/run/udev";
constexpr const char* kEventNodePrefix = "/dev/input/event";

// libudev returns null for absent strings; here they read as empty.
std::string Text(const char* text)
{
    return text ? text : "";
}

// A udev property counts as set only when its value is exactly "1".
bool IsSet(udev_device* device, const char* property)
{
    const char* value = udev_device_get_property_value(device, property);
    return value && std::strcmp(value, "1") == 0;
}

// Deleters for unique_ptr that give back the reference each libudev object was created with.
struct SDeviceRelease
{
    void operator()(udev_device* device) const { udev_device_unref(device); }
};
struct SEnumerateRelease
{
    void operator()(udev_enumerate* enumerate) const { udev_enumerate_unref(enumerate); }
};
} // namespace

void CUdevTablets::SFree::operator()(udev* context) const
{
    udev_unref(context);
}

void CUdevTablets::SFree::operator()(udev_monitor* monitor) const
{
    udev_monitor_unref(monitor);
}

CUdevTablets::~CUdevTablets() = default;

std::unique_ptr<CUdevTablets> CUdevTablets::Create(std::string& error)
{
    if (::access(kUdevRuntime, F_OK) != 0)
    {
        error = std::string("udev does not run here (no ") + kUdevRuntime +
                "): tablets are neither found nor followed";
        return nullptr;
    }
    std::unique_ptr<CUdevTablets> tablets(new CUdevTablets);
    tablets->mUdev.reset(udev_new());
    if (!tablets->mUdev)
    {
        error = "cannot use udev: " + std::system_category().message(errno);
        return nullptr;
    }
    tablets->mMonitor.reset(udev_monitor_new_from_netlink(tablets->mUdev.get(), "udev"));
    if (!tablets->mMonitor)
    {
        error = "cannot listen to udev: " + std::system_category().message(errno);
        return nullptr;
    }
    // Only input devices pass the monitor's filter, and receiving starts only after the filter was
    // added. A negative result is a negated errno, hence -result in the message.
    int result =
        udev_monitor_filter_add_match_subsystem_devtype(tablets->mMonitor.get(), "input", nullptr);
    if (result >= 0)
        result = udev_monitor_enable_receiving(tablets->mMonitor.get());
    if (result < 0)
    {
        error = "cannot listen to udev: " + std::system_category().message(-result);
        return nullptr;
    }
    return tablets;
}

// Every input event device udev knows is examined; a failure while setting up the scan gives an
// empty list.
std::vector<STabletNotice> CUdevTablets::Enumerate()
{
    std::vector<STabletNotice> notices;
    std::unique_ptr<udev_enumerate, SEnumerateRelease> enumerate(udev_enumerate_new(mUdev.get()));
    if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), "input") < 0 ||
        udev_enumerate_add_match_sysname(enumerate.get(), "event*") < 0 ||
        udev_enumerate_scan_devices(enumerate.get()) < 0)
        return notices;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get()))
    {
        std::unique_ptr<udev_device, SDeviceRelease> device(
            udev_device_new_from_syspath(mUdev.get(), udev_list_entry_get_name(entry)));
        if (!device)
            continue;
        std::string node = TabletNode(device.get());
        if (node.empty())
            continue;
        std::string group = Group(device.get());
        // Remembered so that a later add or change event for the same node and group gives no
        // second notice.
        mAnnounced[node] = group;
        notices.push_back({true, std::move(node), std::move(group)});
    }
    return notices;
}

int CUdevTablets::MonitorFd() const
{
    return udev_monitor_get_fd(mMonitor.get());
}

std::vector<STabletNotice> CUdevTablets::ReadNotices()
{
    std::vector<STabletNotice> notices;
    // Drains the monitor: the loop ends when libudev hands back no device.
    while (std::unique_ptr<udev_device, SDeviceRelease> device{
        udev_monitor_receive_device(mMonitor.get())})
    {
        const std::string action = Text(udev_device_get_action(device.get()));
        const std::string node = Text(udev_device_get_devnode(device.get()));
        auto announced = mAnnounced.find(node);
        // A removed device is never treated as a tablet, whatever properties its event carries.
        const bool isTablet = action != "remove" && !TabletNode(device.get()).empty();
        if (isTablet && (action == "add" || action == "change"))
        {
            std::string group = Group(device.get());
            if (announced != mAnnounced.end() && announced->second == group)
                continue; // enumerated already, or a change that leaves it a tablet
            // A node announced under another group gets a removal for the old group first, then an
            // addition. For example, event5 known in group A and added in group B gives (false,
            // event5, A) then (true, event5, B).
            if (announced != mAnnounced.end())
                notices.push_back({false, node, announced->second}); // its removal was missed
            mAnnounced[node] = group;
            notices.push_back({true, node, std::move(group)});
        }
        else if (!isTablet && announced != mAnnounced.end() &&
                 (action == "remove" || action == "change"))
        {
            notices.push_back({false, node, announced->second});
            mAnnounced.erase(announced);
        }
    }
    return notices;
}

std::string CUdevTablets::TabletNode(udev_device* device)
{
    std::string node = Text(udev_device_get_devnode(device));
    // rfind at position 0 tests the prefix. The node must also be in the input subsystem and be
    // marked as a tablet or a tablet pad.
    if (node.rfind(kEventNodePrefix, 0) != 0 ||
        Text(udev_device_get_subsystem(device)) != "input" ||
        !(IsSet(device, "ID_INPUT_TABLET") || IsSet(device, "ID_INPUT_TABLET_PAD")))
        return {};
    return node;
}

std::string CUdevTablets::Group(udev_device* device)
{
    // Parents are gathered from nearest to farthest.
    std::vector<SDeviceLink> parents;
    // Parents belong to their child: no reference is taken or given back.
    for (udev_device* parent = udev_device_get_parent(device); parent;
         parent = udev_device_get_parent(parent))
        parents.push_back({Text(udev_device_get_subsystem(parent)),
                           Text(udev_device_get_devtype(parent)),
                           Text(udev_device_get_syspath(parent))});
    // With no usable parent, the device's own syspath is its group, so it stands alone.
    std::string group = GroupOf(parents);
    return group.empty() ? Text(udev_device_get_syspath(device)) : group;
}

std::string CUdevTablets::GroupOf(const std::vector<SDeviceLink>& parents)
{
    // Finds the nearest USB device link at or beyond the given position.
    const auto usbDevice = [&](std::size_t from) -> const SDeviceLink*
    {
        for (std::size_t index = from; index < parents.size(); ++index)
            if (parents[index].subsystem == "usb" && parents[index].devtype == "usb_device")
                return &parents[index];
        return nullptr;
    };
    for (std::size_t index = 0; index < parents.size(); ++index)
    {
        if (parents[index].subsystem != "hid")
            continue;
        // A hid parent that is the last link, or that sits on a misc device, names the group
        // itself.
        if (index + 1 == parents.size() || parents[index + 1].subsystem == "misc")
            return parents[index].syspath;
        // Pen and pad may sit on two interfaces of one USB device; a Bluetooth connection
        // hangs below a USB adapter that every device of the adapter shares.
        if (parents[index + 1].subsystem == "usb")
        {
            const SDeviceLink* device = usbDevice(index + 1);
            return device ? device->syspath : parents[index + 1].syspath;
        }
        // Any other parent directly above the hid link names the group.
        return parents[index + 1].syspath;
    }
    // Without a hid link, the group is the first USB device up the chain, else the second parent,
    // else the only one, else empty.
    if (const SDeviceLink* device = usbDevice(0))
        return device->syspath;
    if (parents.size() > 1)
        return parents[1].syspath;
    return parents.empty() ? std::string() : parents[0].syspath;
}
