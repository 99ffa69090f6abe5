// The window of the two-stage tablet calibration.
#include "PrefPane/Source/Common/Xonly/OCalibratePhaseController.h"

#include "views/SEvent.h"

#include <QAbstractButton>
#include <QEvent>

OCalibratePhaseController::OCalibratePhaseController(std::unique_ptr<QDialog> window,
                                                     std::int32_t tag)
    : OKolvoWindowController(std::move(window), tag)
{
    // The Done button and the two outcome boxes are looked up by objectName once, here; any of
    // them missing from the interface file is skipped, not an error.
    if (auto* done = this->window()->findChild<QAbstractButton*>(QStringLiteral("mDoneButton")))
        connect(done, &QAbstractButton::clicked, this, &OKolvoWindowController::okAction);
    // The outcome of a run takes the place of the texts of the running stages.
    for (const char* outcome : {"mPhaseDoneBox", "mPhaseFailedBox"})
        if (QWidget* box = this->window()->findChild<QWidget*>(QLatin1String(outcome)))
            box->installEventFilter(this);
}

// Only the done and failed boxes are watched, so a Show on either hides all three running-stage
// boxes. The event is never consumed here; it always goes on to the base filter.
bool OCalibratePhaseController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show)
        for (const char* running : {"mPhaseRunningBox", "mPhaseFirstBox", "mPhaseSecondBox"})
            if (QWidget* box = window()->findChild<QWidget*>(QLatin1String(running)))
                box->hide();
    return OKolvoWindowController::eventFilter(watched, event);
}

void OCalibratePhaseController::initialWindowSetup()
{
    // Any earlier timer is stopped before a new one is made, so a second setup never leaves two
    // timers sending progress updates.
    OKolvoWindowController::initialWindowSetup();
    StopProgressTimer();
    mProgressTimer = std::make_unique<QTimer>();
    mProgressTimer->setInterval(kRefreshIntervalMs);
    connect(mProgressTimer.get(), &QTimer::timeout, this,
            [this] { Send(kEventUpdate, kViewProgress); });
    mProgressTimer->start();
}

void OCalibratePhaseController::StopProgressTimer()
{
    if (!mProgressTimer)
        return;
    // The timer leaves mProgressTimer before it stops, so isFollowingProgress is false at once,
    // and deleteLater defers its deletion so a stop reached from its own timeout does not delete
    // it mid-signal.
    QTimer* timer = mProgressTimer.release();
    timer->stop();
    timer->deleteLater();
}

void OCalibratePhaseController::sheetDidEnd(int returnCode, OTabletPrefPaneBase* sender)
{
    // The timer goes first, so no progress request is sent for a sheet that has already ended.
    StopProgressTimer();
    OKolvoWindowController::sheetDidEnd(returnCode, sender);
}
