// The sheet of the mouse-mode details (dialog 2300).
#include "PrefPane/Source/Common/Xonly/OMouseModeDetailsController.h"

#include "views/CEventTranslator.h"

void OMouseModeDetailsController::initialWindowSetup()
{
    Send(kEventUpdate, static_cast<std::uint32_t>(mTag));
    OKolvoWindowController::initialWindowSetup();
}
