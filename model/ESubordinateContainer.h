// Which list of child groupings is meant.
#pragma once

#include <cstdint>

/// The lists of children a grouping may have.
enum ESubordinateContainer : std::uint32_t
{
    kSubPrimary = 0,      ///< tablets, transducers, parts, function groupings
    kSubExtras = 1,       ///< at a tablet: battery (0) and joystick (1)
    kSubMappings = 2,     ///< at a transducer: its mappings
    kSubApplications = 3, ///< at the driver root: the applications the driver knows
};
