// The pane object's core: the control panel, update routing and the refresh timer.
#pragma once

#include "PrefPane/Source/Common/Xonly/CNotificationCenter.h"
#include "link/ResultCodes.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <vector>

class CEventTranslator;
class CKolvoControlPanel;
class QWidget;

/// Starts and ends the portable core, routes the view tree's updates to the controls of the
/// master dictionary, and refreshes the tree every 0.5 s while resumes outnumber pauses.
class OTabletPrefPaneBase : public QObject
{
    Q_OBJECT
public:
    /// The interval of the periodic refresh.
    static constexpr int kRefreshIntervalMs = 500;

    OTabletPrefPaneBase();
    /// Destroys the control panel.
    ~OTabletPrefPaneBase() override;

    /// Observes the three notifications again and resumes the timer when the driver loaded.
    virtual void didSelect();
    /// Pauses the timer when the driver loaded and stops observing.
    virtual void didUnselect();

    void resumeTimers();
    void pauseTimers();
    bool timersArePaused() const { return mRefreshTimer == nullptr; }
    std::int32_t timerCount() const { return mTimerCount; }
    /// The periodic refresh: one update event for every view, unless one is running.
    void timerCallBack();

    /// The routing of "Driver Event Notification" to the control registered under its tag.
    void handleEventTranslatorMessage(const SNotification& notification);

    /// The window that sheets open on; none without a main view.
    virtual QWidget* mainWindow() const = 0;
    /// A sheet opened on the pane's window, or none.
    QDialog* currentActiveSheet() const { return mCurrentActiveSheet.data(); }
    void setCurrentActiveSheet(QDialog* sheet) { mCurrentActiveSheet = sheet; }
    /// Ends the open sheet with return code 1.
    void closeSheetAction();

    bool driverLoaded() const { return mDriverLoaded != 0; }
    /// Whether the driver the core started over stopped answering, or another driver process
    /// took its place: the view tree no longer stands for what the driver holds, so the
    /// refreshes have stopped and the pane must be started again. After a start that found a
    /// driver but shows a message instead of the settings: whether that driver now answers
    /// otherwise (not at all, with another version, with other tablets), so that a new start
    /// shows something else.
    bool driverChanged() const { return mDriverChanged; }
    /// How many full refreshes of the tree have ended (the first one included).
    int refreshCount() const { return mRefreshCount; }

protected:
    /// Makes and starts the control panel; its result (257 when it cannot be made).
    OSErr16 StartControlPanel();
    /// One update event for every view; counts the refresh.
    void Refresh();
    /// Shows whether the last reset can be undone; called after every refresh and action.
    virtual void ShowUndoState() {}
    /// Notes the driver process the core started over, and from then on checks twice a second
    /// that the link still reaches that process, whoever asked the driver last (the refresh,
    /// an open sheet, the diagnostics); after a start that shows a message, that the driver
    /// still answers as it did. Nothing is watched when no driver answered.
    void RememberDriver();
    /// Whether the same driver process still answers (as it did); stops the refreshes when not
    /// (driverChanged).
    void CheckDriver();
    void ObserveNotifications();
    void StopObserving();
    /// Tells the driver the desktop's screens now and after every change of them, so that a
    /// driver that cannot ask the desktop itself maps to them. Called once start-up succeeded.
    void FollowScreens();
    /// Tells the driver the screens as they are now. A driver that refuses (one older than
    /// this report) is left to screens of its own, without a word.
    void ReportScreens();

    std::unique_ptr<CKolvoControlPanel> mpKolvoControlPanel;
    CEventTranslator* mpEventTranslator = nullptr;
    std::unique_ptr<QTimer> mRefreshTimer;
    QPointer<QDialog> mCurrentActiveSheet;
    std::uint32_t mDriverLoaded = 0;
    std::int32_t mTimerCount = 0;

private:
    std::vector<CNotificationCenter::ObserverToken> mObservers;
    int mRefreshCount = 0;
    std::int64_t mDriverProcess = 0;
    bool mDriverChanged = false;
    QTimer mDriverWatch;
};
