// The tablets the driver drives: their event devices in, the virtual devices out.
#include "driver/devices/CRealTablets.h"

#include "driver/CPreferencesCodec.h"
#include "driver/CSettingsStore.h"
#include "driver/devices/CEvdevDevice.h"
#include "driver/devices/CEvemuRecording.h"
#include "driver/devices/CToolSettingsReader.h"
#include "driver/devices/UApplicationMatch.h"
#include "driver/devices/CUdevTablets.h"
#include "driver/devices/CUinputDevices.h"
#include "driver/devices/CVirtualRecorder.h"
#include "link/CTransitRequest.h"
#include "link/ResultCodes.h"

#include <algorithm>
#include <cstring>

namespace
{
/// Where nothing can be sent: the tablets are still read and their readings shown.
class CNoOutput : public IVirtualDevices
{
public:
    // Accepts any description and opens nothing, so a translator built on this output runs its
    // full logic while Emit drops every event.
    bool Open(const SInputDevice (&)[kVirtualDeviceCount], std::string&) override { return true; }
    void Emit(EVirtualDevice, const SInputEvent&) override {}
};
// A single shared instance: the constructor points mpOutput here, so mpOutput has a target before
// OpenOutput or UseOutput is called.
CNoOutput gNoOutput;

// Replaces the reply's contents with kReplyHeaderSize zero bytes and copies the status header to
// the start. HandlePlay returns its result directly, so building the reply is always the caller's
// last step.
void Reply(std::vector<std::uint8_t>& reply, OSErr16 status)
{
    TransitRecordReturn header;
    header.status = status;
    header.detail = 0;
    reply.assign(kReplyHeaderSize, 0);
    std::memcpy(reply.data(), &header, sizeof header);
}

// The bounding box of all the profile's displays, in pixels. Example: displays 1920x1080 at (0, 0)
// and 1280x1024 at (1920, -200) give left 0, top -200, right 3200 and bottom 1080, so the size is
// 3200 x 1280. Each side is at least 1. With no displays the result is a default SDesktopSize.
SDesktopSize DesktopOf(const SDeviceProfile& profile)
{
    if (profile.displays.empty())
        return SDesktopSize{};
    std::int32_t left = profile.displays.front().x, top = profile.displays.front().y;
    std::int32_t right = left, bottom = top;
    for (const SDisplayProfile& display : profile.displays)
    {
        left = std::min(left, display.x);
        top = std::min(top, display.y);
        right = std::max(right, display.x + display.width);
        bottom = std::max(bottom, display.y + display.height);
    }
    return SDesktopSize{std::max(right - left, 1), std::max(bottom - top, 1)};
}

// Copies the x and y limits. Pressure limits are copied only when the device reports a pressure
// axis; otherwise the SRanges defaults stay.
CFrameAssembler::SRanges RangesOf(const SInputDevice& device)
{
    CFrameAssembler::SRanges ranges;
    ranges.minX = device.Axis(ABS_X).minimum;
    ranges.maxX = device.Axis(ABS_X).maximum;
    ranges.minY = device.Axis(ABS_Y).minimum;
    ranges.maxY = device.Axis(ABS_Y).maximum;
    if (device.HasAbsolute(ABS_PRESSURE))
    {
        ranges.minPressure = device.Axis(ABS_PRESSURE).minimum;
        ranges.maxPressure = device.Axis(ABS_PRESSURE).maximum;
    }
    return ranges;
}
} // namespace

// The desktop size is fixed here from the profile and is not recomputed later. mActions logs each
// line through mLog by capturing this.
CRealTablets::CRealTablets(CSettingsStore& store, std::function<void(const std::string&)> log)
    : mStore(store), mLog(std::move(log)), mpOutput(&gNoOutput), mDesktop(DesktopOf(store.Profile())),
      mActions([this](const std::string& line) { mLog(line); })
{
}

CRealTablets::~CRealTablets()
{
    // Translators release whatever they still hold, and the output is flushed before the members
    // are destroyed.
    ReleaseAll();
}

