// The window of the two-stage tablet calibration.
#pragma once

#include "PrefPane/Source/Common/Xonly/OKolvoWindowController.h"

#include <QTimer>
#include <memory>

/// The sheet of view 4230. Besides the refresh of every control it asks the dialog, on the same
/// beat, to follow the driver's progress (an update for the progress bar, 4233), which moves the
/// calibration from stage to stage. Its Done button (objectName mDoneButton, view 4241, shown
/// once the run has ended) ends the sheet with OK.
class OCalibratePhaseController : public OKolvoWindowController
{
    Q_OBJECT
public:
    static constexpr std::uint32_t kViewProgress = 4233;

    OCalibratePhaseController(std::unique_ptr<QDialog> window, std::int32_t tag);

    void initialWindowSetup() override;
    void sheetDidEnd(int returnCode, OTabletPrefPaneBase* sender) override;
    bool isFollowingProgress() const { return mProgressTimer != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StopProgressTimer();

    std::unique_ptr<QTimer> mProgressTimer;
};
