// A three-dimensional box given by an origin and an extent.
#pragma once

#include "values/CKolvoPoint.h"

#include <cstdint>

/// A box in tablet or screen units: an origin and an extent per axis, both corners inclusive.
/// The far corner on an axis lies |extent| - 1 beyond the origin. Arithmetic never wraps: an
/// extent that would not fit 32 bits is refused, and a far corner beyond 32 bits is clamped.
class CKolvoArea
{
public:
    CKolvoArea() = default;

    void SetArea(const CKolvoPoint& origin, const CKolvoPoint& extent);
    /// Origin (x1, y1, z1) and extent (x2 - x1 + 1, y2 - y1 + 1, z2 - z1 + 1), so that both
    /// corners are inclusive. Returns false, leaving the area as it was, when an extent would
    /// not fit a signed 32-bit number.
    [[nodiscard]] bool SetArea2(std::int32_t x1, std::int32_t y1, std::int32_t z1, std::int32_t x2,
                                std::int32_t y2, std::int32_t z2);

    /// The far corner on that axis, |extent| + origin - 1, clamped to the 32-bit range.
    std::int32_t GetPoint2X() const { return FarCorner(mOrigin.x, mExtent.x); }
    std::int32_t GetPoint2Y() const { return FarCorner(mOrigin.y, mExtent.y); }
    std::int32_t GetPoint2Z() const { return FarCorner(mOrigin.z, mExtent.z); }

    const CKolvoPoint& Origin() const { return mOrigin; }
    const CKolvoPoint& Extent() const { return mExtent; }

    /// The extent from a to b with both ends inclusive, b - a + 1, in 64 bits.
    static std::int64_t InclusiveSpan(std::int32_t a, std::int32_t b)
    {
        return std::int64_t{b} - std::int64_t{a} + 1;
    }

private:
    static std::int32_t FarCorner(std::int32_t origin, std::int32_t extent);

    CKolvoPoint mOrigin;
    CKolvoPoint mExtent;
};
