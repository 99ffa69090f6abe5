// Boxes over an origin and an extent: corners computed without wrapping.
#include "values/CKolvoArea.h"

#include <limits>

namespace
{
// The signed 32-bit range held in 64 bits, so spans and corners can be checked before they are
// narrowed.
constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

bool Fits(std::int64_t value)
{
    return value >= kMin && value <= kMax;
}
} // namespace

void CKolvoArea::SetArea(const CKolvoPoint& origin, const CKolvoPoint& extent)
{
    mOrigin = origin;
    mExtent = extent;
}

bool CKolvoArea::SetArea2(std::int32_t x1, std::int32_t y1, std::int32_t z1, std::int32_t x2,
                          std::int32_t y2, std::int32_t z2)
{
    const std::int64_t width = InclusiveSpan(x1, x2);
    const std::int64_t height = InclusiveSpan(y1, y2);
    const std::int64_t depth = InclusiveSpan(z1, z2);
    // All three spans are checked before anything is stored, so a refusal leaves the area
    // unchanged; for example x1 = -2147483648 and x2 = 2147483647 give a width of 4294967296,
    // which fails.
    if (!Fits(width) || !Fits(height) || !Fits(depth))
        return false;
    mOrigin = {x1, y1, z1};
    mExtent = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
               static_cast<std::int32_t>(depth)};
    return true;
}

std::int32_t CKolvoArea::FarCorner(std::int32_t origin, std::int32_t extent)
{
    // Negated in 64 bits so an extent of INT32_MIN cannot overflow; origin 10 with extent -5 gives
    // corner 10 + 5 - 1 = 14.
    const std::int64_t magnitude = extent < 0 ? -std::int64_t{extent} : std::int64_t{extent};
    const std::int64_t corner = magnitude + origin - 1;
    return static_cast<std::int32_t>(corner < kMin ? kMin : corner > kMax ? kMax : corner);
}
