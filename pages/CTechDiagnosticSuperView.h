// The diagnostics dialog (view 3000).
#pragma once

#include "views/CDialogSuperView.h"

/// The dialog of live driver and tablet readings, linked to the driver root when the about box asks
/// for it. Its readings come with the diagnostics views.
class CTechDiagnosticSuperView : public CDialogSuperView
{
public:
    explicit CTechDiagnosticSuperView(EViewID viewID) : CDialogSuperView(viewID) {}
};
