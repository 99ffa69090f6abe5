// An application that has settings of its own in the driver.
#pragma once

#include "model/CDataGrouping.h"

/// One application the driver keeps settings for: its identifier, name, long name and one
/// more value (items 47 to 50). Its path is (18), (9, application index).
class CAppObject : public CDataGrouping
{
public:
    /// Items 47 to 50; kErrBadRequest for any other number.
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    /// Applies items 47 to 50 made so far; always 0.
    OSErr16 Apply() override;
    /// Resets items 47 to 50; always 0.
    OSErr16 Reset() override;
};
