// Gathers one event device's events into frames.
#pragma once

#include "driver/devices/SInputEvent.h"
#include "driver/devices/STabletFrame.h"

#include <cstdint>
#include <vector>

/// Keeps the state of one event device of a tablet and completes a frame at each SYN_REPORT.
/// Values out of an axis's range are clamped to it. After SYN_DROPPED the events up to the next
/// SYN_REPORT are incomplete and are dropped (a device read through libevdev resyncs and sends
/// the state that was lost as ordinary events); leaving proximity releases every tool button,
/// so that no button stays down whatever was lost.
class CFrameAssembler
{
public:
    /// The ranges of the axes that values are clamped to; an axis absent from the device keeps
    /// [min, max] = [0, 0] and is not clamped.
    struct SRanges
    {
        std::int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
        std::int32_t minPressure = 0, maxPressure = 0;
    };

    CFrameAssembler() = default;
    /// padButtons: the pad's button codes, whose index is the button's bit in the frame.
    CFrameAssembler(const SRanges& ranges, std::vector<std::uint16_t> padButtons);

    /// Takes one event; true when it ends a frame, which Frame() then holds.
    bool Add(const SInputEvent& event);
    const STabletFrame& Frame() const { return mFrame; }
    /// Frames completed since the start.
    std::uint64_t FrameCount() const { return mFrames; }

private:
    void Key(std::uint16_t code, bool down);
    void Absolute(std::uint16_t code, std::int32_t value);

    SRanges mRanges;
    std::vector<std::uint16_t> mPadButtons;
    STabletFrame mFrame;      ///< the state as of the last complete frame
    STabletFrame mNext;       ///< the state being gathered
    std::uint32_t mToolsDown = 0; ///< BTN_TOOL_ codes held, as bits from BTN_TOOL_PEN
    bool mDropping = false;
    std::uint64_t mFrames = 0;
};
