// One input event as the kernel's event devices report it.
#pragma once

#include <cstdint>

/// An event of an event device: its type, code and value (linux/input-event-codes.h), and when
/// it happened in microseconds (any origin; recordings count from their first event).
struct SInputEvent
{
    std::uint64_t micros = 0;
    std::uint16_t type = 0;
    std::uint16_t code = 0;
    std::int32_t value = 0;

    friend bool operator==(const SInputEvent&, const SInputEvent&) = default;
};
