// Where a tool on the tablet puts the pointer: pen mode (absolute) and mouse mode (relative).
#include "driver/devices/CPointerMapping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace
{
/// Which device axis each desktop axis follows in an orientation, and whether it runs backwards.
struct STurn
{
    int inputX;
    bool reverseX;
    int inputY;
    bool reverseY;
};

/// By orientation: portrait (a quarter turn clockwise: the device's top edge is on the right, so
/// desktop x grows as the device's y falls and desktop y grows with its x), landscape, portrait
/// flipped (counter-clockwise), landscape flipped (a half turn).
constexpr STurn kTurns[] = {
    {1, true, 0, false},
    {0, false, 1, false},
    {1, false, 0, true},
    {0, true, 1, true},
};

const STurn& TurnOf(std::uint16_t orientation)
{
    return kTurns[orientation < std::size(kTurns) ? orientation : CPointerMapping::kLandscape];
}

std::int32_t ToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

/// The counts a side of the tablet area covers: from its first point over its extent, inside
/// the tablet (an area beyond the tablet keeps the part on it, or its nearest edge).
void AreaSide(std::int32_t from, std::int32_t extent, std::int32_t size, double& low, double& high)
{
    const std::int64_t last = std::max<std::int64_t>(size, 1) - 1;
    const std::int64_t length = std::max<std::int64_t>(std::abs(std::int64_t{extent}), 1);
    low = static_cast<double>(std::clamp<std::int64_t>(from, 0, last));
    high = static_cast<double>(std::clamp<std::int64_t>(std::int64_t{from} + length - 1, 0, last));
}

/// Shrinks low..high, centred, to share of its length (in counts).
void Shrink(double& low, double& high, double share)
{
    const double length = std::max((high - low + 1.0) * share, 1.0);
    const double centre = (low + high) / 2.0;
    low = centre - (length - 1.0) / 2.0;
    high = centre + (length - 1.0) / 2.0;
}
} // namespace

CPointerMapping::CPointerMapping()
{
    SetMouse(kSlowestSpeed, 0, kDefaultCountsPerMm);
}

void CPointerMapping::SetPen(const SPenMapping& mapping)
{
    double low[2];
    double high[2];
    AreaSide(mapping.tabletX, mapping.tabletWidth, mapping.sizeX, low[0], high[0]);
    AreaSide(mapping.tabletY, mapping.tabletHeight, mapping.sizeY, low[1], high[1]);

    const STurn& turn = TurnOf(mapping.orientation);
    const std::int64_t screenWidth = std::max(mapping.screen.width, 1);
    const std::int64_t screenHeight = std::max(mapping.screen.height, 1);
    if (mapping.keepProportions)
    {
        // The area's width and height as the user sees them, in millimetres where the device
        // says how long a count is.
        const bool square = mapping.countsPerMmX <= 0 || mapping.countsPerMmY <= 0;
        const double perMm[2] = {square ? 1.0 : static_cast<double>(mapping.countsPerMmX),
                                 square ? 1.0 : static_cast<double>(mapping.countsPerMmY)};
        const double across = (high[turn.inputX] - low[turn.inputX] + 1.0) / perMm[turn.inputX];
        const double down = (high[turn.inputY] - low[turn.inputY] + 1.0) / perMm[turn.inputY];
        const double screenAspect =
            static_cast<double>(screenWidth) / static_cast<double>(screenHeight);
        const double areaAspect = across / down;
        if (areaAspect > screenAspect)
            Shrink(low[turn.inputX], high[turn.inputX], screenAspect / areaAspect);
        else if (areaAspect < screenAspect)
            Shrink(low[turn.inputY], high[turn.inputY], areaAspect / screenAspect);
    }

    const auto setAxis =
        [&](SAxis& axis, int input, bool reverse, std::int32_t start, std::int64_t pixels)
    {
        axis.input = input;
        axis.low = low[input];
        axis.high = high[input];
        axis.first = ToInt32(std::int64_t{start} * kSubpixels);
        axis.last = ToInt32((std::int64_t{start} + pixels) * kSubpixels - 1);
        axis.extent = static_cast<double>(axis.last) - axis.first;
        const double span = axis.high - axis.low;
        if (span <= 0.0)
        {
            // One count stands for the whole screen area: its middle.
            axis.gain = 0.0;
            axis.base = (static_cast<double>(axis.first) + axis.last) / 2.0;
            return;
        }
        const double gain = axis.extent / span;
        axis.gain = reverse ? -gain : gain;
        axis.base = static_cast<double>(axis.first) - (reverse ? axis.high : axis.low) * axis.gain;
    };
    setAxis(mAxes[0], turn.inputX, turn.reverseX, mapping.screen.x, screenWidth);
    setAxis(mAxes[1], turn.inputY, turn.reverseY, mapping.screen.y, screenHeight);
}

