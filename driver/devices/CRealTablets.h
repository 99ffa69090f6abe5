// The tablets the driver drives: their event devices in, the virtual devices out.
#pragma once

#include "driver/devices/CEvdevDevice.h"
#include "driver/devices/CFrameAssembler.h"
#include "driver/devices/CFrameTranslator.h"
#include "driver/devices/CTabletClassifier.h"
#include "driver/devices/CToolActions.h"
#include "driver/devices/SWindowIdentity.h"
#include "driver/devices/IVirtualDevices.h"
#include "driver/devices/SToolSettings.h"
#include "link/ResultCodes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CSettingsStore;
struct SSettingsNode;
class CUdevTablets;

/// Attaches physical tablets to the settings store (one tablet of the tree for the pen, pad and
/// touch devices of one physical tablet), turns their events into frames and the frames into
/// output on the virtual devices, and shows the pen's readings as the tablet's tool. Tablets
/// come from recordings (described devices that tabletctl plays events into) or from udev
/// (event devices read and grabbed); both attach and detach the same way. Leaving, however it
/// happens, lets go of everything the tablet held down on the virtual devices.
class CRealTablets
{
public:
    /// The message identifier of a play request on the driver's port: the device name's length
    /// (16 bits), the name, then events of 16 bytes (time in microseconds 64 bits, type 16,
    /// code 16, value 32 bits, in the host's order). The reply is the usual 8-byte header:
    /// 0 when the events are played and their output written, kErrNotFound when no attached
    /// device has that name, kErrMalformed for a packet of another shape.
    static constexpr std::uint32_t kPlayMessage = 0x706c6179;
    static constexpr std::size_t kPlayEventSize = 16;

    /// log receives the lines the driver logs; messages about access are logged once.
    CRealTablets(CSettingsStore& store, std::function<void(const std::string&)> log);
    ~CRealTablets();
    CRealTablets(const CRealTablets&) = delete;
    CRealTablets& operator=(const CRealTablets&) = delete;

    /// Makes the virtual devices: recordings in recordDirectory when it is given, else uinput
    /// devices. False with a reason when they cannot be made; tablets are then read (their
    /// readings show) but nothing is sent.
    bool OpenOutput(const std::string& recordDirectory, std::string& error);
    /// Uses out as the virtual devices (tests and benchmarks).
    void UseOutput(IVirtualDevices& out);

    /// Attaches devices as one tablet of group; handles, when given, are the open event devices
    /// in the same order (real tablets), none for recorded ones. A group already attached is
    /// attached again with these devices. False with a reason when they make no tablet.
    bool Attach(const std::string& group, std::vector<SInputDevice> devices,
                std::vector<std::unique_ptr<CEvdevDevice>> handles, std::string& error);
    /// Attaches recorded devices (their descriptions; their events are not played) as one
    /// tablet.
    bool AttachRecordings(const std::vector<std::string>& paths, std::string& error);
    /// Detaches the tablet of a group: what it held down is let go and it leaves the tree.
    void Detach(const std::string& group);
    /// Lets go of everything every tablet holds down (the driver stops).
    void ReleaseAll();

    /// Events for the attached device of this name, as if it had sent them; false when no
    /// attached device has the name.
    bool Play(const std::string& name, std::span<const SInputEvent> events);
    /// Serves a play request packet (kPlayMessage) with its reply packet.
    void HandlePlay(std::span<const std::uint8_t> packet, std::vector<std::uint8_t>& reply);
    /// The packet of a play request, for a client.
    static std::vector<std::uint8_t> PlayPacket(const std::string& name,
                                                std::span<const SInputEvent> events);

    /// Finds the kernel's tablets through udev, attaches them and follows their plugging: the
    /// fds to watch are handed to watch (and taken back with unwatch) so that the driver's
    /// serving loop reads them. False with a reason when udev cannot be used.
    using Watch = std::function<void(int fd, std::function<void()> onReadable)>;
    using Unwatch = std::function<void(int fd)>;
    bool StartUdev(Watch watch, Unwatch unwatch, std::string& error);

    /// The desktop's screens in desktop pixels, as the mapping of every tablet follows them and
    /// the pane's monitor menu lists them; none means one screen the size of the virtual pen.
    void SetScreens(const std::vector<SDisplayProfile>& screens);
    const std::vector<SScreenRect>& Screens() const { return mScreens; }

    /// The window in front (none: empty): while it belongs to one of the driver's applications,
    /// the tools and controls of every tablet work with that application's settings where it
    /// has its own, from their next frame.
    void SetFrontWindow(const SWindowIdentity& window);
    /// The identifier of the application in front, 0 for all applications.
    std::uint32_t FrontApplication();

    /// The number of tablets attached now.
    std::size_t TabletCount() const { return mTablets.size(); }

    /// The driver's port, which the pop-up menu program is told.
    void SetDriverPort(const std::string& directory, const std::string& name)
    {
        mActions.SetDriverPort(directory, name);
    }
    /// Performs a pop-up menu entry (a node of the store) on the tablet at index at once, as
    /// the pop-up menu asks when the user chooses it; kErrNotSupported when no attached
    /// tablet's devices are driven at that index.
    OSErr16 PerformMenuEntry(std::size_t index, const SSettingsNode& entry);

private:
    struct SDevice
    {
        SInputDevice description;
        EDeviceRole role = EDeviceRole::kIgnored;
        CFrameAssembler assembler;
        std::unique_ptr<CEvdevDevice> handle;
    };
    struct STablet
    {
        std::string group;
        SClassifiedTablet classified;
        std::uint16_t index = 0;
        std::vector<SDevice> devices;
        std::unique_ptr<CFrameTranslator> translator;
        /// The tool whose settings the translator has, and the settings' change count then.
        int settingsTool = -1;
        std::uint64_t settingsChange = 0;
        /// The change count the pad's settings were read at, plus one (0: never read).
        std::uint64_t padChange = 0;
    };

    /// Frames of one device's events, to the output and the tablet's readings.
    void Feed(STablet& tablet, SDevice& device, std::span<const SInputEvent> events);
    void PenFrame(STablet& tablet, const SInputDevice& pen, const STabletFrame& frame);
    /// Reads a real device that became readable; a device that is gone detaches its tablet.
    void ReadDevice(const std::string& group, int fd);
    /// Opens the nodes udev announced for a group and attaches them; logs what failed.
    void AttachNodes(const std::string& group);
    void OnUdevNotices();
    void LogOnce(const std::string& line);
    /// Tells the store where the tablet's display toggle maps for now, when that changed.
    void ShowToggles(const STablet& tablet);

    CSettingsStore& mStore;
    std::function<void(const std::string&)> mLog;
    std::unique_ptr<IVirtualDevices> mpOwnOutput;
    IVirtualDevices* mpOutput = nullptr;
    SDesktopSize mDesktop;
    CToolActions mActions;
    std::vector<SScreenRect> mScreens;
    SToolSettings mSettingsBuffer;
    SPadSettings mPadBuffer;
    std::vector<std::unique_ptr<STablet>> mTablets;
    std::vector<SInputEvent> mReadBuffer;
    std::unique_ptr<CUdevTablets> mpUdev;
    Watch mWatch;
    Unwatch mUnwatch;
    /// The nodes udev announced, by group.
    std::vector<std::pair<std::string, std::vector<std::string>>> mNodes;
    std::vector<std::string> mLogged;
    SWindowIdentity mFrontWindow;
    std::uint32_t mFrontApp = 0;
    /// The change count the application in front was found at, plus one (0: to find).
    std::uint64_t mFrontChange = 0;
};
