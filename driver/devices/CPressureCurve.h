// The pressure curve of a tip or an eraser: device pressure in, the virtual pen's pressure out.
#pragma once

#include <array>
#include <cstdint>

/// The curve item of a tip or an eraser, six numbers c0..c5 in the device's pressure units
/// (maximum M), made into a table once and applied to every frame without allocation.
///
/// The output rises from c0 at input c1 to c5 at input c4 along a cubic Bezier
/// P0 = (c1, c0), P1, P2, P3 = (c4, c5) in (input, output) space. Its inner points come from one
/// control point C: P1 = P0 + 2/3 (C - P0), P2 = P3 + 2/3 (C - P3), so the curve is the quadratic
/// through C raised to a cubic. C is placed in the box between P0 and P3 by the shares c3 / M
/// across and c2 / M up: C = (c1 + c3 / M (c4 - c1), c0 + c2 / M (c5 - c0)). With no threshold
/// and full ends (c0 = c1 = 0, c4 = c5 = M) that is the point (c3, c2) itself; with a threshold
/// the shape is kept, so equal control values (the middle feel) give a straight line from the
/// threshold up, larger c2 than c3 bends the curve up (softer) and smaller bends it down (firmer).
///
/// Input at or below c1 gives c0, at or above c4 gives c5. Whatever numbers are stored (tabletctl
/// writes any): each is taken into 0..M, which keeps C inside the box; c5 below c0 is taken as
/// c0; so the output never falls while the input rises. When c4 is not above c1 the curve is a
/// step at c1: c0 up to and at c1, c5 above it.
class CPressureCurve
{
public:
    /// The output's full scale: the device's maximum pressure becomes this.
    static constexpr std::int32_t kMaxOut = 65535;
    /// Samples over [c1, c4]; a power of two plus one, so that the steps divide evenly.
    static constexpr int kSamples = 257;

    /// A straight line from 0 to kMaxOut over 0..1023 until Set is called.
    CPressureCurve();

    /// Builds the table for the curve item and the device's maximum pressure (below 1 is taken
    /// as 1). Called once a settings change; does no allocation.
    void Set(const std::array<std::int32_t, 6>& curve, std::int32_t maxPressure);

    /// The output for a device pressure, 0..kMaxOut (device units x kMaxOut / M, rounded),
    /// interpolated linearly between the samples.
    std::int32_t Apply(std::int32_t pressure) const
    {
        if (pressure <= mLow)
            return mBelow;
        if (pressure >= mHigh)
            return mAbove;
        const std::int64_t scaled = std::int64_t{pressure - mLow} * (kSamples - 1);
        const std::int64_t index = scaled / mSpan;
        const std::int64_t part = scaled % mSpan;
        const std::int32_t from = mTable[static_cast<std::size_t>(index)];
        const std::int32_t to = mTable[static_cast<std::size_t>(index) + 1];
        return from + static_cast<std::int32_t>(((to - from) * part + mSpan / 2) / mSpan);
    }

private:
    std::array<std::int32_t, kSamples> mTable{}; ///< outputs at c1 + i (c4 - c1) / 256
    std::int32_t mLow = 0;                       ///< c1: at and below it the output is mBelow
    std::int32_t mHigh = 0;                      ///< c4: at and above it the output is mAbove
    std::int64_t mSpan = 1;                      ///< c4 - c1, above 0 whenever the table is used
    std::int32_t mBelow = 0;                     ///< c0 in output units
    std::int32_t mAbove = 0;                     ///< c5 in output units
};