void CPointerMapping::Map(std::int32_t x, std::int32_t y, std::int32_t& outX,
                          std::int32_t& outY) const
{
    const std::int32_t in[2] = {x, y};
    std::int32_t* out[2] = {&outX, &outY};
    for (int i = 0; i < 2; ++i)
    {
        const SAxis& axis = mAxes[i];
        const double value = in[axis.input];
        double exact;
        if (mPrecision)
        {
            const double anchor = mAnchor[axis.input];
            exact = axis.base + axis.gain * std::clamp(anchor, axis.low, axis.high) +
                    axis.gain * (value - anchor) / kPrecisionDivisor;
        }
        else
            exact = axis.base + axis.gain * std::clamp(value, axis.low, axis.high);
        // Rounded to the nearest subpixel inside the screen area; the offset from its first
        // subpixel is not negative, so truncation rounds down.
        const double offset = std::clamp(exact - axis.first, 0.0, axis.extent);
        *out[i] = axis.first + static_cast<std::int32_t>(offset + 0.5);
    }
}

void CPointerMapping::BeginPrecision(std::int32_t x, std::int32_t y)
{
    mPrecision = true;
    mAnchor[0] = x;
    mAnchor[1] = y;
}

void CPointerMapping::SetMouse(std::uint16_t speed, std::uint16_t acceleration,
                               std::int32_t countsPerMm, std::uint16_t orientation)
{
    const double perMm = countsPerMm > 0 ? countsPerMm : kDefaultCountsPerMm;
    mPixelsPerCount = PixelsPerMm(speed) / perMm;
    mMillimetresPerCount = 1.0 / perMm;
    mAcceleration = std::min(acceleration, kMaxAcceleration);
    mMouseTurn = orientation < std::size(kTurns) ? orientation : kLandscape;
}

double CPointerMapping::PixelsPerMm(std::uint16_t speed)
{
    const int steps = kSlowestSpeed - std::clamp(speed, kFastestSpeed, kSlowestSpeed);
    return kSlowestPixelsPerMm * std::exp2(static_cast<double>(steps) / kSpeedStepsPerDoubling);
}

double CPointerMapping::AccelerationFactor(std::uint16_t acceleration, double millimetresPerSecond)
{
    const double share = std::clamp((millimetresPerSecond - kAccelerationStart) /
                                        (kAccelerationFull - kAccelerationStart),
                                    0.0, 1.0);
    return 1.0 + std::min(acceleration, kMaxAcceleration) * kAccelerationPerLevel * share;
}

void CPointerMapping::Move(std::int32_t x, std::int32_t y, std::uint64_t micros, std::int32_t& dx,
                           std::int32_t& dy)
{
    dx = 0;
    dy = 0;
    const std::int32_t previous[2] = {mLast[0], mLast[1]};
    const std::uint64_t previousMicros = mLastMicros;
    mLast[0] = x;
    mLast[1] = y;
    mLastMicros = micros;
    if (!mTracking)
    {
        mTracking = true;
        return;
    }
    const double moved[2] = {static_cast<double>(std::int64_t{x} - previous[0]),
                             static_cast<double>(std::int64_t{y} - previous[1])};
    const STurn& turn = kTurns[mMouseTurn];
    const double across = turn.reverseX ? -moved[turn.inputX] : moved[turn.inputX];
    const double down = turn.reverseY ? -moved[turn.inputY] : moved[turn.inputY];
    // The pen's speed over this step; a step with no time passed keeps the last factor.
    double factor = 1.0;
    if (mAcceleration > 0)
    {
        if (micros > previousMicros)
        {
            const double millimetres =
                std::sqrt(across * across + down * down) * mMillimetresPerCount;
            const double seconds = static_cast<double>(micros - previousMicros) / 1e6;
            mFactor = AccelerationFactor(mAcceleration, millimetres / seconds);
        }
        factor = mFactor;
    }
    const double gain = mPixelsPerCount * factor;
    const double wanted[2] = {mRest[0] + across * gain, mRest[1] + down * gain};
    std::int32_t* out[2] = {&dx, &dy};
    for (int i = 0; i < 2; ++i)
    {
        // Whole pixels towards zero, so the fraction carried keeps the motion's sign.
        constexpr double kLimit = 1e9;
        const std::int32_t whole =
            static_cast<std::int32_t>(std::clamp(wanted[i], -kLimit, kLimit));
        *out[i] = whole;
        mRest[i] = std::clamp(wanted[i] - whole, -1.0, 1.0);
    }
}

void CPointerMapping::Lift()
{
    mTracking = false;
    mFactor = 1.0;
    mRest[0] = 0.0;
    mRest[1] = 0.0;
}
