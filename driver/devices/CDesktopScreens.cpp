// The desktop's screens as an X display tells them, followed while the driver runs.
#include "driver/devices/CDesktopScreens.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <xcb/randr.h>
#include <xcb/xcb.h>

namespace
{
template <typename T> using Reply = UXDisplay::Reply<T>;

/// The RandR major version this code speaks; the server answers with what it offers up to the
/// version asked for.
constexpr std::uint32_t kRandrMajor = 1;

// Turns a counted, unterminated name into a string; a null pointer or a non-positive length gives
// an empty name.
std::string NameOf(const char* text, int length)
{
    return text != nullptr && length > 0 ? std::string(text, static_cast<std::size_t>(length))
                                         : std::string();
}
} // namespace

// The RandR minor version asked for is capped at kRandrMinor. The first Query then fills mScreens,
// so a returned object already has its screens.
std::unique_ptr<CDesktopScreens> CDesktopScreens::ConnectX(std::string& error,
                                                           std::uint32_t randrMinor)
{
    std::uint32_t root = 0;
    UXDisplay::Connection connection = UXDisplay::Connect(error, root);
    if (!connection)
        return nullptr;
    std::unique_ptr<CDesktopScreens> desktop(new CDesktopScreens(std::move(connection), root));
    desktop->Listen(std::min(randrMinor, kRandrMinor));
    if (!desktop->Query(desktop->mScreens))
    {
        error = "X display " + UXDisplay::Name() + " stopped answering";
        return nullptr;
    }
    return desktop;
}

CDesktopScreens::CDesktopScreens(UXDisplay::Connection connection, std::uint32_t root)
    : mpConnection(std::move(connection)), mRoot(root)
{
}

CDesktopScreens::~CDesktopScreens() = default;

int CDesktopScreens::Fd() const
{
    return mpConnection ? xcb_get_file_descriptor(mpConnection.get()) : -1;
}

void CDesktopScreens::Listen(std::uint32_t randrMinor)
{
    xcb_connection_t* c = mpConnection.get();
    // The root window's size follows the screen's, with RandR or without.
    const std::uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // ReadChanges uses ConfigureNotify on the root window to notice size changes when RandR is not
    // used.
    xcb_change_window_attributes(c, mRoot, XCB_CW_EVENT_MASK, &structure);

    // When RandR is absent this returns before mHasRandr is set, so ReadChanges relies on
    // ConfigureNotify alone.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_randr_id);
    if (extension == nullptr || extension->present == 0)
        return;
    const Reply<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(
        c, xcb_randr_query_version(c, kRandrMajor, randrMinor), nullptr));
    // Only major version 1 is understood; any other answer leaves RandR unused.
    if (!version || version->major_version != 1)
        return;
    mHasRandr = true;
    // RandR event codes are numbered from first_event, so ReadChanges adds this base to the
    // extension's own codes.
    mRandrEventBase = extension->first_event;
    // The lower of the server's minor and the asked minor picks the source. A server at 1.6 asked
    // for 4 gives 4, so CRTCs are read, together with the primary output and the current-resources
    // query, both of which need 1.3.
    const std::uint32_t minor = std::min<std::uint32_t>(version->minor_version, randrMinor);
    mSource = minor >= 5 ? ESource::kMonitors : minor >= 2 ? ESource::kCrtcs : ESource::kRootWindow;
    mHasPrimary = minor >= 3;
    mHasCurrentQuery = minor >= 3;
    std::uint16_t mask = XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE;
    // CRTC and output change notices exist from 1.2, the same version that the CRTC source needs.
    if (minor >= 2)
        mask |= XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE;
    xcb_randr_select_input(c, mRoot, mask);
}

// Fills screens from the chosen source and falls back to one root-window screen. It then makes
// every coordinate relative to the first screen.
bool CDesktopScreens::Query(std::vector<SDisplayProfile>& screens)
{
    screens.clear();
    bool answered = true;
    if (mSource == ESource::kMonitors)
        answered = QueryMonitors(screens);
    else if (mSource == ESource::kCrtcs)
        answered = QueryCrtcs(screens);
    // No monitor lit (or none told): the root window stands for one screen.
    if (answered && screens.empty())
        answered = QueryRootWindow(screens);
    // Past this check screens holds at least one entry, because the root fallback either adds one
    // or returns false.
    if (!answered || xcb_connection_has_error(mpConnection.get()) != 0)
        return false;
    // Global display coordinates: the primary monitor's top-left corner is the origin.
    const std::int32_t originX = screens.front().x;
    const std::int32_t originY = screens.front().y;
    // Example: a primary at (1920,0) and another screen at (0,0) become (0,0) and (-1920,0).
    for (SDisplayProfile& screen : screens)
    {
        screen.x -= originX;
        screen.y -= originY;
    }
    return true;
}

