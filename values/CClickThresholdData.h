// The click threshold as a slider level, for each tool family.
#pragma once

#include "values/CDerivedData.h"

/// Presents the driver's click threshold (pressure units) as a slider level 0 to 6 (2 bytes),
/// through a family's table of percentages of the maximum pressure.
class CClickThresholdData : public CDerivedData
{
public:
    static constexpr std::uint16_t kLevelCount = 7;

    CClickThresholdData() : CDerivedData(kTypeShort) {}
    using CDerivedData::Init;

    /// threshold: the 2-byte threshold item; range: the 16-byte pressure range item, whose second
    /// 32-bit number is the maximum pressure. kErrGeneric when one is missing or of another size.
    virtual OSErr16 Init(CDriverData* threshold, CDriverData* range);

    /// Writes the level's share of the maximum pressure, rounded, to the threshold item.
    /// kErrBadRequest for a level past the table or a range whose maximum is not positive.
    OSErr16 ChangeValue(const void* value) override;
    /// The lowest level whose percentage reaches the threshold's; kErrBadRequest when the threshold
    /// lies above the table (out is then untouched).
    OSErr16 GetValue(void* out) override;

    /// The percentage of the maximum pressure for level; 0 for a level past the table.
    virtual std::uint16_t ThresholdPercentageFromTable(std::uint16_t level) const = 0;

protected:
    static std::uint16_t FromTable(const std::uint16_t (&table)[kLevelCount], std::uint16_t level)
    {
        return level < kLevelCount ? table[level] : 0;
    }
};

/// The Orvel family's click threshold levels.
class CClickThresholdDataOrvel : public CClickThresholdData
{
public:
    std::uint16_t ThresholdPercentageFromTable(std::uint16_t level) const override;
};

/// The Pexa family's click threshold levels.
class CClickThresholdDataPexa : public CClickThresholdData
{
public:
    std::uint16_t ThresholdPercentageFromTable(std::uint16_t level) const override;
};

/// The Ilko family's click threshold levels.
class CClickThresholdDataIlko : public CClickThresholdData
{
public:
    std::uint16_t ThresholdPercentageFromTable(std::uint16_t level) const override;
};

/// The Dravo family's click threshold levels.
class CClickThresholdDataDravo : public CClickThresholdData
{
public:
    std::uint16_t ThresholdPercentageFromTable(std::uint16_t level) const override;
};
