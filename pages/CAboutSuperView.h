// The about box (view 2250).
#pragma once

#include "views/CDialogSuperView.h"

/// The about dialog: the driver's version (2252) and the pane's (2251, which the window layer
/// answers itself), both over the driver root's version item.
class CAboutSuperView : public CDialogSuperView
{
public:
    explicit CAboutSuperView(EViewID viewID) : CDialogSuperView(viewID) {}

    OSErr16 Init() override;
};
