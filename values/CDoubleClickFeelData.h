// The double-click distance and speed as a slider level.
#pragma once

#include "values/CDerivedData.h"

/// The driver values of one double-click level.
struct SDoubleClickEntry
{
    std::int32_t distance;
    std::int32_t time;
    std::uint8_t enable;
};

/// Presents the driver's double-click distance, time and enable flag as a slider level 0 to 4
/// (4 bytes), through a table of five entries.
class CDoubleClickFeelData : public CDerivedData
{
public:
    static constexpr std::uint32_t kLevelCount = 5;

    CDoubleClickFeelData();
    using CDerivedData::Init;

    /// distance and time: 4-byte items; enable: a 1-byte item. kErrMissingComponent when one is
    /// missing or of another size.
    virtual OSErr16 Init(CDriverData* distance, CDriverData* time, CDriverData* enable);

    /// Writes the level's entry (entry 0 for a level past the table): distance, time, enable.
    /// The result is the enable item's failure, else the time item's, else the distance item's.
    OSErr16 ChangeValue(const void* value) override;
    /// 0 when disabled; otherwise the mean of the levels nearest the time and the distance.
    OSErr16 GetValue(void* out) override;

    const SDoubleClickEntry* Table() const { return mpTable; }

protected:
    explicit CDoubleClickFeelData(const SDoubleClickEntry* table);

private:
    const SDoubleClickEntry* mpTable;
};
