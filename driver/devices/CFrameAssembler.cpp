// Gathers one event device's events into frames.
#include "driver/devices/CFrameAssembler.h"

#include <linux/input.h>

#include <algorithm>
#include <bit>

namespace
{
std::int32_t Clamp(std::int32_t value, std::int32_t low, std::int32_t high)
{
    return low < high ? std::clamp(value, low, high) : value;
}
} // namespace

CFrameAssembler::CFrameAssembler(const SRanges& ranges, std::vector<std::uint16_t> padButtons)
    : mRanges(ranges), mPadButtons(std::move(padButtons))
{
}

bool CFrameAssembler::Add(const SInputEvent& event)
{
    if (event.type == EV_SYN)
    {
        if (event.code == SYN_DROPPED)
        {
            mDropping = true;
            return false;
        }
        if (event.code != SYN_REPORT)
            return false;
        if (mDropping)
        {
            // What came since the drop is part of a frame whose start was lost: the frame
            // before it stands.
            mDropping = false;
            mNext = mFrame;
            mNext.relativeWheel = 0;
            return false;
        }
        mNext.micros = event.micros;
        if (!mNext.InProximity())
        {
            // No tool: nothing of a tool may stay pressed.
            mNext.touch = false;
            mNext.buttons = 0;
            mNext.pressure = 0;
        }
        mFrame = mNext;
        mNext.relativeWheel = 0;
        ++mFrames;
        return true;
    }
    if (mDropping)
        return false;
    switch (event.type)
    {
    case EV_KEY:
        Key(event.code, event.value != 0);
        break;
    case EV_ABS:
        Absolute(event.code, event.value);
        break;
    case EV_REL:
        if (event.code == REL_WHEEL)
            mNext.relativeWheel += event.value;
        break;
    case EV_MSC:
        if (event.code == MSC_SERIAL)
            mNext.serial = static_cast<std::uint32_t>(event.value);
        break;
    default:
        break;
    }
    return false;
}

void CFrameAssembler::Key(std::uint16_t code, bool down)
{
    if (code >= BTN_TOOL_PEN && code <= BTN_TOOL_LENS)
    {
        const std::uint32_t bit = 1U << (code - BTN_TOOL_PEN);
        mToolsDown = down ? (mToolsDown | bit) : (mToolsDown & ~bit);
        // The tool in proximity is the one that came last; when it leaves while another is
        // still held (a kernel that reports the pen and the eraser at once), that one is.
        if (down)
            mNext.tool = code;
        else if (mNext.tool == code)
            mNext.tool = mToolsDown == 0
                             ? 0
                             : static_cast<std::uint16_t>(BTN_TOOL_PEN + std::countr_zero(mToolsDown));
        return;
    }
    if (code == BTN_TOUCH)
    {
        mNext.touch = down;
        return;
    }
    if (const int bit = UFrameButtons::BitOf(code); bit >= 0)
        mNext.buttons = down ? (mNext.buttons | (1U << bit)) : (mNext.buttons & ~(1U << bit));
    // A pad's left or right button counts among its own buttons too.
    const auto pad = std::find(mPadButtons.begin(), mPadButtons.end(), code);
    if (pad != mPadButtons.end() && pad - mPadButtons.begin() < 64)
    {
        const std::uint64_t bit = std::uint64_t{1} << (pad - mPadButtons.begin());
        mNext.padButtons = down ? (mNext.padButtons | bit) : (mNext.padButtons & ~bit);
    }
}

void CFrameAssembler::Absolute(std::uint16_t code, std::int32_t value)
{
    switch (code)
    {
    case ABS_X:
        mNext.x = Clamp(value, mRanges.minX, mRanges.maxX);
        break;
    case ABS_Y:
        mNext.y = Clamp(value, mRanges.minY, mRanges.maxY);
        break;
    case ABS_PRESSURE:
        mNext.pressure = Clamp(value, mRanges.minPressure, mRanges.maxPressure);
        break;
    case ABS_DISTANCE:
        mNext.distance = value;
        break;
    case ABS_TILT_X:
        mNext.tiltX = value;
        break;
    case ABS_TILT_Y:
        mNext.tiltY = value;
        break;
    case ABS_Z:
        mNext.rotation = value;
        break;
    case ABS_WHEEL:
        mNext.wheel = value;
        break;
    case ABS_THROTTLE:
        mNext.ring2 = value;
        break;
    case ABS_RX:
        mNext.stripX = value;
        break;
    case ABS_RY:
        mNext.stripY = value;
        break;
    case ABS_MISC:
        mNext.toolId = value;
        break;
    default:
        break;
    }
}
