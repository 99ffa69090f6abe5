// The diagnostics window: live readings of a tablet and its tool.
#include "PrefPane/Source/Common/Xonly/ODiagnosticsController.h"

#include "PrefPane/Source/Common/Xonly/OPopUpButtonList.h"
#include "PrefPane/Source/Common/Xonly/OViewIDSupplier.h"

ODiagnosticsController::ODiagnosticsController(std::unique_ptr<QDialog> window, std::int32_t tag)
    : OKolvoWindowController(std::move(window), tag)
{
    for (auto* popup : OKolvoWindowController::window()->findChildren<OPopUpButtonList*>())
        if (GetTagForObject(popup) == kTabletPopupTag)
            mTabletPopup = popup;
}

void ODiagnosticsController::initialWindowSetup()
{
    // A Qt timer fires while a control is being held too: the readings keep following the pen.
    OKolvoWindowController::initialWindowSetup();
    mRefreshTimer->setInterval(kDiagnosticsRefreshIntervalMs);
    connect(mRefreshTimer.get(), &QTimer::timeout, this, [this] { ++mRefreshCount; });
    mRefreshTimer->start();
}
