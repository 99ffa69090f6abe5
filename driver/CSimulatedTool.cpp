// The simulated tool: a looping script, or a reading held by hand.
#include "driver/CSimulatedTool.h"

#include <cmath>

namespace
{
// Rounds the straight line from from to to at fraction t to the nearest integer: from 0, to 100
// and t 0.25 give 25. The difference is taken in double, so ends of opposite sign cannot overflow
// 32 bits.
std::int32_t Between(std::int32_t from, std::int32_t to, double t)
{
    return static_cast<std::int32_t>(std::lround(from + (static_cast<double>(to) - from) * t));
}
} // namespace

CSimulatedTool::CSimulatedTool(std::vector<SScriptStep> script) : mScript(std::move(script))
{
    for (const SScriptStep& step : mScript)
        mLength += step.seconds;
    // A script with no steps, or whose steps sum to zero, less or NaN, cannot loop, so the tool
    // starts held by hand with a default reading.
    mManual = mScript.empty() || !(mLength > 0);
}

SToolReading CSimulatedTool::ReadingAt(double seconds) const
{
    if (mManual)
        return mHeld;
    // fmod keeps the sign of its first operand, so times before the origin come out negative.
    // Adding the length folds them into the loop: length 10 and 3 seconds before the origin give t
    // = 7.
    double t = std::fmod(seconds - mOrigin, mLength);
    if (t < 0)
        t += mLength;
    // Each step's seconds are taken off t in turn until t falls inside a step; what is left is the
    // time into that step.
    for (const SScriptStep& step : mScript)
    {
        if (t >= step.seconds)
        {
            t -= step.seconds;
            continue;
        }
        SToolReading reading;
        // A step with a negative tool stands for the tool out of proximity: the default reading.
        if (step.tool < 0)
            return reading;
        const double f = t / step.seconds;
        reading.proximity = true;
        reading.tool = step.tool;
        reading.eraser = step.eraser;
        reading.x = Between(step.fromX, step.toX, f);
        reading.y = Between(step.fromY, step.toY, f);
        reading.pressure = Between(step.fromPressure, step.toPressure, f);
        reading.tiltX = step.tiltX;
        reading.tiltY = step.tiltY;
        // Bit 0 of the switches is set whenever pressure is above zero.
        reading.switches = step.switches | (reading.pressure > 0 ? 1u : 0u);
        // One full turn per step, counted in 360 * 64 units: f 0.5 gives 11520, and the modulo
        // turns f 1.0 back into 0.
        reading.rotation = static_cast<std::int32_t>(std::lround(f * 360 * 64)) % (360 * 64);
        return reading;
    }
    // Reached when no step holds t, for example when some step's seconds are negative.
    return SToolReading{};
}

SToolReading& CSimulatedTool::TakeOver(double seconds)
{
    if (!mManual)
    {
        // Freezes the script's reading at that moment. Later TakeOver calls keep the held reading
        // and return it for editing in place.
        mHeld = ReadingAt(seconds);
        mManual = true;
    }
    return mHeld;
}

void CSimulatedTool::ResumeScript(double seconds)
{
    // A script that cannot loop leaves the tool held by hand.
    if (mScript.empty() || !(mLength > 0))
        return;
    mManual = false;
    // Moving the origin to now starts the loop again at its first step.
    mOrigin = seconds;
}
