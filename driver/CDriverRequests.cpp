// The values the driver object and its system object answer by name.
#include "driver/CDriverRequests.h"

#include "driver/CSettingsStore.h"
#include "driver/EDriverParameter.h"
#include "driver/UValueBytes.h"
#include "link/FileVersion.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace
{
// Name values are fixed 256-byte fields; a request of any other size is rejected as malformed.
constexpr std::size_t kNameSize = 256;
const SParamSpec kNameSpec{kParamDisplayName, EValueFormat::kFlatString, kNameSize,
                           kParamReadOnly | kParamNoDefault};

// Counts the nodes not marked gone, so tablets known but detached are left out.
std::size_t LiveCount(const std::vector<std::unique_ptr<SSettingsNode>>& list)
{
    return static_cast<std::size_t>(
        std::count_if(list.begin(), list.end(), [](const auto& node) { return !node->gone; }));
}
} // namespace

OSErr16 CDriverRequests::Version(const SStoreRequest& request)
{
    if (!request.IsGet())
        return request.ReadOnly(0);
    // The value must be exactly one FileVersion; the profile's driverVersion is copied into it
    // byte for byte.
    if (request.value.size() != sizeof(FileVersion))
        return kErrMalformed;
    std::memcpy(request.value.data(), &request.store.Profile().driverVersion, sizeof(FileVersion));
    return kNoErr;
}

OSErr16 CDriverRequests::Save(const SStoreRequest& request)
{
    if (!request.IsGet())
        return request.ReadOnly(0);
    // The store's Save goes through the handler CDriverServer installs, which may defer the reply
    // to a background save and still return 0 here. On success the value is zeroed, so the client
    // gets back only zeros.
    if (request.store.Save() != 0)
        return kErrNotSaved;
    std::fill(request.value.begin(), request.value.end(), 0);
    return kNoErr;
}

OSErr16 CDriverRequests::Running(const SStoreRequest& request)
{
    if (request.IsSet())
    {
        // A set takes one byte: any nonzero byte marks the pane as running.
        if (request.value.size() != 1)
            return kErrMalformed;
        request.store.SetPaneRunning(request.value[0] != 0);
        return kNoErr;
    }
    return request.ReadOnly(request.store.IsPaneRunning() ? 1 : 0);
}

OSErr16 CDriverRequests::Transaction(const SStoreRequest& request)
{
    if (request.IsSet())
    {
        if (request.value.size() != 1)
            return kErrMalformed;
        // The byte is handed to the store, and the store's own result is the answer.
        return request.store.Transaction(request.value[0]);
    }
    return request.ReadOnly(request.store.InTransaction() ? 1 : 0);
}

OSErr16 CDriverRequests::TabletCount(const SStoreRequest& request)
{
    // Only the tablet selector is answered. With kParamCount every tablet node counts; otherwise
    // only the live ones, so 3 nodes with one gone give 3 and 2.
    if (request.key.selector != kParamTablet)
        return kErrNotFound;
    const auto& tablets = request.Node().entries;
    return request.ReadOnly(static_cast<std::int64_t>(
        request.key.parameter == kParamCount ? tablets.size() : LiveCount(tablets)));
}

OSErr16 CDriverRequests::CurrentTablet(const SStoreRequest& request)
{
    if (request.IsGet())
        return request.Answer(request.store.CurrentTablet());
    if (!request.IsSet())
        return request.ReadOnly(0);
    // A set needs an integer-sized value, and the index must name a tablet that is not gone. It is
    // kept as a 2-byte user setting on this node.
    if (!SStoreRequest::IsIntegerSize(request.value.size()))
        return kErrMalformed;
    const std::int64_t index = request.ValueAsInteger();
    SSettingsNode* tablet = request.store.Tablet(static_cast<std::size_t>(index));
    if (tablet == nullptr || tablet->gone)
        return kErrNotFound;
    request.Node().SetUser(kParamCurrentTablet, 0, UValueBytes::Integer(index, 2));
    return kNoErr;
}

OSErr16 CDriverRequests::TabletModel(const SStoreRequest& request)
{
    CSettingsStore& store = request.store;
    // The model comes from the profile value of the current tablet; with no such tablet or value
    // the answer is kErrNotFound.
    SSettingsNode* tablet = store.Tablet(store.CurrentTablet());
    const std::string* model = tablet ? tablet->FindProfile(kParamTabletModel, 0) : nullptr;
    if (model == nullptr)
        return kErrNotFound;
    return request.ReadOnly(UValueBytes::ToInteger(*model));
}

