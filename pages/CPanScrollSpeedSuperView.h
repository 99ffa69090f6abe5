// The pan and scroll speed dialog (view 4300).
#pragma once

#include "views/CDialogSuperView.h"

/// The dialog of a tablet's pan and scroll speed, linked to the shown tablet when a button menu
/// opens it: a five-step slider (4301) over the driver's speed factor, and a Default button
/// (4302).
class CPanScrollSpeedSuperView : public CDialogSuperView
{
public:
    explicit CPanScrollSpeedSuperView(EViewID viewID) : CDialogSuperView(viewID) {}

    OSErr16 Init() override;
};
