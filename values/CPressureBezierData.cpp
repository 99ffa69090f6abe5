// Pressure curve levels: from slider level to curve points and back.
#include "values/CPressureBezierData.h"

#include "values/UPressureRange.h"

#include <cstring>

namespace
{
// Indices of the curve and range components, in the order Init passes them.
enum : std::size_t
{
    kCurve = 0,
    kRange = 1,
};
// 12 curve bytes hold six 16-bit points.
constexpr std::size_t kCurvePoints = CPressureBezierData::kCurveSize / sizeof(std::uint16_t);
} // namespace

OSErr16 CPressureBezierData::Init(CDriverData* curve, CDriverData* range)
{
    return SetComponents({{curve, kCurveSize}, {range, UPressureRange::kSize}}, 1, kErrGeneric);
}

std::uint32_t CPressureBezierData::PressureTest(std::uint16_t level) const
{
    const SBezierPercentages percentages = PercentValuesFromTable(level);
    // Example (Orvel): level 2 {4, 66, 33} gives 66 × 100 / 33 = 200, and level 3 gives 100. A
    // level past the table has second 0 and yields 0 rather than dividing by zero.
    return percentages.second != 0 ? percentages.first * 100u / percentages.second : 0;
}

OSErr16 CPressureBezierData::ChangeValue(const void* value)
{
    std::uint16_t level = 0;
    std::uint16_t curve[kCurvePoints] = {};
    std::uint8_t range[UPressureRange::kSize] = {};
    std::int32_t maximum = 0;
    // The level is checked before the components are read. Any failure returns before the write,
    // leaving the curve as it was.
    if (const OSErr16 err = UPressureRange::ReadLevel(value, kLevelCount, level); err != kNoErr)
        return err;
    if (const OSErr16 err = ReadComponent(kCurve, curve); err != kNoErr)
        return err;
    if (const OSErr16 err = ReadComponent(kRange, range); err != kNoErr)
        return err;
    if (const OSErr16 err = UPressureRange::PositiveMaximum(range, maximum); err != kNoErr)
        return err;
    const SBezierPercentages percentages = PercentValuesFromTable(level);
    // Only points 1 to 3 are replaced, and the others keep what was read. Example: maximum 1023 at
    // Orvel level 3 gives 6 × 1023 / 100 = 61, then 511 and 511.
    curve[1] = UPressureRange::PercentOf(percentages.threshold, maximum);
    curve[2] = UPressureRange::PercentOf(percentages.first, maximum);
    curve[3] = UPressureRange::PercentOf(percentages.second, maximum);
    return ChangeComponent(kCurve, curve);
}

OSErr16 CPressureBezierData::GetValue(void* out)
{
    if (out == nullptr)
        return kErrMissingPointer;
    std::uint16_t curve[kCurvePoints] = {};
    if (const OSErr16 err = ReadComponent(kCurve, curve); err != kNoErr)
        return err;
    // When point 3 is zero, point 2 × 100 stands in for the ratio. Example: points 511 and 511
    // give ratio 100.
    const std::uint32_t ratio = curve[3] != 0 ? curve[2] * 100u / curve[3] : curve[2] * 100u;
    std::uint16_t level = 0;
    // The scan runs from level 6 down to 1 and stops at the first level whose midpoint with the
    // level below exceeds the ratio. Otherwise the level stays 0. Orvel with ratio 100: the
    // midpoints for levels 6, 5 and 4 are 10, 35 and 75, all too low. Level 3's midpoint is (100 +
    // 200) / 2 = 150, so level 3 is chosen.
    for (std::uint16_t i = kLevelCount - 1; i >= 1; --i)
        if (ratio < (PressureTest(i) + PressureTest(i - 1)) / 2)
        {
            level = i;
            break;
        }
    std::memcpy(out, &level, sizeof level);
    return kNoErr;
}

SBezierPercentages CPressureBezierDataOrvel::PercentValuesFromTable(std::uint16_t level) const
{
    // Rows are levels 0 to 6 as threshold, first and second percentages. The first falls and the
    // second rises, so steepness drops as the level grows. The scan in GetValue relies on that
    // order.
    static constexpr SBezierPercentages kTable[kLevelCount] = {
        {1, 100, 5},  {2, 83, 17},  {4, 66, 33}, {6, 50, 50},
        {10, 33, 66}, {15, 17, 83}, {20, 1, 100}};
    return FromTable(kTable, level);
}

SBezierPercentages CPressureBezierDataPexa::PercentValuesFromTable(std::uint16_t level) const
{
    // Same row layout as the other families.
    static constexpr SBezierPercentages kTable[kLevelCount] = {
        {1, 100, 13}, {2, 83, 25},  {3, 67, 38},  {4, 50, 50},
        {7, 38, 67},  {12, 25, 83}, {20, 13, 100}};
    return FromTable(kTable, level);
}

SBezierPercentages CPressureBezierDataIlko::PercentValuesFromTable(std::uint16_t level) const
{
    static constexpr SBezierPercentages kTable[kLevelCount] = {
        {5, 100, 5},  {6, 83, 17},  {7, 66, 33}, {8, 50, 50},
        {10, 33, 66}, {15, 17, 83}, {20, 1, 100}};
    return FromTable(kTable, level);
}

SBezierPercentages CPressureBezierDataDravo::PercentValuesFromTable(std::uint16_t level) const
{
    static constexpr SBezierPercentages kTable[kLevelCount] = {
        {5, 100, 13}, {6, 80, 24},  {8, 57, 42},  {10, 38, 67},
        {14, 30, 78}, {19, 22, 89}, {25, 13, 100}};
    return FromTable(kTable, level);
}
