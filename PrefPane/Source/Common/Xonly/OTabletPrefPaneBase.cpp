// The pane object's core: the control panel, update routing and the refresh timer.
#include "PrefPane/Source/Common/Xonly/OTabletPrefPaneBase.h"

#include "PrefPane/Source/Common/Xonly/CMacOSXEventTranslator.h"
#include "PrefPane/Source/Common/Xonly/MasterDictionary.h"
#include "PrefPane/Source/Common/Xonly/OControlAdapters.h"
#include "PrefPane/Source/Common/Xonly/UActiveDisplays.h"
#include "link/CDriverInterface.h"
#include "model/CKolvoControlPanel.h"
#include "views/CEventTranslator.h"
#include "views/CUpperView.h"

namespace
{
/// Set while a periodic refresh runs, so that a refresh never starts inside another (a modal
/// loop run from inside a refresh would otherwise start one).
bool sRefreshRunning = false;
} // namespace

OTabletPrefPaneBase::OTabletPrefPaneBase() = default;

OTabletPrefPaneBase::~OTabletPrefPaneBase()
{
    StopObserving();
    mRefreshTimer.reset();
    mpKolvoControlPanel.reset();
    mpEventTranslator = nullptr;
}

void OTabletPrefPaneBase::ObserveNotifications()
{
    CNotificationCenter& center = CNotificationCenter::Instance();
    mObservers.push_back(center.AddObserver(kDriverEventNotification,
                                            [this](const SNotification& notification)
                                            { handleEventTranslatorMessage(notification); }));
    mObservers.push_back(center.AddObserver(kDriverPauseTimersNotification,
                                            [this](const SNotification&) { pauseTimers(); }));
    mObservers.push_back(center.AddObserver(kDriverResumeTimersNotification,
                                            [this](const SNotification&) { resumeTimers(); }));
}

void OTabletPrefPaneBase::StopObserving()
{
    CNotificationCenter& center = CNotificationCenter::Instance();
    for (const CNotificationCenter::ObserverToken token : mObservers)
        center.RemoveObserver(token);
    mObservers.clear();
}

void OTabletPrefPaneBase::didSelect()
{
    StopObserving();
    ObserveNotifications();
    if (mDriverLoaded != 0)
        resumeTimers();
}

void OTabletPrefPaneBase::didUnselect()
{
    if (mDriverLoaded != 0)
        pauseTimers();
    StopObserving();
}

OSErr16 OTabletPrefPaneBase::StartControlPanel()
{
    mpKolvoControlPanel = std::make_unique<CKolvoControlPanel>();
    return mpKolvoControlPanel->Init();
}

void OTabletPrefPaneBase::resumeTimers()
{
    ShowUndoState();
    ++mTimerCount;
    if (mTimerCount == 1 && !mRefreshTimer)
    {
        mRefreshTimer = std::make_unique<QTimer>();
        mRefreshTimer->setInterval(kRefreshIntervalMs);
        connect(mRefreshTimer.get(), &QTimer::timeout, this, &OTabletPrefPaneBase::timerCallBack);
        mRefreshTimer->start();
    }
}

void OTabletPrefPaneBase::pauseTimers()
{
    --mTimerCount;
    if (mTimerCount == 0 && mRefreshTimer)
    {
        // The timer may be pausing from inside its own tick: it goes once the tick is over.
        QTimer* timer = mRefreshTimer.release();
        timer->stop();
        timer->deleteLater();
    }
}

void OTabletPrefPaneBase::timerCallBack()
{
    if (sRefreshRunning || mDriverChanged)
        return;
    sRefreshRunning = true;
    Refresh();
    sRefreshRunning = false;
}

void OTabletPrefPaneBase::RememberDriver()
{
    const CDriverInterface* driver = CDriverInterface::ExistingInstance();
    mDriverProcess = driver != nullptr ? driver->DriverProcess() : 0;
    mDriverChanged = false;
    if (mDriverProcess == 0)
        return;
    mDriverWatch.setInterval(kRefreshIntervalMs);
    connect(&mDriverWatch, &QTimer::timeout, this, &OTabletPrefPaneBase::CheckDriver,
            Qt::UniqueConnection);
    mDriverWatch.start();
}

void OTabletPrefPaneBase::CheckDriver()
{
    if (mDriverProcess == 0)
        return;
    if (mDriverLoaded == 0)
    {
        // A message stands in for the settings: a new start shows something else only once
        // the driver answers otherwise (not at all, another version, other tablets).
        if (!mpKolvoControlPanel || !mpKolvoControlPanel->DriverAnswersOtherwise())
            return;
    }
    else if (const CDriverInterface* driver = CDriverInterface::ExistingInstance();
             driver != nullptr && driver->DriverProcess() == mDriverProcess)
        return;
    // Gone, or started again under the open pane: what the tree holds (objects, indices,
    // copies) may no longer be what the driver holds, and nothing more is asked of it.
    mDriverChanged = true;
    mDriverWatch.stop();
    if (mRefreshTimer)
        mRefreshTimer->stop();
}

void OTabletPrefPaneBase::FollowScreens()
{
    ReportScreens();
    connect(UActiveDisplays::Notifier(), &UActiveDisplays::displaysChanged, this,
            &OTabletPrefPaneBase::ReportScreens, Qt::UniqueConnection);
}

void OTabletPrefPaneBase::ReportScreens()
{
    if (!mpKolvoControlPanel || mDriverLoaded == 0 || mDriverChanged)
        return;
    std::vector<CDriverObject::SDesktopScreen> screens;
    for (const SActiveDisplay& display : UActiveDisplays::List())
        screens.push_back({display.bounds.x(), display.bounds.y(), display.bounds.width(),
                           display.bounds.height()});
    mpKolvoControlPanel->ReportDesktopScreens(screens);
}

void OTabletPrefPaneBase::Refresh()
{
    if (mpEventTranslator == nullptr)
        return;
    mpEventTranslator->EventHandler(kEventUpdate, kViewAll, nullptr);
    ++mRefreshCount;
    ShowUndoState();
}

void OTabletPrefPaneBase::handleEventTranslatorMessage(const SNotification& notification)
{
    const std::optional<std::int32_t> tag = notification.Value(kControlTagKey);
    const std::optional<std::int32_t> update = notification.Value(kEUpdateEventKey);
    if (!tag || !update)
        return;
    QObject* control = MasterDictionary::masterDictionary().objectForTag(*tag);
    if (control != nullptr)
    {
        OControlAdapters::HandleEventFromTranslator(control, *update, this);
        return;
    }
    // A dialog of the tree that has no window here would take every event from now on and
    // never end: it is told at once that it was cancelled, as a sheet with no window to open on.
    CUpperView* upper = mpKolvoControlPanel ? mpKolvoControlPanel->UpperView() : nullptr;
    CKolvoView* dialog = upper != nullptr ? upper->TopEventTarget() : nullptr;
    if (*update == kUpdateValue && dialog != nullptr &&
        dialog->ViewID() == static_cast<EViewID>(*tag) && mpEventTranslator != nullptr)
        mpEventTranslator->EventHandler(kEventRevert, static_cast<std::uint32_t>(*tag), nullptr);
}

void OTabletPrefPaneBase::closeSheetAction()
{
    if (QDialog* sheet = mCurrentActiveSheet.data())
    {
        mCurrentActiveSheet = nullptr;
        sheet->done(1);
    }
}
