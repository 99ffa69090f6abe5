// The wheels in one area of a tablet's controls.
#pragma once

#include "model/CDataGrouping.h"
#include "model/CWheelDataGrouping.h"
#include "model/TOwnedChild.h"

/// Holds the tablet wheels of one control area, each made on first request at the area's path
/// plus (11, index); it also serves the tablet model.
class CTabletWheelArea : public CDataGrouping
{
public:
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    /// The wheel at index, in any container.
    CDataGrouping* GetSubordinate(std::uint32_t index, ESubordinateContainer container) override;
    /// Applies every wheel made so far, in index order; always 0.
    OSErr16 Apply() override;
    /// Resets every wheel made so far, in index order; always 0.
    OSErr16 Reset() override;

private:
    TChildMap<CWheelDataGrouping> mWheels{11};
};