// The virtual devices are described from the desktop size. They are opened as uinput devices, or,
// when a record directory is given, as a recorder writing there. The new output replaces the
// current one only after a successful Open; on failure, error holds the reason and the previous
// output stays in use.
bool CRealTablets::OpenOutput(const std::string& recordDirectory, std::string& error)
{
    SInputDevice devices[kVirtualDeviceCount];
    CFrameTranslator::DescribeVirtualDevices(mDesktop, devices);
    std::unique_ptr<IVirtualDevices> out;
    if (recordDirectory.empty())
        out = std::make_unique<CUinputDevices>();
    else
        out = std::make_unique<CVirtualRecorder>(recordDirectory);
    if (!out->Open(devices, error))
        return false;
    mpOwnOutput = std::move(out);
    mpOutput = mpOwnOutput.get();
    return true;
}

// The caller keeps ownership of out and must keep it alive while it is in use. An owned output
// stays in mpOwnOutput but is no longer written to.
void CRealTablets::UseOutput(IVirtualDevices& out)
{
    mpOutput = &out;
}

// Screens with zero or negative width or height are dropped. Every existing translator receives
// the filtered list.
void CRealTablets::SetScreens(const std::vector<SDisplayProfile>& screens)
{
    mScreens.clear();
    for (const SDisplayProfile& screen : screens)
        if (screen.width > 0 && screen.height > 0)
            mScreens.push_back(SScreenRect{screen.x, screen.y, screen.width, screen.height});
    for (const auto& tablet : mTablets)
        if (tablet->translator)
            tablet->translator->SetScreens(mScreens);
    // The monitor menu lists the screens that the mapping's monitor setting counts.
    if (!mScreens.empty())
        return mStore.SetDisplays(screens);
    // No usable screen is left, so the store is given one display covering the whole desktop at
    // the origin. This keeps the monitor menu from being empty.
    SDisplayProfile whole;
    whole.name = "Screen 1";
    whole.width = mDesktop.width;
    whole.height = mDesktop.height;
    mStore.SetDisplays({whole});
}

// Setting the same window again does nothing. A new window clears the cached application and makes
// every tablet re-read its pen and pad settings.
void CRealTablets::SetFrontWindow(const SWindowIdentity& window)
{
    if (window == mFrontWindow)
        return;
    mFrontWindow = window;
    mFrontChange = 0;
    // Every tablet reads its settings again at its next frame.
    for (const auto& tablet : mTablets)
    {
        // -1 never equals a tool PenFrame resolves, since that is at least 0, so the next pen
        // frame reads its settings. A padChange of 0 does the same for the pad.
        tablet->settingsTool = -1;
        tablet->padChange = 0;
    }
}

// The cached id is keyed by ChangeCount() + 1, so 0 (set by SetFrontWindow) means it has not been
// looked up yet. Any store change or new front window causes a fresh lookup.
std::uint32_t CRealTablets::FrontApplication()
{
    // The applications' names can change while the window stays in front.
    if (mFrontChange != mStore.ChangeCount() + 1)
    {
        mFrontApp = UApplicationMatch::AppIdOf(mStore.Applications(), mFrontWindow);
        mFrontChange = mStore.ChangeCount() + 1;
    }
    return mFrontApp;
}

// Classification runs before anything changes; a failure leaves the current tablet of this group
// attached. Only after success is the group's old tablet detached, so attaching again replaces it.
bool CRealTablets::Attach(const std::string& group, std::vector<SInputDevice> devices,
                          std::vector<std::unique_ptr<CEvdevDevice>> handles, std::string& error)
{
    SClassifiedTablet classified;
    if (!CTabletClassifier::Classify(devices, classified, error))
        return false;
    Detach(group);
    const std::uint16_t index = mStore.AttachTablet(classified.profile, classified.identity);
    // The store returns kNone16 when it has no room for another tablet.
    if (index == CSettingsStore::kNone16)
    {
        error = "no more tablets can be attached";
        return false;
    }
    std::vector<std::string> warnings;
    // Parked preferences are applied to the new index, and each warning is logged.
    CPreferencesCodec::ApplyParked(mStore, index, warnings);
    for (const std::string& warning : warnings)
        mLog("preferences: " + warning);

    auto tablet = std::make_unique<STablet>();
    tablet->group = group;
    tablet->index = index;
    // One SDevice per description, with roles[i] belonging to devices[i]. There can be fewer
    // handles than descriptions (recordings have none); a device past the end of handles has no
    // handle and is never watched or unwatched. Only the first pen device gets a translator, built
    // on the current output and desktop.
    for (std::size_t i = 0; i < devices.size(); ++i)
    {
        SDevice device;
        device.role = classified.roles[i];
        device.assembler = CFrameAssembler(RangesOf(devices[i]), device.role == EDeviceRole::kPad
                                                                     ? classified.padButtons
                                                                     : std::vector<std::uint16_t>{});
        if (i < handles.size())
            device.handle = std::move(handles[i]);
        device.description = std::move(devices[i]);
        if (device.role == EDeviceRole::kPen && !tablet->translator)
        {
            tablet->translator = std::make_unique<CFrameTranslator>(*mpOutput, mDesktop,
                                                                    device.description, &mActions);
            tablet->translator->SetScreens(mScreens);
        }
        tablet->devices.push_back(std::move(device));
    }
    // The pad is handed to the translator after the loop because the pen that creates the
    // translator may come after the pad in the list.
    for (const SDevice& device : tablet->devices)
        if (device.role == EDeviceRole::kPad && tablet->translator)
            tablet->translator->SetPadDevice(device.description);
    tablet->classified = std::move(classified);
    mLog("attached tablet " + std::to_string(index) + ": \"" + tablet->classified.profile.name +
         "\" (model " + std::to_string(tablet->classified.profile.model) + ")");
    mTablets.push_back(std::move(tablet));
    return true;
}

