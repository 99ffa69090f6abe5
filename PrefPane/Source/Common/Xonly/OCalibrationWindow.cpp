// The full-screen window that calibrates a screen tablet.
#include "PrefPane/Source/Common/Xonly/OCalibrationWindow.h"

#include "PrefPane/Source/Common/Xonly/MasterDictionary.h"
#include "PrefPane/Source/Common/Xonly/OImageResources.h"
#include "PrefPane/Source/Common/Xonly/OTabletPrefPaneBase.h"
#include "PrefPane/Source/Common/Xonly/OUiLoader.h"
#include "PrefPane/Source/Common/Xonly/TabletEvents.h"
#include "views/CEventTranslator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTabletEvent>
#include <QTimer>
#include <cmath>
#include <cstdio>

namespace
{
// View IDs that the window reads and writes through the translator.
enum : std::uint32_t
{
    kViewTabletSize = 2359,
    kViewResolution = 2361,
    kViewReadingX = 3052,
    kViewReadingY = 3054,
    kViewAreaOrigin = 4101,
    kViewAreaExtent = 4102,
    kViewAreaKind = 4103,
    kViewMonitor = 4104,
};

/// The dimming over every display: black at a fifth of full strength.
constexpr double kOverlayOpacity = 0.2;

/// Whether event is a press of a tablet's pen (its tip or its eraser): a tablet pointer event
/// from anything but a puck, as a tablet press or as the mouse press made from one.
bool IsPenPress(const QPointerEvent& event)
{
    if (event.type() != QEvent::TabletPress && event.type() != QEvent::MouseButtonPress)
        return false;
    if (!TabletEvents(&event).zelIsTabletPointerEvent())
        return false;
    // PointerType::Cursor is the puck; the tip and the eraser both pass.
    return event.pointerType() != QPointingDevice::PointerType::Cursor;
}

/// x rounded to the nearest integer, ties to even.
std::int64_t Nearest(double x)
{
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int64_t>(std::nearbyint(x));
}

/// The answer for the calibration when the driver calibrates the screen tablet itself: it says
/// so on the pane's window and ends the calibration dialog with a revert.
class OScreenTabletNotice : public QObject, public OTranslatorEventHandler
{
public:
    void HandleEventFromTranslator(std::int32_t /*update*/, OTabletPrefPaneBase* sender) override
    {
        // With no sender the box has no parent and is application-modal rather than window-modal.
        QWidget* parent = sender != nullptr ? sender->mainWindow() : nullptr;
        auto* box = new QMessageBox(QMessageBox::Information,
                                    OUiLoader::LocalizedText(QStringLiteral("Calibrate title")),
                                    OUiLoader::LocalizedText(QStringLiteral("Calibrate by driver")),
                                    QMessageBox::Ok, parent);
        // The box deletes itself on close, and open() does not block, so the handler returns at
        // once.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
        // Whichever button closes the box, finished sends a revert for kTag (4100) through the
        // translator; the calibration dialog then ends without applying anything.
        QObject::connect(box, &QDialog::finished, box,
                         []
                         {
                             if (CEventTranslator* translator = CEventTranslator::Instance())
                                 translator->EventHandler(kEventRevert, OCalibrationWindow::kTag,
                                                          nullptr);
                         });
        box->open();
    }
};
} // namespace

OCalibrationWindow::OCalibrationWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      mNotice(std::make_unique<OScreenTabletNotice>())
{
    setProperty("tag", kTag);
    // With tablet tracking off, the window gets tablet moves only while the pen touches, and taps
    // come from the press events below.
    setAttribute(Qt::WA_TabletTracking, false);
    // StrongFocus lets the window take the keyboard, which it needs for Escape and Space during a
    // tap.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    // The notice is owned by mNotice and is registered under kNoticeTag for as long as the window
    // lives.
    MasterDictionary::masterDictionary().addObject(mNotice.get(), kNoticeTag);
    hide();
}

OCalibrationWindow::~OCalibrationWindow()
{
    hide();
    // This pops the blank override cursor only if an unfinished run still has it pushed.
    SetCursorHidden(false);
    QObject::disconnect(mStateObserver);
}

