// The diagnostics window: live readings of a tablet and its tool.
#pragma once

#include "PrefPane/Source/Common/Xonly/OKolvoWindowController.h"

#include <QPointer>

#include "PrefPane/Source/Common/Xonly/OPopUpButtonList.h"

/// The diagnostics sheet. Its readings refresh every 0.1 s, five times as often as the other
/// dialogs, so that they follow the pen, also while the user holds a control; its tablet
/// pop-up chooses the tablet they come from. It also says whose settings the tablets use now:
/// those of the application in front, or those for all applications (always so where the
/// desktop does not tell which application is in front).
class ODiagnosticsController : public OKolvoWindowController
{
    Q_OBJECT
    /// The refreshes since the controller was made, for whoever watches the readings follow.
    Q_PROPERTY(int refreshCount READ refreshCount)
public:
    static constexpr int kDiagnosticsRefreshIntervalMs = 100;
    static constexpr std::int32_t kTabletPopupTag = 3020;
    /// The application in front is asked for every this many refreshes.
    static constexpr int kFrontApplicationEvery = 5;

    ODiagnosticsController(std::unique_ptr<QDialog> window, std::int32_t tag);

    void initialWindowSetup() override;
    OPopUpButtonList* tabletPopup() const { return mTabletPopup.data(); }
    int refreshInterval() const { return mRefreshTimer ? mRefreshTimer->interval() : 0; }
    int refreshCount() const { return mRefreshCount; }

private:
    void ShowFrontApplication();

    int mRefreshCount = 0;
    QPointer<OPopUpButtonList> mTabletPopup;
};