OSErr16 CDriverRequests::DisplayCount(const SStoreRequest& request)
{
    return request.ReadOnly(static_cast<std::int64_t>(request.store.Displays().size()));
}

OSErr16 CDriverRequests::DisplayName(const SStoreRequest& request)
{
    const auto& displays = request.store.Displays();
    // Selectors count from 1: selector 2 reads displays[1], and 0 or any selector past the count
    // is kErrNotFound.
    if (request.key.selector == 0 || request.key.selector > displays.size())
        return kErrNotFound;
    if (!request.IsGet())
        return request.ReadOnly(0);
    if (request.value.size() != kNameSize)
        return kErrMalformed;
    UValueBytes::ToWire(kNameSpec, displays[request.key.selector - 1].name, request.value);
    return kNoErr;
}

OSErr16 CDriverRequests::FrontApplication(const SStoreRequest& request)
{
    if (!request.IsGet())
        return request.ReadOnly(0);
    if (request.value.size() != kNameSize)
        return kErrMalformed;
    std::string name;
    // An id of 0 means no application is in front, and the name stays empty. Otherwise the
    // application with that id gives its stored name, cut at the first NUL; with no match the
    // answer is an empty name.
    if (const std::uint32_t appId = request.store.FrontApplication(); appId != 0)
        for (const auto& app : request.store.Applications().entries)
            if (app->appId == appId)
                if (const std::string* stored = app->FindCurrent(kParamAppName, 0))
                    name = stored->substr(0, stored->find('\0'));
    UValueBytes::ToWire(kNameSpec, name, request.value);
    return kNoErr;
}

OSErr16 CDriverRequests::FollowsFront(const SStoreRequest& request)
{
    return request.ReadOnly(request.store.FollowsFront() ? 1 : 0);
}

OSErr16 CDriverRequests::DesktopScreens(const SStoreRequest& request)
{
    if (!request.IsGet() && !request.IsSet())
        return request.ReadOnly(0);
    const std::size_t size = request.value.size();
    // The value must be whole screen records, no more than kMaxDesktopScreens of them; 0 bytes is
    // a valid empty list.
    if (size % kDesktopScreenSize != 0 || size / kDesktopScreenSize > kMaxDesktopScreens)
        return kErrMalformed;
    const std::string_view bytes(reinterpret_cast<const char*>(request.value.data()), size);
    if (request.IsSet())
    {
        std::vector<SDisplayProfile> screens;
        for (std::size_t i = 0; i < size / kDesktopScreenSize; ++i)
        {
            SDisplayProfile& screen = screens.emplace_back();
            screen.name = "Screen " + std::to_string(i + 1);
            // Record i's four 32-bit fields are taken at indexes 4i through 4i+3: x, y, width,
            // height.
            screen.x = UValueBytes::Int32At(bytes, 4 * i);
            screen.y = UValueBytes::Int32At(bytes, 4 * i + 1);
            screen.width = UValueBytes::Int32At(bytes, 4 * i + 2);
            screen.height = UValueBytes::Int32At(bytes, 4 * i + 3);
            // A single screen narrower or shorter than 1 rejects the whole report, and the store
            // keeps its earlier screens.
            if (screen.width < 1 || screen.height < 1)
                return kErrMalformed;
        }
        request.store.ReportScreens(std::move(screens));
        return kNoErr;
    }
    // A read zeroes the buffer and then fills in as many reported screens as whole records fit.
    // Extra screens are dropped and unused records stay zero.
    std::fill(request.value.begin(), request.value.end(), 0);
    const auto& screens = request.store.ReportedScreens();
    for (std::size_t i = 0; i < screens.size() && (i + 1) * kDesktopScreenSize <= size; ++i)
    {
        const SDisplayProfile& s = screens[i];
        const std::string screen = UValueBytes::Int32s({s.x, s.y, s.width, s.height});
        std::memcpy(request.value.data() + i * kDesktopScreenSize, screen.data(),
                    kDesktopScreenSize);
    }
    return kNoErr;
}