// Every recording must read successfully. The first failure returns its error and attaches
// nothing. The recorded events are discarded here; all the recordings together form one tablet in
// the group "recordings".
bool CRealTablets::AttachRecordings(const std::vector<std::string>& paths, std::string& error)
{
    std::vector<SInputDevice> devices;
    for (const std::string& path : paths)
    {
        SInputDevice device;
        std::vector<SInputEvent> events;
        if (!CEvemuRecording::Read(path, device, events, error))
            return false;
        devices.push_back(std::move(device));
    }
    return Attach("recordings", std::move(devices), {}, error);
}

// Unknown groups are ignored. Order matters: the translator releases what it holds and the output
// is flushed while the tablet still exists. Then its descriptors leave the watch list, its toggled
// screen is cleared, and the store detaches the index. Erasing the entry last destroys its handles
// and translator.
void CRealTablets::Detach(const std::string& group)
{
    auto it = std::find_if(mTablets.begin(), mTablets.end(),
                           [&](const auto& tablet) { return tablet->group == group; });
    if (it == mTablets.end())
        return;
    STablet& tablet = **it;
    if (tablet.translator)
        tablet.translator->ReleaseAll();
    mpOutput->Flush();
    if (mUnwatch)
        for (const SDevice& device : tablet.devices)
            if (device.handle)
                mUnwatch(device.handle->Fd());
    mStore.Runtime(tablet.index).toggledScreen.reset();
    mStore.DetachTablet(tablet.index);
    mLog("detached tablet " + std::to_string(tablet.index));
    mTablets.erase(it);
}

void CRealTablets::ReleaseAll()
{
    for (const auto& tablet : mTablets)
        if (tablet->translator)
            tablet->translator->ReleaseAll();
    mpOutput->Flush();
}

// Feeds the events to the first device, across all tablets, whose name matches, then flushes the
// output. Returns false when no device has that name.
bool CRealTablets::Play(const std::string& name, std::span<const SInputEvent> events)
{
    for (const auto& tablet : mTablets)
        for (SDevice& device : tablet->devices)
            if (device.description.name == name)
            {
                Feed(*tablet, device, events);
                mpOutput->Flush();
                return true;
            }
    return false;
}

// Layout: a 2-byte name length in host byte order, then the name (cut to 65535 bytes), then
// kPlayEventSize bytes per event. Within an event, micros is at offset 0 (8 bytes), type at 8 (2),
// code at 10 (2) and value at 12 (4). Example: the name "pen" with two events gives 2 + 3 + 2 x
// kPlayEventSize bytes.
std::vector<std::uint8_t> CRealTablets::PlayPacket(const std::string& name,
                                                   std::span<const SInputEvent> events)
{
    const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(name.size(), 0xFFFF));
    std::vector<std::uint8_t> packet(2 + length + events.size() * kPlayEventSize);
    std::memcpy(packet.data(), &length, 2);
    std::memcpy(packet.data() + 2, name.data(), length);
    std::uint8_t* at = packet.data() + 2 + length;
    for (const SInputEvent& event : events)
    {
        std::memcpy(at, &event.micros, 8);
        std::memcpy(at + 8, &event.type, 2);
        std::memcpy(at + 10, &event.code, 2);
        std::memcpy(at + 12, &event.value, 4);
        at += kPlayEventSize;
    }
    return packet;
}

