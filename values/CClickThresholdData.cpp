// Click threshold levels: from slider level to pressure units and back.
#include "values/CClickThresholdData.h"

#include "values/UPressureRange.h"

#include <cstring>

namespace
{
// Component indices, in the order Init hands the items to SetComponents.
enum : std::size_t
{
    kThreshold = 0,
    kRange = 1,
};
} // namespace

OSErr16 CClickThresholdData::Init(CDriverData* threshold, CDriverData* range)
{
    // Acting count 1: only the threshold item is reverted, applied, reset and polled; the range is
    // only read.
    return SetComponents({{threshold, 2}, {range, UPressureRange::kSize}}, 1, kErrGeneric);
}

OSErr16 CClickThresholdData::ChangeValue(const void* value)
{
    std::uint16_t level = 0;
    std::uint8_t range[UPressureRange::kSize] = {};
    std::int32_t maximum = 0;
    if (const OSErr16 err = UPressureRange::ReadLevel(value, kLevelCount, level); err != kNoErr)
        return err;
    if (const OSErr16 err = ReadComponent(kRange, range); err != kNoErr)
        return err;
    if (const OSErr16 err = UPressureRange::PositiveMaximum(range, maximum); err != kNoErr)
        return err;
    // For example, the Orvel table gives 10 for level 4, so the threshold becomes 10 percent of
    // the range's maximum pressure.
    const std::uint16_t threshold =
        UPressureRange::PercentOf(ThresholdPercentageFromTable(level), maximum, 50);
    return ChangeComponent(kThreshold, &threshold);
}

OSErr16 CClickThresholdData::GetValue(void* out)
{
    if (out == nullptr)
        return kErrMissingPointer;
    std::uint16_t threshold = 0;
    if (const OSErr16 err = ReadComponent(kThreshold, &threshold); err != kNoErr)
        return err;
    std::uint8_t range[UPressureRange::kSize] = {};
    if (const OSErr16 err = ReadComponent(kRange, range); err != kNoErr)
        return err;
    // A zero or negative maximum is rejected here, before the division below can use it.
    const std::int64_t maximum = UPressureRange::MaximumPressure(range);
    if (maximum <= 0)
        return kErrBadRequest; // no percentage of nothing
    // Adding half the maximum rounds the percentage to the nearest whole number: a threshold of
    // 102 with a maximum of 1023 gives (511 + 10200) / 1023 = 10.
    const std::int64_t percentage = (maximum / 2 + std::int64_t{threshold} * 100) / maximum;
    // Each table ascends, so the first level reaching the percentage is the lowest one; with the
    // Orvel table, 10 gives level 4, and anything above 20 finds no level.
    for (std::uint16_t level = 0; level < kLevelCount; ++level)
        if (ThresholdPercentageFromTable(level) >= percentage)
        {
            // Copied as bytes, so out need not be aligned for a 16-bit number.
            std::memcpy(out, &level, sizeof level);
            return kNoErr;
        }
    return kErrBadRequest;
}

std::uint16_t CClickThresholdDataOrvel::ThresholdPercentageFromTable(std::uint16_t level) const
{
    // The percentages of levels 0 to 6; GetValue's search relies on them rising.
    static constexpr std::uint16_t kTable[kLevelCount] = {1, 2, 4, 6, 10, 15, 20};
    return FromTable(kTable, level);
}

std::uint16_t CClickThresholdDataPexa::ThresholdPercentageFromTable(std::uint16_t level) const
{
    static constexpr std::uint16_t kTable[kLevelCount] = {1, 2, 3, 4, 7, 12, 20};
    return FromTable(kTable, level);
}

std::uint16_t CClickThresholdDataIlko::ThresholdPercentageFromTable(std::uint16_t level) const
{
    static constexpr std::uint16_t kTable[kLevelCount] = {5, 6, 7, 8, 10, 15, 20};
    return FromTable(kTable, level);
}

std::uint16_t CClickThresholdDataDravo::ThresholdPercentageFromTable(std::uint16_t level) const
{
    static constexpr std::uint16_t kTable[kLevelCount] = {5, 6, 8, 10, 14, 19, 25};
    return FromTable(kTable, level);
}
