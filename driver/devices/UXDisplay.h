// The driver's connections to the X display of $DISPLAY.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

struct xcb_connection_t;

/// Opens connections to the X display that $DISPLAY names, for the parts of the driver that
/// follow the desktop (its screens, the window in front). Each part has a connection of its
/// own, so that each reads only the events it asked for.
class UXDisplay
{
public:
    struct SDisconnect
    {
        void operator()(xcb_connection_t* connection) const;
    };
    using Connection = std::unique_ptr<xcb_connection_t, SDisconnect>;

    /// A reply of xcb, freed with free().
    template <typename T> struct SFree
    {
        void operator()(T* reply) const { std::free(reply); }
    };
    template <typename T> using Reply = std::unique_ptr<T, SFree<T>>;

    /// Connects to $DISPLAY; none, with the reason in error, when it is not set or its server
    /// cannot be reached. root receives the root window of the display's screen.
    static Connection Connect(std::string& error, std::uint32_t& root);
    /// The display's name as $DISPLAY gives it, for messages.
    static std::string Name();
};
