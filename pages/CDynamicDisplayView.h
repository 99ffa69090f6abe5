// The list of connected displays, by name, for choosing a monitor.
#pragma once

#include "views/CItemView.h"

#include <cstddef>
#include <cstdint>

/// An item view whose control lists the displays the driver knows, each named by the driver and
/// numbered from 1. The list is rebuilt when the display count changes; the value itself is the
/// data item's.
class CDynamicDisplayView : public CItemView
{
public:
    using CItemView::CItemView;

    OSErr16 EventHandler(SEvent* event) override;

    /// The number of displays (the driver-wide display count), or the failure of reading it.
    static OSErr16 GetDisplayCountFromDriver(std::uint16_t& count);
    /// The driver's name of display n followed by " (n)", cut to fit size bytes (terminated).
    /// A failed read still appends the number to what the buffer held; its code is returned.
    static OSErr16 GetDisplayNameFromDriver(std::uint32_t n, char* buffer, std::size_t size);

    std::uint32_t DisplayCount() const { return mDisplayCount; }

private:
    OSErr16 HandleOwnEvent(SEvent* event);

    std::uint32_t mDisplayCount = 0;
};
