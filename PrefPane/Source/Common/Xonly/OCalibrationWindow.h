// The full-screen window that calibrates a screen tablet.
#pragma once

#include "PrefPane/Source/Common/Xonly/OTranslatorEventHandler.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QWidget>
#include <cstdint>
#include <memory>

class CEventTranslator;
class QAbstractButton;
class QComboBox;
class QEvent;
class QMessageBox;

/// A borderless window over the chosen monitor, with the other displays dimmed, that shows a
/// target near its upper-left corner and then near its lower-right corner, takes a pen tap on
/// each (the tablet position is the driver's raw reading at the tap), and from the two pairs of
/// screen and tablet points works out the tablet area that maps onto the monitor. It writes the
/// area through the calibration dialog (view 4100) and ends with OK (apply), Cancel (revert) or
/// Try Again. Escape or space during a tap aborts, as a Cancel. Only pen taps count; mouse
/// clicks and taps on the wrong half of the tablet are ignored.
///
/// Instead of a blocking modal loop the procedure runs on the application's event loop: the
/// window is application-modal while it is up, and each tap or button moves it on a step.
class OCalibrationWindow : public QWidget, public OTranslatorEventHandler
{
    Q_OBJECT
    Q_PROPERTY(int waitingTarget READ WaitingTarget)
    Q_PROPERTY(uint sessionState READ SessionState)
public:
    /// Where a calibration stands (also the event that ends it: 6 apply, 2 revert).
    enum ESessionState : std::uint32_t
    {
        kMeasuring = 0,
        kDeciding = 1,
        kCancelled = 2,
        kAccepted = 6,
    };
    static constexpr std::int32_t kTag = 4100;
    /// The view that answers for the calibration when the driver calibrates the screen tablet
    /// itself.
    static constexpr std::int32_t kNoticeTag = 4099;
    /// The monitor pop-up of the calibration page.
    static constexpr std::int32_t kChosenMonitorTag = 1601;
    /// Gap between a target and the window's edges.
    static constexpr int kTargetMargin = 5;
    /// Size of the target picture when the bundle has none.
    static constexpr int kTargetSize = 32;

    explicit OCalibrationWindow(QWidget* parent = nullptr);
    ~OCalibrationWindow() override;

    std::int32_t tag() const { return kTag; }

    /// Opens the calibration on the monitor chosen (any update).
    void HandleEventFromTranslator(std::int32_t update, OTabletPrefPaneBase* sender) override;
    /// The calibration procedure, from the refresh of the dialog to the first target.
    void defineScreenAreaAction();

    /// Whether a tap at tablet point (x, y) counts for the target whose top-down centre is at
    /// targetY on a window of windowHeight: the upper target wants the upper left quarter of the
    /// tablet (s1 high, s2 wide), the lower target the lower right one.
    static bool isClickNearTarget(double x, double y, double targetY, double windowHeight,
                                  double s1, double s2);
    /// The tablet area (origin x, origin y, extent x, extent y) that maps a window of width w
    /// and height h, given the screen points (a, b) and (c, d) tapped at tablet points (e, f)
    /// and (g, hh): each axis extrapolated from the two taps to the window's edges.
    struct SArea
    {
        std::int32_t originX, originY, extentX, extentY;
    };
    static SArea MappingFor(double a, double b, double c, double d, double e, double f, double g,
                            double hh, double w, double h);
    /// The top-down centre of a picture of size (cw, ch) whose bottom-up origin in a window of
    /// height h is (px, py), as whole non-negative pixels.
    static QPoint ScreenPointFor(double px, double py, double cw, double ch, double h);

    void okAction();
    void cancleAction();
    void tryAgainAction();

    std::uint32_t SessionState() const { return mSessionState; }
    /// Which target waits for its tap: 0 the upper one, 1 the lower one; -1 when none does.
    int WaitingTarget() const { return mWaitingTarget; }
    /// The chosen monitor's rectangle in the virtual desktop.
    QRect WindowFrame() const { return mWindowFrame; }
    /// The target picture's rectangle in the window, empty when it is hidden.
    QRect TargetRect() const { return mTargetRect; }
    /// The dimming window over every display while the calibration runs, or none.
    QWidget* Overlay() const { return mOverlay.get(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    /// Sends eventID for viewID with data through the translator; its result.
    std::uint16_t Send(std::uint32_t eventID, std::uint32_t viewID, void* data = nullptr);
    /// The 1-based display chosen on the page; 0 when none can be had.
    int ChosenMonitor();
    void FindControls();
    void MakeOverlay();
    /// One attempt: the buttons hidden, the first target shown, the tablet's size read.
    void StartAttempt();
    /// Puts the target picture at its bottom-up origin and works out its screen point.
    void ShowTarget(int target);
    /// A pen tap: the driver's raw reading decides whether it counts.
    void PenTapped();
    /// The end: the apply or revert for 4100, the timers back, the window hidden.
    void Finish();
    void SetCursorHidden(bool hidden);
    /// Shows the localized text of key as the instructions.
    void SetInstructions(const char* key);
    void ApplicationStateChanged(Qt::ApplicationState state);
    /// The tree's 32-bit values of viewID after a refresh of it when refresh is set.
    void ReadInts(std::uint32_t viewID, std::int32_t* out, std::size_t count, bool refresh);

    QPointer<QComboBox> mpChosenMonitor;
    QPointer<QAbstractButton> mpOKButton;
    QPointer<QAbstractButton> mpCancelButton;
    QPointer<QAbstractButton> mpTryAgainButton;
    QPointer<QWidget> mpInstructions;
    QImage mCrosshairs;
    QRect mTargetRect;
    CEventTranslator* mpEventTranslator = nullptr;
    QPointer<OTabletPrefPaneBase> mpInitialSender;
    QRect mWindowFrame;
    std::int16_t mHeightOffset = 0;
    std::uint32_t mSessionState = kMeasuring;
    std::uint8_t mForceFront = 0;
    std::unique_ptr<QWidget> mOverlay;
    QMetaObject::Connection mStateObserver;
    bool mCursorHidden = false;
    bool mRunning = false;
    int mWaitingTarget = -1;
    /// The tablet's size (s1, s2) and resolution as the dialog gave them for this attempt.
    std::int32_t mTabletSize[2] = {0, 0};
    std::int32_t mResolution = 0;
    QPoint mScreenPoint[2];
    QPointF mTap[2];
    /// Answers for the calibration when the driver calibrates the screen tablet itself.
    std::unique_ptr<QObject> mNotice;
};