bool CDesktopScreens::QueryMonitors(std::vector<SDisplayProfile>& screens)
{
    xcb_connection_t* c = mpConnection.get();
    // The final argument 1 asks for active monitors only.
    const Reply<xcb_randr_get_monitors_reply_t> monitors(
        xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, mRoot, 1), nullptr));
    // A refused request on a live connection counts as answered with no screens, so Query falls
    // back to the root window.
    if (!monitors)
        return xcb_connection_has_error(c) == 0;
    // Every name asked for at once, then the answers taken in order.
    std::vector<xcb_get_atom_name_cookie_t> names;
    std::size_t primary = 0;
    for (xcb_randr_monitor_info_iterator_t it =
             xcb_randr_get_monitors_monitors_iterator(monitors.get());
         it.rem > 0; xcb_randr_monitor_info_next(&it))
    {
        const xcb_randr_monitor_info_t& monitor = *it.data;
        // primary is kept 1-based so that 0 means no monitor was marked; only the first marked
        // monitor counts.
        if (monitor.primary != 0 && primary == 0)
            primary = screens.size() + 1;
        screens.push_back(
            SDisplayProfile{std::string(), monitor.x, monitor.y, monitor.width, monitor.height});
        // names is filled in step with screens, which Query cleared, so reply i belongs to screen
        // i.
        names.push_back(xcb_get_atom_name(c, monitor.name));
    }
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const Reply<xcb_get_atom_name_reply_t> name(xcb_get_atom_name_reply(c, names[i], nullptr));
        if (name)
            screens[i].name = NameOf(xcb_get_atom_name_name(name.get()),
                                     xcb_get_atom_name_name_length(name.get()));
    }
    // The rotate moves the primary to the front and keeps the others in order: [A,B,P,C] with
    // primary 3 becomes [P,A,B,C]. A primary that is already first needs no move.
    if (primary > 1)
        std::rotate(screens.begin(), screens.begin() + static_cast<std::ptrdiff_t>(primary - 1),
                    screens.begin() + static_cast<std::ptrdiff_t>(primary));
    return true;
}

bool CDesktopScreens::QueryCrtcs(std::vector<SDisplayProfile>& screens)
{
    xcb_connection_t* c = mpConnection.get();
    std::vector<xcb_randr_crtc_t> crtcs;
    xcb_timestamp_t timestamp = XCB_CURRENT_TIME;
    // The current-resources query is used when the server offers it (1.3 or later). Both paths
    // give the CRTC list and the configuration timestamp.
    if (mHasCurrentQuery)
    {
        const Reply<xcb_randr_get_screen_resources_current_reply_t> resources(
            xcb_randr_get_screen_resources_current_reply(
                c, xcb_randr_get_screen_resources_current(c, mRoot), nullptr));
        if (!resources)
            return xcb_connection_has_error(c) == 0;
        const xcb_randr_crtc_t* first =
            xcb_randr_get_screen_resources_current_crtcs(resources.get());
        crtcs.assign(first,
                     first + xcb_randr_get_screen_resources_current_crtcs_length(resources.get()));
        // The timestamp goes into the CRTC and output requests so that their answers describe this
        // same configuration.
        timestamp = resources->config_timestamp;
    }
    else
    {
        const Reply<xcb_randr_get_screen_resources_reply_t> resources(
            xcb_randr_get_screen_resources_reply(c, xcb_randr_get_screen_resources(c, mRoot),
                                                 nullptr));
        if (!resources)
            return xcb_connection_has_error(c) == 0;
        const xcb_randr_crtc_t* first = xcb_randr_get_screen_resources_crtcs(resources.get());
        crtcs.assign(first, first + xcb_randr_get_screen_resources_crtcs_length(resources.get()));
        timestamp = resources->config_timestamp;
    }
    xcb_randr_output_t primaryOutput = XCB_NONE;
    if (mHasPrimary)
    {
        const Reply<xcb_randr_get_output_primary_reply_t> primary(
            xcb_randr_get_output_primary_reply(c, xcb_randr_get_output_primary(c, mRoot), nullptr));
        // With no answer primaryOutput stays XCB_NONE, and no screen is moved to the front.
        if (primary)
            primaryOutput = primary->output;
    }
    std::vector<xcb_randr_get_crtc_info_cookie_t> infos;
    // Every CRTC request is sent before any reply is awaited.
    for (const xcb_randr_crtc_t crtc : crtcs)
        infos.push_back(xcb_randr_get_crtc_info(c, crtc, timestamp));
    std::size_t primary = 0;
    std::vector<xcb_randr_output_t> firstOutputs;
    for (const xcb_randr_get_crtc_info_cookie_t cookie : infos)
    {
        const Reply<xcb_randr_get_crtc_info_reply_t> info(
            xcb_randr_get_crtc_info_reply(c, cookie, nullptr));
        // A CRTC without a mode lights nothing; one that shows what another shows (a mirror)
        // is the same screen.
        if (!info || info->mode == XCB_NONE || info->width == 0 || info->height == 0)
            continue;
        const SDisplayProfile screen{std::string(), info->x, info->y, info->width, info->height};
        // Rectangles equal in position and size are kept once; the first one seen stays.
        if (std::any_of(screens.begin(), screens.end(),
                        [&](const SDisplayProfile& s)
                        {
                            return s.x == screen.x && s.y == screen.y && s.width == screen.width &&
                                   s.height == screen.height;
                        }))
            continue;
        const xcb_randr_output_t* outputs = xcb_randr_get_crtc_info_outputs(info.get());
        const int outputCount = xcb_randr_get_crtc_info_outputs_length(info.get());
        // The primary is the first kept screen whose CRTC drives the primary output, recorded
        // 1-based.
        if (primaryOutput != XCB_NONE && primary == 0 &&
            std::find(outputs, outputs + outputCount, primaryOutput) != outputs + outputCount)
            primary = screens.size() + 1;
        screens.push_back(screen);
        // firstOutputs stays parallel to screens, with one entry for each kept screen.
        firstOutputs.push_back(outputCount > 0 ? outputs[0] : XCB_NONE);
    }
    // Each screen is named after the first output it shows.
    std::vector<xcb_randr_get_output_info_cookie_t> names(firstOutputs.size());
    // Only screens with an output get a request; the others keep a default cookie that the loop
    // below skips, so no reply is awaited for them.
    for (std::size_t i = 0; i < firstOutputs.size(); ++i)
        if (firstOutputs[i] != XCB_NONE)
            names[i] = xcb_randr_get_output_info(c, firstOutputs[i], timestamp);
    for (std::size_t i = 0; i < firstOutputs.size(); ++i)
    {
        if (firstOutputs[i] == XCB_NONE)
            continue;
        const Reply<xcb_randr_get_output_info_reply_t> output(
            xcb_randr_get_output_info_reply(c, names[i], nullptr));
        if (output)
            screens[i].name =
                NameOf(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(output.get())),
                       xcb_randr_get_output_info_name_length(output.get()));
    }
    if (primary > 1)
        std::rotate(screens.begin(), screens.begin() + static_cast<std::ptrdiff_t>(primary - 1),
                    screens.begin() + static_cast<std::ptrdiff_t>(primary));
    return true;
}

