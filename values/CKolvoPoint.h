// A point or extent in tablet or screen units.
#pragma once

#include <cstdint>

/// Three signed 32-bit numbers x, y, z; laid out as the driver's 12-byte point and extent values.
struct CKolvoPoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;

    friend bool operator==(const CKolvoPoint&, const CKolvoPoint&) = default;
};
static_assert(sizeof(CKolvoPoint) == 12, "a point is the driver's 12-byte value");