bool OCalibrationWindow::event(QEvent* event)
{
    // Borderless whatever the interface file asks for.
    if (event->type() == QEvent::DynamicPropertyChange || event->type() == QEvent::Polish)
        if ((windowFlags() & Qt::FramelessWindowHint) == 0)
            setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    return QWidget::event(event);
}

std::uint16_t OCalibrationWindow::Send(std::uint32_t eventID, std::uint32_t viewID, void* data)
{
    // The translator is looked up lazily and cached. When there is none, every Send returns
    // kErrGeneric and nothing is sent.
    if (mpEventTranslator == nullptr)
        mpEventTranslator = CEventTranslator::Instance();
    if (mpEventTranslator == nullptr)
        return kErrGeneric;
    return mpEventTranslator->EventHandler(eventID, viewID, data);
}

void OCalibrationWindow::FindControls()
{
    // Each pointer is looked up only while it is null, so a QPointer whose widget has been
    // destroyed is found again on the next opening.
    if (!mpOKButton)
        mpOKButton = findChild<QAbstractButton*>(QStringLiteral("mOKButton"));
    if (!mpCancelButton)
        mpCancelButton = findChild<QAbstractButton*>(QStringLiteral("mCancelButton"));
    if (!mpTryAgainButton)
        mpTryAgainButton = findChild<QAbstractButton*>(QStringLiteral("mTryAgainButton"));
    if (!mpInstructions)
        mpInstructions = findChild<QWidget*>(QStringLiteral("mInstructions"));
    static const char* const kConnected = "calibrationConnected";
    const std::pair<QAbstractButton*, void (OCalibrationWindow::*)()> buttons[] = {
        {mpOKButton, &OCalibrationWindow::okAction},
        {mpCancelButton, &OCalibrationWindow::cancleAction},
        {mpTryAgainButton, &OCalibrationWindow::tryAgainAction}};
    // The dynamic property marks a button once it is connected, so FindControls, which runs on
    // every opening, never connects the same click twice.
    for (const auto& [button, action] : buttons)
        if (button != nullptr && !button->property(kConnected).toBool())
        {
            button->setProperty(kConnected, true);
            connect(button, &QAbstractButton::clicked, this, action);
        }
    if (!mpChosenMonitor)
        mpChosenMonitor = qobject_cast<QComboBox*>(
            MasterDictionary::masterDictionary().objectForTag(kChosenMonitorTag));
    if (mCrosshairs.isNull())
    {
        mCrosshairs = OImageResources::imageWithResourceName(QStringLiteral("crosshairs"));
        if (mCrosshairs.isNull())
        {
            // A plain red cross in a ring when the bundle has no picture.
            mCrosshairs = QImage(kTargetSize, kTargetSize, QImage::Format_ARGB32_Premultiplied);
            mCrosshairs.fill(Qt::transparent);
            QPainter painter(&mCrosshairs);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Qt::red, 2));
            painter.drawEllipse(QRectF(4, 4, kTargetSize - 8, kTargetSize - 8));
            painter.drawLine(kTargetSize / 2, 0, kTargetSize / 2, kTargetSize);
            painter.drawLine(0, kTargetSize / 2, kTargetSize, kTargetSize / 2);
        }
    }
}

int OCalibrationWindow::ChosenMonitor()
{
    // The pop-up's item data wins when an item is chosen; otherwise the tree's value is used. If
    // the tree writes nothing, the zeroed buffer makes this 0, and 0 falls back to the primary
    // screen below.
    if (mpChosenMonitor && mpChosenMonitor->currentIndex() >= 0)
        return mpChosenMonitor->currentData().toInt();
    std::int32_t monitor = 0;
    ReadInts(kViewMonitor, &monitor, 1, false);
    return monitor;
}

