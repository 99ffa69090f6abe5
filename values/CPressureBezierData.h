// The pressure curve as a slider level, for each tool family.
#pragma once

#include "values/CDerivedData.h"

/// The three percentages of the maximum pressure that shape the curve at one level.
struct SBezierPercentages
{
    std::uint16_t threshold = 0; ///< where the curve starts
    std::uint16_t first = 0;     ///< the first control value
    std::uint16_t second = 0;    ///< the second control value
};

/// Presents the driver's pressure curve (six 16-bit numbers) as a slider level 0 to 6 (2 bytes),
/// through a family's table of percentages.
class CPressureBezierData : public CDerivedData
{
public:
    static constexpr std::uint16_t kLevelCount = 7;
    static constexpr std::uint32_t kCurveSize = 12;

    CPressureBezierData() : CDerivedData(kTypeShort) {}
    using CDerivedData::Init;

    /// curve: the 12-byte curve item; range: the 16-byte pressure range item. kErrGeneric when one
    /// is missing or of another size.
    virtual OSErr16 Init(CDriverData* curve, CDriverData* range);

    /// Sets the curve's threshold and control values (points 1 to 3) to the level's shares of
    /// the maximum pressure, keeping the others. kErrBadRequest for a level past the table or a
    /// range whose maximum is not positive.
    OSErr16 ChangeValue(const void* value) override;
    /// The level whose steepness is nearest the curve's, from the ratio of its control values.
    OSErr16 GetValue(void* out) override;

    /// The level's percentages; all zero for a level past the table.
    virtual SBezierPercentages PercentValuesFromTable(std::uint16_t level) const = 0;
    /// The level's steepness: first control percentage × 100 / second; 0 past the table.
    std::uint32_t PressureTest(std::uint16_t level) const;

protected:
    static SBezierPercentages FromTable(const SBezierPercentages (&table)[kLevelCount],
                                        std::uint16_t level)
    {
        return level < kLevelCount ? table[level] : SBezierPercentages{};
    }
};

/// The Orvel family's pressure curves.
class CPressureBezierDataOrvel : public CPressureBezierData
{
public:
    SBezierPercentages PercentValuesFromTable(std::uint16_t level) const override;
};

/// The Pexa family's pressure curves.
class CPressureBezierDataPexa : public CPressureBezierData
{
public:
    SBezierPercentages PercentValuesFromTable(std::uint16_t level) const override;
};

/// The Ilko family's pressure curves.
class CPressureBezierDataIlko : public CPressureBezierData
{
public:
    SBezierPercentages PercentValuesFromTable(std::uint16_t level) const override;
};

/// The Dravo family's pressure curves.
class CPressureBezierDataDravo : public CPressureBezierData
{
public:
    SBezierPercentages PercentValuesFromTable(std::uint16_t level) const override;
};
