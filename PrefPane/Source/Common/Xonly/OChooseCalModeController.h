// The window that chooses which tablet calibration to run.
#pragma once

#include "PrefPane/Source/Common/Xonly/OKolvoWindowController.h"

/// The sheet of view 4220: each of its choices is a button whose "returnTag" property names the
/// view that opens that calibration (4221 tablet size, 4222 two stages, 4224 the second tablet
/// size). Pressing one ends the sheet with that view ID, so the dialog underneath is told to
/// open it; Cancel ends it with nothing opened.
class OChooseCalModeController : public OOrderOutController
{
    Q_OBJECT
public:
    OChooseCalModeController(std::unique_ptr<QDialog> window, std::int32_t tag);
};
