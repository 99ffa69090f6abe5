// The window in front on an X display, followed while the driver runs.
#include "driver/devices/CActiveWindow.h"

#include <cstring>
#include <fstream>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <xcb/xcb.h>

namespace
{
template <typename T> using Reply = UXDisplay::Reply<T>;

/// A window property as it is; none when the window or the property is not there.
Reply<xcb_get_property_reply_t> Property(xcb_connection_t* c, std::uint32_t window,
                                         std::uint32_t atom, std::uint32_t type,
                                         std::uint32_t longs)
{
    // Asks for up to longs 32-bit units from offset 0 without deleting the property; a failed
    // request gives an empty Reply.
    return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom, type, 0, longs), nullptr));
}

/// The first 32-bit value of a property, 0 when it has none.
std::uint32_t Cardinal(const xcb_get_property_reply_t* reply)
{
    // A missing reply, a format other than 32-bit, or fewer than 4 bytes all give 0, which Query
    // treats as no window.
    if (reply == nullptr || reply->format != 32 || xcb_get_property_value_length(reply) < 4)
        return 0;
    std::uint32_t value = 0;
    std::memcpy(&value, xcb_get_property_value(reply), sizeof value);
    return value;
}
} // namespace

// Connecting, listening and the first Query all happen here, so a returned object already knows
// the window in front.
std::unique_ptr<CActiveWindow> CActiveWindow::ConnectX(std::string& error)
{
    std::uint32_t root = 0;
    UXDisplay::Connection connection = UXDisplay::Connect(error, root);
    if (!connection)
        return nullptr;
    std::unique_ptr<CActiveWindow> active(new CActiveWindow(std::move(connection), root));
    if (!active->Listen() || !active->Query(active->mWindow))
    {
        error = "X display " + UXDisplay::Name() + " stopped answering";
        return nullptr;
    }
    return active;
}

CActiveWindow::CActiveWindow(UXDisplay::Connection connection, std::uint32_t root)
    : mpConnection(std::move(connection)), mRoot(root)
{
}

CActiveWindow::~CActiveWindow() = default;

int CActiveWindow::Fd() const
{
    // This gives -1 once ReadChanges has dropped a failed connection.
    return mpConnection ? xcb_get_file_descriptor(mpConnection.get()) : -1;
}

std::uint32_t CActiveWindow::Atom(const char* name)
{
    xcb_connection_t* c = mpConnection.get();
    const Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return atom ? atom->atom : static_cast<std::uint32_t>(XCB_ATOM_NONE);
}

bool CActiveWindow::Listen()
{
    mActiveAtom = Atom("_NET_ACTIVE_WINDOW");
    mPidAtom = Atom("_NET_WM_PID");
    // Property changes on the root window include rewrites of _NET_ACTIVE_WINDOW, which
    // ReadChanges watches for.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(mpConnection.get(), mRoot, XCB_CW_EVENT_MASK, &mask);
    // A missing _NET_WM_PID atom is allowed, and Query then skips the process lookup. Without
    // _NET_ACTIVE_WINDOW there is nothing to follow.
    return mActiveAtom != XCB_ATOM_NONE && xcb_connection_has_error(mpConnection.get()) == 0;
}

void CActiveWindow::ReadProcess(std::uint32_t pid, SWindowIdentity& window)
{
    if (pid == 0)
        return;
    const std::string folder = "/proc/" + std::to_string(pid);
    char path[4096];
    // readlink writes no terminator, so its returned length bounds the copy; a failure leaves
    // program empty.
    const ssize_t length = ::readlink((folder + "/exe").c_str(), path, sizeof path - 1);
    if (length > 0)
        window.program.assign(path, static_cast<std::size_t>(length));
    std::ifstream comm(folder + "/comm");
    std::getline(comm, window.command);
}

bool CActiveWindow::Query(SWindowIdentity& window)
{
    xcb_connection_t* c = mpConnection.get();
    // The identity is reset first, so any part that cannot be read stays empty instead of keeping
    // an older value.
    window = SWindowIdentity{};
    const std::uint32_t active =
        Cardinal(Property(c, mRoot, mActiveAtom, XCB_ATOM_WINDOW, 1).get());
    if (active != XCB_WINDOW_NONE)
    {
        // WM_CLASS: the instance and the class, each ended by a NUL.
        if (const auto hint = Property(c, active, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 64))
        {
            const std::string_view text(static_cast<const char*>(xcb_get_property_value(hint.get())),
                                        static_cast<std::size_t>(xcb_get_property_value_length(hint.get())));
            // Example: "xterm\0XTerm\0" gives instance "xterm" and class "XTerm". A text with no
            // NUL is taken whole as the instance.
            const std::size_t end = text.find('\0');
            window.instance = std::string(text.substr(0, end));
            if (end != std::string_view::npos)
            {
                const std::string_view rest = text.substr(end + 1);
                window.windowClass = std::string(rest.substr(0, rest.find('\0')));
            }
        }
        if (mPidAtom != XCB_ATOM_NONE)
            ReadProcess(Cardinal(Property(c, active, mPidAtom, XCB_ATOM_CARDINAL, 1).get()), window);
    }
    return xcb_connection_has_error(c) == 0;
}

bool CActiveWindow::ReadChanges()
{
    if (!mpConnection)
        return false;
    xcb_connection_t* c = mpConnection.get();
    bool changed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c))
    {
        // Masking with 0x7F clears the bit that marks events sent by another client, so those
        // count too. Every other event is freed unread.
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
            reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom == mActiveAtom)
            changed = true;
        std::free(event);
    }
    SWindowIdentity window;
    // A connection error, or a Query that fails part-way, drops the connection and clears the
    // window. The result is true only when a window was known before.
    if (xcb_connection_has_error(c) != 0 || (changed && !Query(window)))
    {
        mpConnection.reset();
        const bool hadOne = !mWindow.Empty();
        mWindow = SWindowIdentity{};
        return hadOne;
    }
    // Only a change to the active-window property leads to a Query, and a new identity equal to
    // the old one is not reported.
    if (!changed || window == mWindow)
        return false;
    mWindow = std::move(window);
    return true;
}
