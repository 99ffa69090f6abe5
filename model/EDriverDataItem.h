// The numbers by which groupings hand out their settings.
#pragma once

#include <cstdint>

/// One number space for every setting a grouping hands out; each grouping serves its own
/// numbers and answers 1536 for the others.
enum EDriverDataItem : std::uint32_t
{
};
