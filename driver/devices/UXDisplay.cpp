// The driver's connections to the X display of $DISPLAY.
#include "driver/devices/UXDisplay.h"

#include <xcb/xcb.h>

namespace
{
// Turns the error code from xcb_connection_has_error into a phrase for the message. Any code not
// listed, including one a newer xcb may add, falls to a general phrase.
const char* ConnectionErrorText(int code)
{
    switch (code)
    {
    case XCB_CONN_ERROR:
        return "the server cannot be reached or closed the connection";
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED:
        return "an extension is not supported";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
        return "out of memory";
    case XCB_CONN_CLOSED_REQ_LEN_EXCEED:
        return "a request was too long";
    case XCB_CONN_CLOSED_PARSE_ERR:
        return "the display name cannot be read";
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return "the display has no such screen";
    default:
        return "the connection failed";
    }
}
} // namespace

void UXDisplay::SDisconnect::operator()(xcb_connection_t* connection) const
{
    xcb_disconnect(connection);
}

std::string UXDisplay::Name()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr ? display : "";
}

// When DISPLAY is empty or unset, this fails before any connection is tried. A failed xcb
// connection is found with xcb_connection_has_error, not by a null pointer, and the unique_ptr
// disconnects it on each early return.
UXDisplay::Connection UXDisplay::Connect(std::string& error, std::uint32_t& root)
{
    const std::string display = Name();
    if (display.empty())
    {
        error = "no X display: DISPLAY is not set";
        return nullptr;
    }
    int screenNumber = 0;
    Connection connection(xcb_connect(display.c_str(), &screenNumber));
    if (const int code = xcb_connection_has_error(connection.get()); code != 0)
    {
        error = "cannot connect to X display " + display + ": " + ConnectionErrorText(code);
        return nullptr;
    }
    // xcb_connect put the screen from the display name into screenNumber, for example 1 for
    // ":0.1". The loop steps that many times from the first screen. If the setup has fewer
    // screens, rem runs down to 0 and the check below reports it.
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem <= 0 || screens.data == nullptr)
    {
        error = "X display " + display + " has no screen " + std::to_string(screenNumber);
        return nullptr;
    }
    // root is written only on success; on a failure it keeps what the caller passed in.
    root = screens.data->root;
    return connection;
}
