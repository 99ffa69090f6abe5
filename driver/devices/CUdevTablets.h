// Finding the kernel's pen tablets and following their plugging, through libudev.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

struct udev;
struct udev_device;
struct udev_monitor;

/// A tablet's event device that came or went.
struct STabletNotice
{
    bool added = true;
    /// The event node, /dev/input/eventN.
    std::string node;
    /// The same for every event node of one physical tablet (pen, pad, touch): the sysfs path
    /// of the device they share.
    std::string group;
};

/// One device on the way from an event device up to the root of sysfs.
struct SDeviceLink
{
    std::string subsystem;
    std::string devtype;
    std::string syspath;
};

/// The event devices that udev marks ID_INPUT_TABLET=1 or ID_INPUT_TABLET_PAD=1: those there
/// now, and those that come and go after.
class CUdevTablets
{
public:
    /// Connects to udev and starts listening before anything is enumerated, so that no device
    /// plugged in between is missed; none, with the reason in error, where udev cannot be used
    /// (no /run/udev: udev does not run here, and tablets are not marked).
    static std::unique_ptr<CUdevTablets> Create(std::string& error);
    ~CUdevTablets();
    CUdevTablets(const CUdevTablets&) = delete;
    CUdevTablets& operator=(const CUdevTablets&) = delete;

    /// The tablets' event devices there now (added = true).
    std::vector<STabletNotice> Enumerate();
    /// Readable when notices wait.
    int MonitorFd() const;
    /// The notices waiting now, after MonitorFd is readable; never blocks. A device already
    /// announced (by Enumerate too) is not announced again, and a removal is told only of an
    /// announced device, with the group it was announced with: udev no longer knows the
    /// parents then. A node announced again with another group is told removed first.
    std::vector<STabletNotice> ReadNotices();

    /// The group of an event device from the devices above it, nearest first (its input
    /// device first). Below a HID device: the USB device where the HID device sits on a USB
    /// interface (pen and pad may sit on two), the HID device itself where its parent is the
    /// misc device that every user-space HID device shares, else the HID device's parent (a
    /// Bluetooth connection, never the adapter above it; an I2C device). Without one: the
    /// nearest USB device, else the input device's parent, else the input device. Empty for
    /// no parents.
    static std::string GroupOf(const std::vector<SDeviceLink>& parents);

private:
    struct SFree
    {
        void operator()(udev* context) const;
        void operator()(udev_monitor* monitor) const;
    };

    CUdevTablets() = default;
    /// The device's event node when it is a tablet's event device; empty for any other.
    static std::string TabletNode(udev_device* device);
    /// The device's group (GroupOf its parents; its own path where it has none).
    static std::string Group(udev_device* device);

    std::unique_ptr<udev, SFree> mUdev;
    std::unique_ptr<udev_monitor, SFree> mMonitor;
    /// The announced nodes and their groups.
    std::map<std::string, std::string> mAnnounced;
};
