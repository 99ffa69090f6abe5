// The updates a view sends back to the control that shows it.
#pragma once

#include <cstdint>

enum EUpdateEvent : std::uint32_t
{
    kUpdateValue = 0, ///< the value changed: the control asks for it
    kUpdateHide = 1,
    kUpdateShow = 2,
    kUpdateDisable = 3,
    kUpdateRemoveSelected = 5, ///< a list removes its selected row
};