void OCalibrationWindow::HandleEventFromTranslator(std::int32_t /*update*/,
                                                   OTabletPrefPaneBase* sender)
{
    if (mpEventTranslator == nullptr)
        mpEventTranslator = CEventTranslator::Instance();
    if (mpEventTranslator == nullptr)
        return;
    FindControls();
    mpInitialSender = sender;
    // The pane's timers stay paused for the whole run; Finish resumes them if the sender still
    // exists.
    if (sender != nullptr)
        sender->pauseTimers();

    const QList<QScreen*> screens = QGuiApplication::screens();
    if (!screens.isEmpty())
        mHeightOffset = static_cast<std::int16_t>(screens.first()->geometry().height());
    // The chosen display, counted from 1 in the display list; a position that names no display
    // calibrates the main one rather than none.
    const int monitor = ChosenMonitor();
    // For example, monitor 2 with two screens picks screens.at(1). Monitor 0, or monitor 3 with
    // two screens, picks the primary screen.
    QScreen* screen = monitor >= 1 && monitor <= screens.size() ? screens.at(monitor - 1)
                                                                : QGuiApplication::primaryScreen();
    mWindowFrame = screen != nullptr ? screen->geometry() : QRect(0, 0, 640, 480);
    // The procedure starts from the event loop after this handler returns, not inside the
    // translator's dispatch.
    QTimer::singleShot(0, this, &OCalibrationWindow::defineScreenAreaAction);
}

void OCalibrationWindow::MakeOverlay()
{
    // The overlay covers the union of all screen rectangles; with no screens there is no overlay
    // and the run goes on undimmed.
    QRect all;
    for (QScreen* screen : QGuiApplication::screens())
        all = all.united(screen->geometry());
    if (all.isEmpty())
        return;
    mOverlay = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint |
                                                      Qt::WindowStaysOnTopHint |
                                                      Qt::WindowDoesNotAcceptFocus);
    mOverlay->setObjectName(QStringLiteral("mCalibrationOverlay"));
    mOverlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = mOverlay->palette();
    palette.setColor(QPalette::Window, Qt::black);
    mOverlay->setPalette(palette);
    mOverlay->setAutoFillBackground(true);
    mOverlay->setWindowOpacity(kOverlayOpacity);
    mOverlay->setGeometry(all);
    mOverlay->show();
}

void OCalibrationWindow::defineScreenAreaAction()
{
    // mRunning is set first: the buttons, the key handler and the state observer all do nothing
    // without it.
    mRunning = true;
    Send(kEventUpdate, kTag);
    mStateObserver = connect(qApp, &QGuiApplication::applicationStateChanged, this,
                             &OCalibrationWindow::ApplicationStateChanged);
    MakeOverlay();
    // The window stays fully transparent until StartAttempt has placed the target and read the
    // tablet; only then does it become opaque.
    setWindowOpacity(0);
    // Modality is set while the window is still hidden; it takes effect when StartAttempt shows
    // the window.
    setWindowModality(Qt::ApplicationModal);
    mSessionState = kMeasuring;
    setGeometry(mWindowFrame);
    StartAttempt();
}

void OCalibrationWindow::ApplicationStateChanged(Qt::ApplicationState state)
{
    // The observer acts only while a run is active and the application has left the active state.
    if (!mRunning || state == Qt::ApplicationActive)
        return;
    // The calibration stays in front until it ends.
    std::fputs("Activating\n", stderr);
    raise();
    activateWindow();
}

QPoint OCalibrationWindow::ScreenPointFor(double px, double py, double cw, double ch, double h)
{
    // Negative coordinates clamp to 0, and the y axis flips from bottom-up to top-down. For a
    // 1080-pixel window, a 32x32 picture at (5, 1043) gives centre (21, 21).
    const double x = std::max(0.0, px + cw * 0.5);
    const double y = std::max(0.0, h - (py + ch * 0.5));
    return {static_cast<int>(static_cast<std::uint32_t>(x)),
            static_cast<int>(static_cast<std::uint32_t>(y))};
}

void OCalibrationWindow::ShowTarget(int target)
{
    const double w = mWindowFrame.width();
    const double h = mWindowFrame.height();
    const double cw = mCrosshairs.width();
    const double ch = mCrosshairs.height();
    // The picture's origin counted from the lower left, as the procedure describes it.
    const double px = target == 0 ? kTargetMargin : w - cw - kTargetMargin;
    const double py = target == 0 ? h - ch - kTargetMargin : kTargetMargin;
    mTargetRect = QRect(static_cast<int>(px), static_cast<int>(h - py - ch), static_cast<int>(cw),
                        static_cast<int>(ch));
    mScreenPoint[target] = ScreenPointFor(px, py, cw, ch, h);
    mWaitingTarget = target;
    update();
}

