// A pen's record.
#pragma once

#include "model/CTransducer.h"

/// A pen's record: its tip (1) and eraser (4) with pressure feel, its side switches (2, 3) and
/// its wheel (32), each made on first request. It counts as many parts as the driver says it
/// has buttons.
class CStylus : public CTransducer
{
public:
    /// The record's items and the pen's item 88.
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    CDataGrouping* GetSubordinate(std::uint32_t index, ESubordinateContainer container) override;
    /// Primary: the number of buttons (item 64); the other lists as a record counts them.
    std::uint32_t GetNumberSubordinate(ESubordinateContainer container) override;
};
