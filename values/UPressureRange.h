// Reading the maximum pressure out of a pressure range value, and shares of it.
#pragma once

#include "link/ResultCodes.h"

#include <cstdint>
#include <cstring>

/// Helpers of the pressure feel items: the driver's pressure range value is four 32-bit
/// numbers, the second of which is the maximum pressure.
class UPressureRange
{
public:
    static constexpr std::uint32_t kSize = 16;

    /// The maximum pressure held in range.
    static std::int32_t MaximumPressure(const std::uint8_t (&range)[kSize])
    {
        std::int32_t maximum = 0;
        std::memcpy(&maximum, range + sizeof maximum, sizeof maximum);
        return maximum;
    }

    /// The slider level at value, a 16-bit number: kErrMissingPointer without a value,
    /// kErrBadRequest for a level at or past levelCount.
    static OSErr16 ReadLevel(const void* value, std::uint16_t levelCount, std::uint16_t& level)
    {
        if (value == nullptr)
            return kErrMissingPointer;
        std::memcpy(&level, value, sizeof level);
        return level < levelCount ? kNoErr : kErrBadRequest;
    }

    /// The maximum pressure held in range, which shares are taken of: kErrBadRequest when it is not
    /// positive.
    static OSErr16 PositiveMaximum(const std::uint8_t (&range)[kSize], std::int32_t& maximum)
    {
        maximum = MaximumPressure(range);
        return maximum > 0 ? kNoErr : kErrBadRequest;
    }

    /// (percent × maximum + round) / 100 in integer arithmetic, kept within 16 bits.
    static std::uint16_t PercentOf(std::int64_t percent, std::int64_t maximum,
                                   std::int64_t round = 0)
    {
        const std::int64_t value = (percent * maximum + round) / 100;
        return static_cast<std::uint16_t>(value < 0 ? 0 : value > 0xFFFF ? 0xFFFF : value);
    }
};
