// One of a tablet's kernel event devices, read through libevdev.
#include "driver/devices/CEvdevDevice.h"

#include "driver/devices/UDeviceAccess.h"

#include <cerrno>
#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <system_error>

namespace
{
// Joins the kernel's seconds and microseconds into one microsecond count, widening the seconds to
// 64 bits before multiplying; for example, sec 3 and usec 250000 give 3250000.
SInputEvent Converted(const input_event& event)
{
    SInputEvent converted;
    converted.micros = static_cast<std::uint64_t>(event.input_event_sec) * 1000000u +
                       static_cast<std::uint64_t>(event.input_event_usec);
    converted.type = event.type;
    converted.code = event.code;
    converted.value = event.value;
    return converted;
}

// A SYN_REPORT closes one frame of the device's events.
bool IsReport(const SInputEvent& event)
{
    return event.type == EV_SYN && event.code == SYN_REPORT;
}
} // namespace

// Only the libevdev context is freed here; the descriptor belongs to mFd.
void CEvdevDevice::SFree::operator()(libevdev* device) const
{
    libevdev_free(device);
}

// The description is read once, when the device is opened; Describe leaves node alone, so node is
// set here.
CEvdevDevice::CEvdevDevice(StFileDescriptor fd, libevdev* device, std::string node)
    : mFd(std::move(fd)), mDevice(device)
{
    Describe(device, mDescription);
    mDescription.node = std::move(node);
}

// Ungrabs only after a successful Grab; members are destroyed after this body, so the descriptor
// is still open for the ungrab.
CEvdevDevice::~CEvdevDevice()
{
    if (mGrabbed)
        libevdev_grab(mDevice.get(), LIBEVDEV_UNGRAB);
}

// O_NONBLOCK makes libevdev's reads in ReadAvailable end with -EAGAIN instead of waiting.
std::unique_ptr<CEvdevDevice> CEvdevDevice::Open(const std::string& node, std::string& error)
{
    StFileDescriptor fd(
        RetryInterrupted([&] { return ::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }));
    if (!fd)
    {
        // errno is read right after the failed open, before anything else can change it.
        error = UDeviceAccess::Advice(node, errno);
        return nullptr;
    }
    libevdev* device = nullptr;
    // Returns a negative errno on failure, which is why the message below negates result.
    const int result = libevdev_new_from_fd(fd.Get(), &device);
    if (result < 0)
    {
        error = node + " is not an event device: " + std::system_category().message(-result);
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<CEvdevDevice>(new CEvdevDevice(std::move(fd), device, node));
}

bool CEvdevDevice::Grab(std::string& error)
{
    // A second Grab does nothing, so the destructor ungrabs at most once.
    if (mGrabbed)
        return true;
    const int result = libevdev_grab(mDevice.get(), LIBEVDEV_GRAB);
    if (result < 0)
    {
        error = "cannot grab " + mDescription.node + ": " +
                (result == -EBUSY ? std::string("another program holds it")
                                  : std::system_category().message(-result));
        return false;
    }
    mGrabbed = true;
    return true;
}

// Drains libevdev until it reports no event waiting; -EAGAIN and other failures answer true, and
// only -ENODEV answers false.
bool CEvdevDevice::ReadAvailable(std::vector<SInputEvent>& events)
{
    input_event event{};
    for (;;)
    {
        int result = libevdev_next_event(mDevice.get(), LIBEVDEV_READ_FLAG_NORMAL, &event);
        if (result == LIBEVDEV_READ_STATUS_SUCCESS)
        {
            events.push_back(Converted(event));
            continue;
        }
        if (result == LIBEVDEV_READ_STATUS_SYNC)
        {
            // The event read is the SYN_DROPPED: what follows until -EAGAIN is the difference
            // between the state libevdev knew and the device's state now.
            const std::size_t before = events.size();
            // A SYN_REPORT carrying the drop's time, kept to close the sync events if libevdev
            // does not end them with one.
            SInputEvent report = Converted(event);
            report.code = SYN_REPORT;
            while ((result = libevdev_next_event(mDevice.get(), LIBEVDEV_READ_FLAG_SYNC, &event)) ==
                   LIBEVDEV_READ_STATUS_SYNC)
                events.push_back(Converted(event));
            if (result == -ENODEV)
                return false;
            // If the sync brought nothing, or ended on another event such as a BTN_STYLUS release,
            // the report is added so the reader still sees a frame end.
            if (events.size() == before || !IsReport(events.back()))
                events.push_back(report);
            // Back to normal reads, which pick up the events that followed the sync.
            continue;
        }
        if (result == -EINTR)
            continue;
        return result != -ENODEV;
    }
}

void CEvdevDevice::Describe(const libevdev* device, SInputDevice& out)
{
    // A device without a name gets an empty one.
    out.name = libevdev_get_name(device) ? libevdev_get_name(device) : "";
    out.bus = static_cast<std::uint16_t>(libevdev_get_id_bustype(device));
    out.vendor = static_cast<std::uint16_t>(libevdev_get_id_vendor(device));
    out.product = static_cast<std::uint16_t>(libevdev_get_id_product(device));
    out.version = static_cast<std::uint16_t>(libevdev_get_id_version(device));
    for (unsigned property = 0; property < INPUT_PROP_CNT; ++property)
        if (libevdev_has_property(device, property))
            out.properties.set(property);
    for (unsigned type = 0; type < EV_CNT; ++type)
    {
        if (!libevdev_has_event_type(device, type))
            continue;
        out.types.set(type);
        // The inner loop checks every code from 0 up to this maximum, inclusive.
        const int maximum = libevdev_event_type_get_max(type);
        for (int code = 0; code <= maximum; ++code)
        {
            if (!libevdev_has_event_code(device, type, static_cast<unsigned>(code)))
                continue;
            if (type == EV_ABS)
            {
                // The axis keeps libevdev's range; without absinfo it falls back to SAxisRange's
                // defaults.
                const input_absinfo* info =
                    libevdev_get_abs_info(device, static_cast<unsigned>(code));
                out.EnableAxis(static_cast<unsigned>(code),
                               info ? SAxisRange{info->minimum, info->maximum, info->fuzz,
                                                 info->flat, info->resolution}
                                    : SAxisRange{});
            }
            else
            {
                out.Enable(type, static_cast<unsigned>(code));
            }
        }
    }
}
