// Double-click levels: from slider level to distance, time and enable flag, and back.
#include "values/CDoubleClickFeelData.h"

#include <cstring>

namespace
{
// Component indices, in the order Init hands the items to SetComponents.
enum : std::size_t
{
    kDistance = 0,
    kTime = 1,
    kEnable = 2,
};

// One entry per slider level; GetValue's midpoint searches rely on each field rising from one
// level to the next.
constexpr SDoubleClickEntry kDefaultTable[CDoubleClickFeelData::kLevelCount] = {
    {0, 135, 0}, {1, 300, 1}, {2, 500, 1}, {4, 625, 1}, {9, 750, 1}};
} // namespace

CDoubleClickFeelData::CDoubleClickFeelData() : CDoubleClickFeelData(kDefaultTable) {}

CDoubleClickFeelData::CDoubleClickFeelData(const SDoubleClickEntry* table)
    : CDerivedData(kTypeLong), mpTable(table)
{
}

OSErr16 CDoubleClickFeelData::Init(CDriverData* distance, CDriverData* time, CDriverData* enable)
{
    // All three components act, so Apply, Revert, Reset and polling reach each of them.
    return SetComponents({{distance, 4}, {time, 4}, {enable, 1}}, 3, kErrMissingComponent);
}

OSErr16 CDoubleClickFeelData::ChangeValue(const void* value)
{
    if (value == nullptr)
        return kErrMissingPointer;
    std::uint32_t level = 0;
    std::memcpy(&level, value, sizeof level);
    // A level past the table falls back to entry 0 instead of failing.
    const SDoubleClickEntry& entry = mpTable[level < kLevelCount ? level : 0];
    const OSErr16 distance = ChangeComponent(kDistance, &entry.distance);
    const OSErr16 time = ChangeComponent(kTime, &entry.time);
    const OSErr16 enable = ChangeComponent(kEnable, &entry.enable);
    // All three changes are tried; the enable item's failure wins, then the time's, then the
    // distance's.
    return enable != kNoErr ? enable : time != kNoErr ? time : distance;
}

OSErr16 CDoubleClickFeelData::GetValue(void* out)
{
    if (out == nullptr)
        return kErrMissingPointer;
    std::uint8_t enable = 0;
    std::int32_t time = 0;
    std::int32_t distance = 0;
    if (const OSErr16 err = ReadComponent(kEnable, &enable); err != kNoErr)
        return err;
    if (const OSErr16 err = ReadComponent(kTime, &time); err != kNoErr)
        return err;
    if (const OSErr16 err = ReadComponent(kDistance, &distance); err != kNoErr)
        return err;

    std::uint32_t level = 0;
    // A disabled double click is level 0, whatever the time and distance hold.
    if (enable != 0)
    {
        std::uint32_t timeLevel = kLevelCount - 1;
        // Each value picks the first level whose halfway point to the next level exceeds it. For
        // example, with times 300 and 500 the midpoint is 400: 399 stays at the lower level and
        // 400 moves up. The distance test uses >=, so a distance exactly at a midpoint stays at
        // the lower level.
        for (std::uint32_t i = 0; i + 1 < kLevelCount; ++i)
            if (mpTable[i].time + (mpTable[i + 1].time - mpTable[i].time) / 2 > time)
            {
                timeLevel = i;
                break;
            }
        std::uint32_t distanceLevel = kLevelCount - 1;
        for (std::uint32_t j = 0; j + 1 < kLevelCount; ++j)
            if (mpTable[j].distance + (mpTable[j + 1].distance - mpTable[j].distance) / 2 >=
                distance)
            {
                distanceLevel = j;
                break;
            }
        // The average of the two levels, rounded up: time level 2 and distance level 1 give (2 + 1
        // + 1) / 2 = 2.
        level = (timeLevel + distanceLevel + 1) / 2;
    }
    // Reached only when all three reads succeed; on a failed read out is left untouched.
    std::memcpy(out, &level, sizeof level);
    return kNoErr;
}