void OCalibrationWindow::StartAttempt()
{
    // The buttons are hidden, so during measuring only a tap, Escape or Space can move the run on.
    for (QAbstractButton* button :
         {mpOKButton.data(), mpCancelButton.data(), mpTryAgainButton.data()})
        if (button != nullptr)
            button->hide();
    SetInstructions("Calibrate instructions");
    mForceFront = 0;
    ShowTarget(0);
    // The overlay is raised first, then this window above it, so the target is never under the
    // dimming.
    if (mOverlay)
        mOverlay->raise();
    show();
    raise();
    activateWindow();
    setFocus();
    SetCursorHidden(true);
    // The tablet's size is read without a refresh, once per attempt. Try Again reads it again.
    ReadInts(kViewTabletSize, mTabletSize, 2, false);
    ReadInts(kViewResolution, &mResolution, 1, false);
    setWindowOpacity(1);
}

void OCalibrationWindow::ReadInts(std::uint32_t viewID, std::int32_t* out, std::size_t count,
                                  bool refresh)
{
    // Entries the tree does not fill stay 0, and a count above 4 copies only four values.
    std::int32_t values[4] = {};
    if (refresh)
        Send(kEventUpdate, viewID);
    Send(kEventGetValue, viewID, values);
    for (std::size_t i = 0; i < count && i < 4; ++i)
        out[i] = values[i];
}

bool OCalibrationWindow::isClickNearTarget(double x, double y, double targetY, double windowHeight,
                                           double s1, double s2)
{
    // s1 runs across the tablet, s2 down it, as the driver gives its size.
    if (targetY < windowHeight / 2)
        return x < s1 / 2 && y < s2 / 2;
    return x > s1 / 2 && y > s2 / 2;
}

OCalibrationWindow::SArea OCalibrationWindow::MappingFor(double a, double b, double c, double d,
                                                         double e, double f, double g, double hh,
                                                         double w, double h)
{
    const std::int64_t A = Nearest(a), B = Nearest(b), C = Nearest(c), D = Nearest(d);
    const std::int64_t E = Nearest(e), F = Nearest(f), G = Nearest(g), H = Nearest(hh);
    const std::int64_t W = Nearest(w), Hw = Nearest(h);
    SArea area{};
    // Whole-number division that drops the fraction, as the driver's units are whole counts.
    area.originX = static_cast<std::int32_t>(E - (A * (G - E)) / (C - A));
    area.originY = static_cast<std::int32_t>(F - (B * (H - F)) / (D - B));
    // The extent is the tablet distance from the origin to where the window's far edge (W, Hw)
    // would fall.
    area.extentX = static_cast<std::int32_t>(G + ((G - E) * (W - C)) / (C - A) - area.originX);
    area.extentY = static_cast<std::int32_t>(H + ((H - F) * (Hw - D)) / (D - B) - area.originY);
    return area;
}

void OCalibrationWindow::PenTapped()
{
    // Taps are ignored while the buttons are up (kDeciding) and after Finish, when no target
    // waits.
    if (mSessionState != kMeasuring || mWaitingTarget < 0)
        return;
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Both readings are refreshed first, so the tree reports the driver's reading at this tap, not
    // an older one.
    ReadInts(kViewReadingX, &x, 1, true);
    ReadInts(kViewReadingY, &y, 1, true);
    const int target = mWaitingTarget;
    const double targetY = mScreenPoint[target].y();
    if (!isClickNearTarget(x, y, targetY, mWindowFrame.height(), mTabletSize[0], mTabletSize[1]))
        return;
    mTap[target] = QPointF(x, y);
    if (target == 0)
    {
        // After the first tap the second target replaces the first; mTap[0] is kept for the
        // mapping.
        ShowTarget(1);
        return;
    }

    // Both taps are in: the area, then the user's decision.
    mWaitingTarget = -1;
    const QPoint s1 = mScreenPoint[0];
    const QPoint s2 = mScreenPoint[1];
    // The targets are always their own size apart on a real monitor; a degenerate window writes
    // nothing rather than divide by zero.
    if (s2.x() != s1.x() && s2.y() != s1.y())
    {
        const SArea area =
            MappingFor(s1.x(), s1.y(), s2.x(), s2.y(), mTap[0].x(), mTap[0].y(), mTap[1].x(),
                       mTap[1].y(), mWindowFrame.width(), mWindowFrame.height());
        // The area kind is sent before the origin and the extent.
        std::int32_t kind = 1;
        std::int32_t origin[3] = {area.originX, area.originY, -1};
        std::int32_t extent[3] = {area.extentX, area.extentY, -1};
        Send(kEventSetValue, kViewAreaKind, &kind);
        Send(kEventSetValue, kViewAreaOrigin, origin);
        Send(kEventSetValue, kViewAreaExtent, extent);
    }
    SetCursorHidden(false);
    mTargetRect = QRect();
    SetInstructions("Calibrate done");
    for (QAbstractButton* button :
         {mpTryAgainButton.data(), mpCancelButton.data(), mpOKButton.data()})
        if (button != nullptr)
        {
            button->setEnabled(true);
            button->show();
        }
    // OK takes the focus once the three buttons are shown again.
    if (mpOKButton)
        mpOKButton->setFocus();
    mSessionState = kDeciding;
    update();
}

