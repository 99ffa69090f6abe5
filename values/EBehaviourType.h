// How a driver data item talks to the driver.
#pragma once

#include <cstdint>

/// Chooses the shared behaviour of an item: when its changes reach the driver.
enum EBehaviourType : std::uint32_t
{
    kBehaviourLive = 0,     ///< every change goes to the driver at once
    kBehaviourApply = 1,    ///< changes wait for Apply
    kBehaviourNoDriver = 2, ///< the value lives only in the pane
};

constexpr std::uint32_t kBehaviourTypeCount = 3;
