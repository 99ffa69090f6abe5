// The sheet of the mouse-mode details (dialog 2300).
#pragma once

#include "PrefPane/Source/Common/Xonly/OKolvoWindowController.h"

/// Refreshes the mouse-mode settings while open; nothing more of its own.
class OMouseModeDetailsController : public OKolvoWindowController
{
    Q_OBJECT
public:
    using OKolvoWindowController::OKolvoWindowController;

    void initialWindowSetup() override;
};
