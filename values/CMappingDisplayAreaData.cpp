// The screen-area choice: area kind and monitor as one popup value.
#include "values/CMappingDisplayAreaData.h"

#include <cstring>

namespace
{
enum : std::size_t
{
    kKind = 0,
    kMonitor = 1,
};

constexpr std::uint16_t kKindOnMonitor = 1; ///< the area kind that names a monitor
constexpr std::uint16_t kChoiceLastMonitor = 2;
constexpr std::uint16_t kFirstMonitorChoice = 3; ///< choice of monitor 1
} // namespace

OSErr16 CMappingDisplayAreaData::Init(CDriverData* kind, CDriverData* monitor)
{
    return SetComponents({{kind, 2}, {monitor, 2}}, 2, kErrMissingComponent);
}

std::uint16_t CMappingDisplayAreaData::Choice() const
{
    std::uint16_t kind = 0;
    std::uint16_t monitor = 0;
    ReadComponentOrZero(kKind, &kind, sizeof kind);
    ReadComponentOrZero(kMonitor, &monitor, sizeof monitor);
    // Kind 1 with a monitor shows as choice 2 unless the monitor was chosen directly, then as
    // monitor + 2: monitor 3 chosen directly gives 5. Kind 1 with monitor 0 shows as plain 1.
    if (kind == kKindOnMonitor && monitor != 0)
        return mMonitorChosen != 0 ? static_cast<std::uint16_t>(monitor + 2) : kChoiceLastMonitor;
    return kind;
}

OSErr16 CMappingDisplayAreaData::GetValue(void* out)
{
    if (out == nullptr)
        return kErrMissingPointer;
    const std::uint16_t choice = Choice();
    std::memcpy(out, &choice, sizeof choice);
    return kNoErr;
}

OSErr16 CMappingDisplayAreaData::ChangeValue(const void* value)
{
    if (value == nullptr)
        return kErrMissingPointer;
    if (ComponentCount() == 0)
        return kErrMissingComponent;
    std::uint16_t choice = 0;
    std::memcpy(&choice, value, sizeof choice);
    // A directly chosen monitor shown now is remembered before it is overwritten, so choice 2 can
    // return to it later; a current choice of 4 stores monitor 2.
    if (const std::uint16_t current = Choice(); current > kChoiceLastMonitor)
        mLastMonitor = static_cast<std::uint16_t>(current - 2);
    // Choices 0 and 1 are written as the area kind itself with monitor 0.
    std::uint16_t kind = choice;
    std::uint16_t monitor = 0;
    if (choice >= kFirstMonitorChoice)
    {
        // Choice 5, for example, writes kind 1 and monitor 3 and marks the monitor as chosen
        // directly.
        mMonitorChosen = 1;
        kind = kKindOnMonitor;
        monitor = static_cast<std::uint16_t>(choice - 2);
    }
    else if (choice == kChoiceLastMonitor)
    {
        // Choice 2 reuses the remembered monitor without marking it as chosen directly.
        mMonitorChosen = 0;
        kind = kKindOnMonitor;
        monitor = mLastMonitor;
    }
    // Both writes are attempted even when the monitor write fails.
    const OSErr16 monitorResult = ChangeComponent(kMonitor, &monitor);
    const OSErr16 kindResult = ChangeComponent(kKind, &kind);
    return monitorResult != kNoErr ? monitorResult : kindResult;
}
