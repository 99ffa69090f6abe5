// The pan and scroll speed dialog (view 4300).
#pragma once

#include "views/CDialogSuperView.h"

/// The dialog of a tablet's pan and scroll speed, linked to the shown tablet when a button menu
/// opens it. Its slider comes with the pan and scroll views.
class CPanScrollSpeedSuperView : public CDialogSuperView
{
public:
    explicit CPanScrollSpeedSuperView(EViewID viewID) : CDialogSuperView(viewID) {}
};
