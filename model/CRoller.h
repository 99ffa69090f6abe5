// A puck's roller.
#pragma once

#include "model/CDataGrouping.h"

/// A puck's roller: its function, a value of the driver's, whether its function menu is hidden,
/// and the keystrokes of its two directions with their names. Its path is the record's path
/// plus (11, 16).
class CRoller : public CDataGrouping
{
public:
    /// Items 110 to 116; kErrBadRequest for any other number.
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    /// Applies items 110 and 111 made so far; always 0.
    OSErr16 Apply() override;
    /// Resets items 110 and 111; always 0.
    OSErr16 Reset() override;
};
