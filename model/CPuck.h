// A puck's record.
#pragma once

#include "model/CTransducer.h"

/// A puck's record: its buttons (any index), its roller (16) and its wheel (32), each made on
/// first request. It counts as many parts as the driver says it has buttons.
class CPuck : public CTransducer
{
public:
    /// The record's items and the puck's items 92 to 97.
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    CDataGrouping* GetSubordinate(std::uint32_t index, ESubordinateContainer container) override;
    /// Primary: the number of buttons (item 64); the other lists as a record counts them.
    std::uint32_t GetNumberSubordinate(ESubordinateContainer container) override;
};
