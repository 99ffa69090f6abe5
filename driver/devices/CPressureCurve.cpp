// The pressure curve of a tip or an eraser: device pressure in, the virtual pen's pressure out.
#include "driver/devices/CPressureCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
/// Halvings of the Bezier parameter per sample: far below a device unit for any 16-bit range.
constexpr int kBisections = 40;

/// One coordinate of the curve at parameter t. The cubic raised from a quadratic through the
/// control value is that quadratic, which is cheaper to evaluate.
double Bezier(double from, double control, double to, double t)
{
    const double u = 1.0 - t;
    return u * u * from + 2.0 * u * t * control + t * t * to;
}
} // namespace

CPressureCurve::CPressureCurve()
{
    Set({0, 0, 1023 / 2, 1023 / 2, 1023, 1023}, 1023);
}

void CPressureCurve::Set(const std::array<std::int32_t, 6>& curve, std::int32_t maxPressure)
{
    const std::int64_t max = std::max(maxPressure, 1);
    const auto inRange = [max](std::int32_t value)
    { return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, max)); };
    const auto toOut = [max](double value)
    { return static_cast<std::int32_t>(std::floor(value * kMaxOut / max + 0.5)); };

    const std::int32_t c0 = inRange(curve[0]);
    const std::int32_t c1 = inRange(curve[1]);
    const std::int32_t c4 = inRange(curve[4]);
    const std::int32_t c5 = std::max(inRange(curve[5]), c0);
    mLow = c1;
    mBelow = toOut(c0);
    mAbove = toOut(c5);
    if (c4 <= c1)
    {
        // A step at c1: the table is never read.
        mHigh = c1 < std::numeric_limits<std::int32_t>::max() ? c1 + 1 : c1;
        mSpan = 1;
        mTable.fill(mAbove);
        return;
    }
    mHigh = c4;
    mSpan = c4 - c1;

    // The control point by its shares of the box between the ends.
    const double across = static_cast<double>(inRange(curve[3])) / static_cast<double>(max);
    const double up = static_cast<double>(inRange(curve[2])) / static_cast<double>(max);
    const double controlX = c1 + across * (c4 - c1);
    const double controlY = c0 + up * (c5 - c0);

    // Each sample's parameter by bisection: the input coordinate rises with the parameter, as
    // the control point lies between the ends.
    for (int i = 0; i < kSamples; ++i)
    {
        const double input = c1 + static_cast<double>(c4 - c1) * i / (kSamples - 1);
        double low = 0.0;
        double high = 1.0;
        for (int step = 0; step < kBisections; ++step)
        {
            const double middle = (low + high) / 2.0;
            if (Bezier(c1, controlX, c4, middle) < input)
                low = middle;
            else
                high = middle;
        }
        mTable[static_cast<std::size_t>(i)] = toOut(Bezier(c0, controlY, c5, (low + high) / 2.0));
    }
    // The ends exactly, and never a fall from rounding.
    mTable.front() = mBelow;
    mTable.back() = mAbove;
    for (std::size_t i = 1; i < mTable.size(); ++i)
        mTable[i] = std::clamp(mTable[i], mTable[i - 1], mAbove);
}