// Parses the layout PlayPacket writes. The packet is malformed when it has no length field, is
// shorter than the name it announces, or has a remainder that is not a whole number of events.
// Events are decoded into the reused mReadBuffer.
void CRealTablets::HandlePlay(std::span<const std::uint8_t> packet, std::vector<std::uint8_t>& reply)
{
    std::uint16_t length = 0;
    if (packet.size() < 2)
        return Reply(reply, kErrMalformed);
    std::memcpy(&length, packet.data(), 2);
    if (packet.size() < 2U + length || (packet.size() - 2 - length) % kPlayEventSize != 0)
        return Reply(reply, kErrMalformed);
    const std::string name(reinterpret_cast<const char*>(packet.data() + 2), length);
    std::vector<SInputEvent>& events = mReadBuffer;
    events.clear();
    for (const std::uint8_t* at = packet.data() + 2 + length; at < packet.data() + packet.size();
         at += kPlayEventSize)
    {
        SInputEvent event;
        std::memcpy(&event.micros, at, 8);
        std::memcpy(&event.type, at + 8, 2);
        std::memcpy(&event.code, at + 10, 2);
        std::memcpy(&event.value, at + 12, 4);
        events.push_back(event);
    }
    // kErrNotFound means no attached device has the name.
    Reply(reply, Play(name, events) ? kNoErr : kErrNotFound);
}

// Looks up the tablet by its store index. Returns kErrNotSupported when there is no such tablet or
// it has no pen translator. After the entry is performed, the output is flushed and ShowToggles
// brings the store's toggled screen up to date.
OSErr16 CRealTablets::PerformMenuEntry(std::size_t index, const SSettingsNode& entry)
{
    const auto it = std::find_if(mTablets.begin(), mTablets.end(),
                                 [&](const auto& tablet) { return tablet->index == index; });
    if (it == mTablets.end() || !(*it)->translator)
        return kErrNotSupported;
    SButtonSettings button;
    CToolSettingsReader::ReadMenuEntry(entry, button);
    (*it)->translator->PerformMenuEntry(button);
    mpOutput->Flush();
    ShowToggles(**it);
    return kNoErr;
}

// Keeps the store's toggled screen in step with the translator. It is reset when nothing is
// toggled, left alone when the same area is already shown, and replaced otherwise. Only x, y,
// width and height are set on the new profile.
void CRealTablets::ShowToggles(const STablet& tablet)
{
    SScreenRect area;
    const bool toggled = tablet.translator && tablet.translator->DisplayToggled(area);
    std::optional<SDisplayProfile>& shown = mStore.Runtime(tablet.index).toggledScreen;
    if (!toggled)
        return shown.reset();
    if (shown && shown->x == area.x && shown->y == area.y && shown->width == area.width &&
        shown->height == area.height)
        return;
    SDisplayProfile screen;
    screen.x = area.x;
    screen.y = area.y;
    screen.width = area.width;
    screen.height = area.height;
    shown = screen;
}

// Ignored devices are dropped entirely. The popup menu owner is set once per batch, not per frame.
// Add returns true only when it completes a frame, and only then is anything translated.
void CRealTablets::Feed(STablet& tablet, SDevice& device, std::span<const SInputEvent> events)
{
    if (device.role == EDeviceRole::kIgnored)
        return;
    if (tablet.translator)
        tablet.translator->SetPopupMenuOwner(tablet.index, FrontApplication());
    for (const SInputEvent& event : events)
    {
        if (!device.assembler.Add(event))
            continue;
        if (device.role == EDeviceRole::kPen)
            PenFrame(tablet, device.description, device.assembler.Frame());
        else if (device.role == EDeviceRole::kPad && tablet.translator)
        {
            // padChange holds ChangeCount() + 1 from the last read, so pad settings are read at
            // most once per store change, under WithCommittedSettings.
            if (tablet.padChange != mStore.ChangeCount() + 1)
            {
                mStore.WithCommittedSettings(
                    [&]
                    {
                        CToolSettingsReader::ReadPad(mStore, tablet.index, FrontApplication(),
                                                     mPadBuffer);
                    });
                tablet.translator->SetPadSettings(mPadBuffer);
                tablet.padChange = mStore.ChangeCount() + 1;
            }
            tablet.translator->PadFrame(device.assembler.Frame());
        }
    }
    // Run once after the whole batch, so the store sees only the final toggle state.
    ShowToggles(tablet);
}

