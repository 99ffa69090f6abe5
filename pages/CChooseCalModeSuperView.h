// The calibration mode chooser of the diagnostics (view 4220).
#pragma once

#include "views/CDialogSuperView.h"

/// A dialog without values of its own: its buttons open the other calibration dialogs through
/// the diagnostics dialog.
class CChooseCalModeSuperView : public CDialogSuperView
{
public:
    using CDialogSuperView::CDialogSuperView;
};
