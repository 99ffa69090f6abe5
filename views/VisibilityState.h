// How a view's control is shown, and how values are compared for it.
#pragma once

#include <cstdint>

enum VisibilityState : std::uint32_t
{
    kVisibilityHidden = 0,
    kVisibilityShown = 1,    ///< visible and enabled
    kVisibilityDisabled = 2, ///< visible, not enabled
    kVisibilityUnknown = 3,  ///< nothing sent yet; the next real state is always sent
};

/// The excluded outcomes of comparing the current value with a compare value. 0 holds exactly
/// when they are equal; otherwise the state holds when the outcome is not excluded.
enum ECompareStyle : std::uint32_t
{
    kCompareEqual = 0,
    kCompareExcludeEqual = 1,
    kCompareExcludeGreater = 2,
    kCompareExcludeLess = 4,
};

/// Bits of the passive result word of a view.
enum : std::uint16_t
{
    kPassiveVisibilityMask = 0x0003, ///< the visibility update to send (EUpdateEvent 1 to 3)
    kPassiveValueChanged = 0x0010,   ///< the value must be sent to the control
    kPassiveHandled = 0x0080,        ///< the addressed view dealt with the event
    kPassiveErrorMask = 0xFF00,      ///< any of these: the word is a result code
};
