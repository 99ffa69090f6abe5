// The event translator of this platform: control events in, update notifications out.
#pragma once

#include "link/CMacOSXDriverInterface.h"
#include "views/CEventTranslator.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

/// The notification that carries a view's update to the control with the view's tag.
inline constexpr std::string_view kDriverEventNotification = "Driver Event Notification";
/// Its user information: the tag of the control to update ...
inline constexpr std::string_view kControlTagKey = "Driver Event Control Tag Key";
/// ... and the update (EUpdateEvent), both 32-bit signed integers.
inline constexpr std::string_view kEUpdateEventKey = "Driver Update Event Key";
/// Stop periodic refreshing while the user acts; no payload.
inline constexpr std::string_view kDriverPauseTimersNotification =
    "Driver Pause Timers Notification";
/// Periodic refreshing may run again; no payload.
inline constexpr std::string_view kDriverResumeTimersNotification =
    "Driver Resume Timers Notification";

/// An update on its way out to a control.
struct SDriverEvent
{
    std::int32_t viewID = 0;      ///< EViewID: the tag of the control to update
    std::int32_t updateEvent = 0; ///< EUpdateEvent
};

/// Turns calls from the window layer into events for the view tree, with the value
/// conversions of a few views, and views' updates into "Driver Event Notification"s on the
/// default notification center. Nested calls are limited to kMaxDepth + 1.
class CMacOSXEventTranslator : public CEventTranslator
{
public:
    /// A call is refused with kErrGeneric while more than this many calls are running.
    static constexpr std::uint16_t kMaxDepth = 30;

    /// Views with conversions of their own.
    enum : EViewID
    {
        kViewSideSwitch1Menu = 1202,
        kViewSideSwitch2Menu = 1203,
        kViewMouseSpeed = 1314,
        kViewVersionText = 2251,
        kViewMouseModeSpeed = 2305,
        kViewDiagnostics = 3000,
    };
    /// The function code whose choice on a side switch menu runs the Ink check.
    static constexpr std::int32_t kFunctionInk = 24;
    /// Callers of the version text view pass a buffer of at least this many bytes.
    static constexpr std::size_t kVersionTextSize = 32;

    OSErr16 EventHandler(std::uint32_t eventID, std::uint32_t viewID, void* data) override;
    /// Posts update for viewID and returns 0 once every observer has run.
    OSErr16 EventBackToFramework(EViewID viewID, EUpdateEvent update) override;
    /// Posts "Driver Event Notification" with the two fields of event as its user information.
    OSErr16 BroadcastMessage(const SDriverEvent* event);

    /// What runs when function code 24 is chosen on a pen side switch menu, before the choice
    /// enters the view tree; the window layer sets it. Nothing runs while it is empty.
    void SetInkCheck(std::function<void()> check) { mInkCheck = std::move(check); }

    /// Writes version (packed as bundle version numbers are) as "major.minor.bugfix<stage>build"
    /// into out, which holds kVersionTextSize bytes. The stage is ß for 0x60, - for 0x80, a for
    /// 0x40 and ? for any other.
    static void FormatVersionText(std::uint32_t version, char* out);

    /// How many calls of EventHandler are running now.
    std::uint16_t Depth() const { return mDepth; }

private:
    OSErr16 WriteVersionText(void* data);

    std::uint16_t mDepth = 0;
    std::function<void()> mInkCheck;
    /// The pane bundle's version number, once found.
    std::optional<std::uint32_t> mPaneVersion;
};