void OCalibrationWindow::okAction()
{
    // Button clicks count only during a run; after Finish they do nothing.
    if (!mRunning)
        return;
    mSessionState = kAccepted;
    Finish();
}

void OCalibrationWindow::cancleAction()
{
    if (!mRunning)
        return;
    mSessionState = kCancelled;
    Finish();
}

void OCalibrationWindow::tryAgainAction()
{
    if (!mRunning)
        return;
    mSessionState = kMeasuring;
    // The retry restarts at target 0 and overwrites both earlier taps; nothing was applied until
    // OK or Cancel.
    StartAttempt();
}

void OCalibrationWindow::Finish()
{
    mRunning = false;
    mWaitingTarget = -1;
    mTargetRect = QRect();
    SetCursorHidden(false);
    QObject::disconnect(mStateObserver);
    // Resetting the unique_ptr destroys the dimming window.
    mOverlay.reset();
    mForceFront = 0;
    // Hidden first: a window leaves the application's modal windows only as it hides.
    hide();
    setWindowModality(Qt::NonModal);
    // mSessionState doubles as the event ID for kTag: kAccepted (6) applies and kCancelled (2)
    // reverts.
    Send(mSessionState, kTag);
    // The QPointer is null if the pane went away during the run; its timers are then not resumed.
    if (mpInitialSender)
        mpInitialSender->resumeTimers();
}

void OCalibrationWindow::SetInstructions(const char* key)
{
    // Nothing is shown when the instructions widget is missing or is not a QLabel.
    if (auto* label = qobject_cast<QLabel*>(mpInstructions.data()))
        label->setText(OUiLoader::LocalizedText(QString::fromLatin1(key)));
}

void OCalibrationWindow::SetCursorHidden(bool hidden)
{
    // Qt stacks override cursors, so this flag keeps exactly one push paired with one pop however
    // often it is called.
    if (hidden == mCursorHidden)
        return;
    mCursorHidden = hidden;
    if (hidden)
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void OCalibrationWindow::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // Only the crosshair is drawn; the rest of the window comes from its auto-filled background.
    if (!mTargetRect.isEmpty() && !mCrosshairs.isNull())
        painter.drawImage(mTargetRect, mCrosshairs);
}

void OCalibrationWindow::tabletEvent(QTabletEvent* event)
{
    // Taken, so that no mouse press is made from it; only a pen's press counts.
    event->accept();
    // The pen tip and the eraser both count; a puck press does nothing.
    if (IsPenPress(*event))
        PenTapped();
}

void OCalibrationWindow::mousePressEvent(QMouseEvent* event)
{
    // A mouse click is not a tap: the wait goes on. A press the pen made counts.
    event->accept();
    if (IsPenPress(*event))
        PenTapped();
}

void OCalibrationWindow::keyPressEvent(QKeyEvent* event)
{
    // While measuring, Escape or Space cancels. While deciding only Escape does, and Space goes on
    // to QWidget.
    const bool abort = event->key() == Qt::Key_Escape || event->key() == Qt::Key_Space;
    if (mRunning && mSessionState == kMeasuring && abort)
    {
        cancleAction();
        return;
    }
    if (mRunning && mSessionState == kDeciding && event->key() == Qt::Key_Escape)
    {
        cancleAction();
        return;
    }
    QWidget::keyPressEvent(event);
}