// The serial is passed to ToolOf only when the classification says the tablet reports serials;
// otherwise 0 is passed. Settings are re-read when the tool changes or the store's change count
// moves.
void CRealTablets::PenFrame(STablet& tablet, const SInputDevice& pen, const STabletFrame& frame)
{
    // The tool in proximity, and its settings when they changed since they were last read.
    int tool = -1;
    if (frame.InProximity())
    {
        const bool puck = frame.tool == BTN_TOOL_MOUSE || frame.tool == BTN_TOOL_LENS;
        const std::uint16_t type =
            puck ? CTabletClassifier::kPuckToolType : CTabletClassifier::kPenToolType;
        tool = mStore.ToolOf(tablet.index, type, tablet.classified.serials ? frame.serial : 0);
        if (tool >= 0 && tablet.translator &&
            (tool != tablet.settingsTool || mStore.ChangeCount() != tablet.settingsChange))
        {
            SToolSettings& settings = mSettingsBuffer;
            bool read = false;
            mStore.WithCommittedSettings(
                [&]
                {
                    read = CToolSettingsReader::Read(mStore, tablet.index, tool,
                                                     FrontApplication(), settings);
                });
            // A failed read keeps the translator's previous settings. The tool and change count
            // are still recorded, so the read is not retried until one of them changes.
            if (read)
                tablet.translator->SetSettings(settings);
            tablet.settingsTool = tool;
            tablet.settingsChange = mStore.ChangeCount();
        }
    }
    if (tablet.translator)
        tablet.translator->PenFrame(frame);

    // The readings of the tablet's tool, as the diagnostics show them.
    SToolReading reading;
    // Proximity here means a tool was resolved: a frame in proximity whose tool the store does not
    // know shows as out of proximity.
    reading.proximity = tool >= 0;
    if (reading.proximity)
    {
        const bool puck = frame.tool == BTN_TOOL_MOUSE || frame.tool == BTN_TOOL_LENS;
        reading.tool = tool;
        reading.eraser = frame.tool == BTN_TOOL_RUBBER;
        // Positions are shown relative to the axis minimum, so they start at 0.
        reading.x = frame.x - pen.Axis(ABS_X).minimum;
        reading.y = frame.y - pen.Axis(ABS_Y).minimum;
        reading.z = frame.distance;
        reading.pressure = frame.pressure;
        reading.tiltX = frame.tiltX;
        reading.tiltY = frame.tiltY;
        reading.rotation = frame.rotation;
        // Bit 0 the tip, then the side switches; a puck's buttons from bit 0.
        reading.switches = puck ? frame.buttons >> 3
                                : (frame.touch ? 1U : 0U) | ((frame.buttons & 7U) << 1);
    }
    // Written on every frame, including frames out of proximity, where only proximity false is
    // set.
    mStore.Tool(tablet.index).TakeOver(mStore.Now()) = reading;
}

// ---------------------------------------------------------------------------------------------
// Real devices through udev.

bool CRealTablets::StartUdev(Watch watch, Unwatch unwatch, std::string& error)
{
    // Fails without watching anything when udev cannot be set up. The monitor is watched before
    // the present devices are enumerated. Enumerated nodes are grouped by group name in first-seen
    // order, and each group is then attached as one tablet.
    mpUdev = CUdevTablets::Create(error);
    if (!mpUdev)
        return false;
    mWatch = std::move(watch);
    mUnwatch = std::move(unwatch);
    mWatch(mpUdev->MonitorFd(), [this] { OnUdevNotices(); });
    std::vector<std::string> groups;
    for (const STabletNotice& notice : mpUdev->Enumerate())
    {
        auto it = std::find_if(mNodes.begin(), mNodes.end(),
                               [&](const auto& entry) { return entry.first == notice.group; });
        if (it == mNodes.end())
            it = mNodes.insert(mNodes.end(), {notice.group, {}});
        it->second.push_back(notice.node);
    }
    for (const auto& [group, nodes] : mNodes)
        AttachNodes(group);
    if (mTablets.empty())
        mLog("no tablet attached yet; waiting for one to be plugged in");
    return true;
}

