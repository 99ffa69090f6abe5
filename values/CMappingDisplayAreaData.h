// The screen-area choice of a mapping over its area kind and monitor.
#pragma once

#include "values/CMappingDerivedData.h"

#include <cstdint>

/// Presents the screen area kind and the monitor (two 16-bit items) as one 16-bit choice:
/// 0 and 1 are the area kinds that need no monitor, 2 is area kind 1 on the monitor chosen
/// last, and 3 and up name monitor 1, 2, ... directly. Which monitor was chosen last, and
/// whether one was chosen directly, live only in the pane.
class CMappingDisplayAreaData : public CMappingDerivedData
{
public:
    CMappingDisplayAreaData() : CMappingDerivedData(kTypeShort) {}
    using CMappingDerivedData::Init;

    /// kind and monitor: the 16-bit items. kErrMissingComponent when either is missing or of
    /// another size.
    virtual OSErr16 Init(CDriverData* kind, CDriverData* monitor);

    OSErr16 GetValue(void* out) override;
    /// Writes the monitor, then the area kind: the monitor's failure, else the kind's.
    OSErr16 ChangeValue(const void* value) override;

    std::uint16_t LastMonitor() const { return mLastMonitor; }
    bool MonitorChosen() const { return mMonitorChosen != 0; }

private:
    std::uint16_t Choice() const;

    std::uint16_t mLastMonitor = 1;
    std::uint16_t mMonitorChosen = 1;
};
