// The desktop's screens as an X display tells them, followed while the driver runs.
#pragma once

#include "driver/CDeviceProfile.h"
#include "driver/devices/UXDisplay.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// The monitors of the X display of $DISPLAY through RandR: the active monitors (RandR 1.5),
/// else the lit CRTCs of the screen resources (RandR 1.2 to 1.4), else the root window's size.
/// Screens are in global display coordinates: pixels, y downward, the primary monitor's top-left
/// corner at the origin (the space the pane gives its screens in), the primary monitor first and
/// the others in the order RandR gives them. The connection's fd goes into the driver's poll
/// loop; ReadChanges reads what arrived and asks for the screens again when RandR announces a
/// change.
class CDesktopScreens
{
public:
    /// The newest RandR version this class speaks is 1.kRandrMinor.
    static constexpr std::uint32_t kRandrMinor = 5;

    /// Connects to the X display of $DISPLAY and reads its screens; none, with the reason in
    /// error, when $DISPLAY is not set or its server cannot be reached. randrMinor caps the
    /// RandR version asked for (1.randrMinor), so that tests see how older servers are read.
    static std::unique_ptr<CDesktopScreens> ConnectX(std::string& error,
                                                     std::uint32_t randrMinor = kRandrMinor);
    ~CDesktopScreens();
    CDesktopScreens(const CDesktopScreens&) = delete;
    CDesktopScreens& operator=(const CDesktopScreens&) = delete;

    /// The connection's fd, readable when events wait; -1 once the connection is lost, so that
    /// a poll loop leaves it out.
    int Fd() const;
    /// Reads the events waiting now, never blocking; after a change of the screens that RandR
    /// (or the root window's size) announces, reads the screens again. True when the list
    /// changed. A lost connection empties the list and answers true once; Connected() then
    /// says false and every later call answers false.
    bool ReadChanges();
    bool Connected() const { return mpConnection != nullptr; }
    /// The monitors: name (the output's, such as "HDMI-1"), position and size.
    const std::vector<SDisplayProfile>& Screens() const { return mScreens; }

private:
    /// Where the screens come from, by what the server offers.
    enum class ESource
    {
        kMonitors,
        kCrtcs,
        kRootWindow,
    };
    CDesktopScreens(UXDisplay::Connection connection, std::uint32_t root);
    /// Finds what RandR offers, up to 1.randrMinor, and asks for its change events.
    void Listen(std::uint32_t randrMinor);
    /// The screens as the server has them now, primary first and moved so that the primary
    /// one is at the origin; false when the connection failed on the way.
    bool Query(std::vector<SDisplayProfile>& screens);
    bool QueryMonitors(std::vector<SDisplayProfile>& screens);
    bool QueryCrtcs(std::vector<SDisplayProfile>& screens);
    bool QueryRootWindow(std::vector<SDisplayProfile>& screens);
    /// Lets the connection go; the list empties.
    void Lose();

    UXDisplay::Connection mpConnection;
    std::uint32_t mRoot = 0;
    ESource mSource = ESource::kRootWindow;
    bool mHasRandr = false;
    bool mHasPrimary = false;      ///< the server tells the primary output (RandR 1.3)
    bool mHasCurrentQuery = false; ///< screen resources without probing the outputs (1.3)
    std::uint8_t mRandrEventBase = 0;
    std::vector<SDisplayProfile> mScreens;
};
