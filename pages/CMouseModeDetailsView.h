// The mouse-mode details dialog (view 2300).
#pragma once

#include "views/CDialogSuperView.h"

/// The two mouse-mode settings of a tool's mapping (2305 and 2303) and a Default button (2301).
class CMouseModeDetailsView : public CDialogSuperView
{
public:
    explicit CMouseModeDetailsView(EViewID viewID) : CDialogSuperView(viewID) {}

    OSErr16 Init() override;
};
