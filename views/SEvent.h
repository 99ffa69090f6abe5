// The request passed down the view tree, and the numbers it carries.
#pragma once

#include <cstdint>

/// What an event asks of a view.
enum EEventID : std::uint32_t
{
    kEventGetValue = 0,
    kEventSetValue = 1,
    kEventRevert = 2,
    kEventSetRevert = 3,
    kEventReset = 4,
    kEventUpdate = 5,
    kEventApply = 6,
    kEventGetChildCount = 7,
    kEventGetChild = 8,
    kEventMoveChild = 9,
    kEventCreateChild = 10,
    kEventDestroyChild = 11,
};

/// Bit 15 of an event kind marks a request that only checks and changes nothing.
constexpr std::uint32_t kEventCheckOnly = 0x8000;

/// A view's number: also the tag of the control, window, tab or list that shows it.
using EViewID = std::uint32_t;

enum : EViewID
{
    kViewNone = 0,     ///< addresses no view
    kViewAll = 1001,   ///< addresses every view
    kViewUpper = 1100, ///< the root of the view tree
};

/// One request: what is asked, of which view, with an argument or result buffer.
struct SEvent
{
    std::uint32_t eventID = kEventGetValue; ///< EEventID, possibly with kEventCheckOnly
    EViewID viewID = kViewNone;
    void* eventData = nullptr;
};