bool CDesktopScreens::QueryRootWindow(std::vector<SDisplayProfile>& screens)
{
    xcb_connection_t* c = mpConnection.get();
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, mRoot), nullptr));
    // A failed geometry request means no screen can be told, so Query reports failure.
    if (!geometry)
        return false;
    // The name is fixed because the root window carries none.
    screens.push_back(SDisplayProfile{"Screen 1", 0, 0, geometry->width, geometry->height});
    return true;
}

bool CDesktopScreens::ReadChanges()
{
    if (!mpConnection)
        return false;
    xcb_connection_t* c = mpConnection.get();
    bool changed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c))
    {
        const std::uint8_t type = event->response_type & 0x7F;
        // ScreenChangeNotify and the general RandR Notify, which carries CRTC and output changes,
        // are both counted, each offset by the event base.
        if (mHasRandr && (type == mRandrEventBase + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
                          type == mRandrEventBase + XCB_RANDR_NOTIFY))
            changed = true;
        else if (type == XCB_CONFIGURE_NOTIFY &&
                 reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window == mRoot)
            changed = true;
        std::free(event);
    }
    // A broken connection drops everything and reports a change, so the caller sees the screen
    // list go empty.
    if (xcb_connection_has_error(c) != 0)
    {
        Lose();
        return true;
    }
    if (!changed)
        return false;
    std::vector<SDisplayProfile> screens;
    // A failed re-query after a change is treated like a lost connection.
    if (!Query(screens))
    {
        Lose();
        return true;
    }
    const auto same = [](const SDisplayProfile& a, const SDisplayProfile& b)
    {
        return a.name == b.name && a.x == b.x && a.y == b.y && a.width == b.width &&
               a.height == b.height;
    };
    // The four-iterator std::equal also compares lengths, so an added or removed screen counts as
    // a change even when the rest match.
    if (std::equal(screens.begin(), screens.end(), mScreens.begin(), mScreens.end(), same))
        return false;
    mScreens = std::move(screens);
    return true;
}

// After Lose the connection is gone, so Fd answers -1 and ReadChanges returns false at once.
void CDesktopScreens::Lose()
{
    mpConnection.reset();
    mScreens.clear();
}