// An added node already listed is not added twice. A removal for an unknown group changes nothing
// in mNodes but still marks that group. Each changed group is detached once; it is then forgotten
// if it has no nodes left, or attached again from all its current nodes.
void CRealTablets::OnUdevNotices()
{
    std::vector<std::string> changed;
    for (const STabletNotice& notice : mpUdev->ReadNotices())
    {
        auto it = std::find_if(mNodes.begin(), mNodes.end(),
                               [&](const auto& entry) { return entry.first == notice.group; });
        if (notice.added)
        {
            if (it == mNodes.end())
                it = mNodes.insert(mNodes.end(), {notice.group, {}});
            if (std::find(it->second.begin(), it->second.end(), notice.node) == it->second.end())
                it->second.push_back(notice.node);
        }
        else if (it != mNodes.end())
            std::erase(it->second, notice.node);
        if (std::find(changed.begin(), changed.end(), notice.group) == changed.end())
            changed.push_back(notice.group);
    }
    // A tablet whose devices changed is attached again with the devices it has now.
    for (const std::string& group : changed)
    {
        Detach(group);
        auto it = std::find_if(mNodes.begin(), mNodes.end(),
                               [&](const auto& entry) { return entry.first == group; });
        if (it != mNodes.end() && it->second.empty())
            mNodes.erase(it);
        else
            AttachNodes(group);
    }
}

// Nodes that fail to open are logged once and skipped, as are the driver's own virtual devices.
// Only pens and pads are grabbed; a failed grab is logged, but the device is still attached. When
// Attach fails, the handles are destroyed with the local vector.
void CRealTablets::AttachNodes(const std::string& group)
{
    auto entry = std::find_if(mNodes.begin(), mNodes.end(),
                              [&](const auto& item) { return item.first == group; });
    if (entry == mNodes.end())
        return;
    std::vector<SInputDevice> devices;
    std::vector<std::unique_ptr<CEvdevDevice>> handles;
    for (const std::string& node : entry->second)
    {
        std::string error;
        std::unique_ptr<CEvdevDevice> handle = CEvdevDevice::Open(node, error);
        if (!handle)
        {
            LogOnce(error);
            continue;
        }
        SInputDevice description = handle->Description();
        // The driver's own virtual pen is a tablet to udev too: never read back what it sends.
        if (CFrameTranslator::IsVirtual(description))
            continue;
        description.group = group;
        // Touch and other parts stay the desktop's: only pens and pads are taken.
        if (CTabletClassifier::RoleOf(description) != EDeviceRole::kIgnored &&
            !handle->Grab(error))
            LogOnce(error);
        devices.push_back(std::move(description));
        handles.push_back(std::move(handle));
    }
    if (devices.empty())
        return;
    std::string error;
    if (!Attach(group, std::move(devices), std::move(handles), error))
    {
        LogOnce("not a tablet the driver can drive: " + error);
        return;
    }
    // mTablets.back() is the tablet Attach just appended. Each callback captures group and fd by
    // value because ReadDevice looks the device up afresh and finds nothing once it has been
    // detached.
    for (const SDevice& device : mTablets.back()->devices)
        if (device.handle)
        {
            const int fd = device.handle->Fd();
            mWatch(fd, [this, group, fd] { ReadDevice(group, fd); });
        }
}

// Reads everything available into mReadBuffer, feeds it and flushes. When the device reports it is
// gone, the whole tablet is detached. Returning at once is required, since Detach erases the
// tablet being iterated.
void CRealTablets::ReadDevice(const std::string& group, int fd)
{
    for (const auto& tablet : mTablets)
    {
        if (tablet->group != group)
            continue;
        for (SDevice& device : tablet->devices)
        {
            if (!device.handle || device.handle->Fd() != fd)
                continue;
            mReadBuffer.clear();
            const bool present = device.handle->ReadAvailable(mReadBuffer);
            Feed(*tablet, device, mReadBuffer);
            mpOutput->Flush();
            if (!present)
                Detach(group); // udev's notice follows and finds it gone
            return;
        }
    }
}

// Every logged line is remembered, so each distinct message appears only once. mLogged only ever
// grows.
void CRealTablets::LogOnce(const std::string& line)
{
    if (std::find(mLogged.begin(), mLogged.end(), line) != mLogged.end())
        return;
    mLogged.push_back(line);
    mLog(line);
}
