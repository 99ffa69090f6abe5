// What the kernel tells of one event device: its identity, properties and capabilities.
#pragma once

#include <linux/input.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

/// The range of one absolute axis, as the kernel's input_absinfo gives it.
struct SAxisRange
{
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t fuzz = 0;
    std::int32_t flat = 0;
    std::int32_t resolution = 0; ///< units per millimetre (per radian for rotations)

    friend bool operator==(const SAxisRange&, const SAxisRange&) = default;
};

/// One event device: a tablet's pen, pad or touch part, or one of the driver's virtual
/// devices. Codes are those of linux/input-event-codes.h.
struct SInputDevice
{
    std::string name;
    std::uint16_t bus = 0, vendor = 0, product = 0, version = 0;
    /// The devices of one physical tablet share it (their common parent device).
    std::string group;
    /// Where the device was read from: its device node, or a recording's path.
    std::string node;
    std::bitset<INPUT_PROP_CNT> properties;
    std::bitset<EV_CNT> types;
    std::bitset<KEY_CNT> keys;
    std::bitset<REL_CNT> relative;
    std::bitset<ABS_CNT> absolute;
    std::bitset<MSC_CNT> misc;
    std::array<SAxisRange, ABS_CNT> axes{};

    bool HasKey(unsigned code) const { return code < KEY_CNT && keys.test(code); }
    bool HasAbsolute(unsigned code) const { return code < ABS_CNT && absolute.test(code); }
    bool HasRelative(unsigned code) const { return code < REL_CNT && relative.test(code); }
    bool HasProperty(unsigned code) const { return code < INPUT_PROP_CNT && properties.test(code); }
    const SAxisRange& Axis(unsigned code) const { return axes[code < ABS_CNT ? code : 0]; }

    /// Whether the device can send an event of this type and code.
    bool Has(unsigned type, unsigned code) const;
    /// Adds a capability (the event type with it); an absolute axis takes its range.
    void Enable(unsigned type, unsigned code);
    void EnableAxis(unsigned code, const SAxisRange& range);
};
