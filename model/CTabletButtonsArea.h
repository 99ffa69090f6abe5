// The buttons of one kind in one area of a tablet's controls.
#pragma once

#include "model/CButton.h"
#include "model/CDataGrouping.h"
#include "model/TOwnedChild.h"

/// Holds the tablet buttons of one kind in one control area, each made on first request at the
/// area's path plus (11, index); it also serves the tablet model.
class CTabletButtonsArea : public CDataGrouping
{
public:
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    /// The button at index, in any container.
    CDataGrouping* GetSubordinate(std::uint32_t index, ESubordinateContainer container) override;
    /// Applies every button made so far, in index order; always 0.
    OSErr16 Apply() override;
    /// Resets every button made so far, in index order; always 0.
    OSErr16 Reset() override;

private:
    TChildMap<CButton> mButtons{11};
};
