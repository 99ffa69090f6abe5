// A button of a tool or of a tablet, or an entry of the tablet menu.
#pragma once

#include "model/CDataGrouping.h"

/// One button: its function, the keystroke, modifiers or application that function needs, the
/// name given to them, and the functions the driver allows for it.
class CButton : public CDataGrouping
{
public:
    OSErr16 GetDriverDataItem(EDriverDataItem item, CDriverData*& out) override;
    /// Applies the function and what it needs, each item only if it has been made; always 0.
    OSErr16 Apply() override;
    /// Returns the function and what it needs to the driver's defaults; always 0.
    OSErr16 Reset() override;

protected:
    /// Builds item number into out when this class serves it (out stays none otherwise).
    OSErr16 BuildButtonItem(EDriverDataItem item, CDriverData*& out);
};
