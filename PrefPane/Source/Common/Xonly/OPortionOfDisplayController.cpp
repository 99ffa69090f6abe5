// The sheet of the portion of the screen (dialog 2400).
#include "PrefPane/Source/Common/Xonly/OPortionOfDisplayController.h"

#include "PrefPane/Source/Common/Xonly/MasterDictionary.h"
#include "PrefPane/Source/Common/Xonly/OCoverWindow.h"
#include "PrefPane/Source/Common/Xonly/ODragHandlesCtrl.h"
#include "PrefPane/Source/Common/Xonly/OImageResources.h"
#include "PrefPane/Source/Common/Xonly/OMonitorImageResizer.h"
#include "PrefPane/Source/Common/Xonly/OMonitorLayoutView.h"
#include "PrefPane/Source/Common/Xonly/OPortionNumberBoxes.h"
#include "PrefPane/Source/Common/Xonly/OUiLoader.h"
#include "PrefPane/Source/Common/Xonly/OViewIDSupplier.h"
#include "views/CEventTranslator.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <cmath>

namespace
{
constexpr std::uint32_t kViewPortionScreen = 2400;
constexpr std::uint32_t kViewScreenLimits = 2409;

/// The cursor of the picture name with its hot spot, or shape where the bundle has none.
QCursor CursorFromResource(const char* name, int hot, Qt::CursorShape shape)
{
    const QImage picture = OImageResources::imageWithResourceName(QLatin1String(name));
    // The hot spot uses one value for both axes; for example, 6 places it at (6, 6).
    return picture.isNull() ? QCursor(shape) : QCursor(QPixmap::fromImage(picture), hot, hot);
}
} // namespace

OPortionOfDisplayController::OPortionOfDisplayController(std::unique_ptr<QDialog> window,
                                                         std::int32_t tag)
    : OKolvoWindowController(std::move(window), tag)
{
    QDialog* dialog = this->window();
    mMonitorFrame = dialog->findChild<QWidget*>(QStringLiteral("mMonitorFrame"));
    mMonitorLayout = dialog->findChild<OMonitorLayoutView*>(QStringLiteral("mMonitorLayout"));
    mDragHandles = dialog->findChild<ODragHandlesCtrl*>(QStringLiteral("mDragHandles"));
    // The message label is the one tagged 2407; if several carry that tag, the last one found is
    // kept.
    for (auto* label : dialog->findChildren<QLabel*>())
        if (GetTagForObject(label) == 2407)
            mMessageBox = label;
    // The frame's designed geometry is kept so that every single-monitor layout starts from it
    // before scaling, and scaling never compounds.
    if (mMonitorFrame != nullptr)
        mOriginalMonitorFrame = mMonitorFrame->geometry();
    // The OK button is a view of the dialog: the view tree disables it while a side is bad.
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
        {
            SetTagForObject(ok, 2410);
            // Tagging the button 2410 and registering it lets the view tree reach it by that ID.
            MasterDictionary::masterDictionary().addObject(ok, 2410);
        }
    // The boxes' sender routes each event through Send.
    mBoxes = std::make_unique<OPortionNumberBoxes>(
        dialog, std::vector<std::int32_t>{2403, 2404, 2405, 2406},
        [this](std::uint32_t event, std::uint32_t view, void* data)
        { return Send(event, view, data); });
    if (auto* define = dialog->findChild<QAbstractButton*>(QStringLiteral("mDefineButton")))
        connect(define, &QAbstractButton::clicked, this,
                &OPortionOfDisplayController::defineScreenAreaAction);
    // This runs once so that the picture and the drag constraint match the layout before any
    // setup.
    monitorLayoutDidChange();
}

OPortionOfDisplayController::~OPortionOfDisplayController()
{
    disconnect(mLayoutObservation);
}

std::array<std::int32_t, 4> OPortionOfDisplayController::ScreenLimits(const QRectF& d)
{
    const auto whole = [](double value) { return static_cast<std::int32_t>(std::trunc(value)); };
    // The order is top, left, bottom, right. Worked example: a desktop at (0,0) sized 1920×1080
    // gives {0, 0, 1081, 1921}. Fractions are truncated toward zero first, so a y of -0.5 counts
    // as 0.
    return {whole(d.y()), whole(d.x()), whole(d.height()) + whole(d.y()) + 1,
            whole(d.width()) + whole(d.x()) + 1};
}

void OPortionOfDisplayController::monitorLayoutDidChange()
{
    const auto resizer = OMonitorImageResizer::monitorImageResizer();
    if (mMonitorFrame != nullptr)
    {
        // With more than one monitor the single-screen picture is hidden.
        if (resizer->monitorCount() > 1)
            mMonitorFrame->hide();
        else
        {
            mMonitorFrame->show();
            mMonitorFrame->setGeometry(mOriginalMonitorFrame);
            resizer->scaleMonitorImage(mMonitorFrame, mMonitorLayout);
        }
    }
    if (mDragHandles != nullptr && mMonitorLayout != nullptr)
        mDragHandles->setConstraintRect(mMonitorLayout->desktopRect());
}

void OPortionOfDisplayController::initialWindowSetup()
{
    const QRectF desktop = mMonitorLayout != nullptr ? mMonitorLayout->desktopRect() : QRectF();
    if (mDragHandles != nullptr)
        mDragHandles->setConstraintRect(desktop);
    // The sheet is updated first, then the limits are sent, and only then does the base setup run.
    Send(kEventUpdate, kViewPortionScreen);
    std::array<std::int32_t, 4> limits = ScreenLimits(desktop);
    Send(kEventSetValue, kViewScreenLimits, limits.data());
    OKolvoWindowController::initialWindowSetup();
    // The old connection is cut first, so repeated setups never leave two connections that would
    // run each layout change twice.
    disconnect(mLayoutObservation);
    if (mMonitorLayout != nullptr)
        mLayoutObservation = connect(mMonitorLayout, &OMonitorLayoutView::layoutChanged, this,
                                     &OPortionOfDisplayController::monitorLayoutDidChange);
}

void OPortionOfDisplayController::sheetDidEnd(int returnCode, OTabletPrefPaneBase* sender)
{
    // After the sheet ends, no layout change reaches it.
    disconnect(mLayoutObservation);
    OKolvoWindowController::sheetDidEnd(returnCode, sender);
}

void OPortionOfDisplayController::ShowMessage(const QString& key)
{
    if (mMessageBox != nullptr)
        mMessageBox->setText(key.isEmpty() ? QString() : OUiLoader::LocalizedText(key));
}

OPortionOfDisplayController::SCorners OPortionOfDisplayController::EvaluateCorners(QPoint first,
                                                                                   QPoint second)
{
    SCorners result;
    const int width = second.x() - first.x();
    const int height = second.y() - first.y();
    // When both sides fall below kSmallestClickedSide, the result is untaken with an empty key,
    // and the message label is cleared. Negative sides count as below too.
    if (width < kSmallestClickedSide && height < kSmallestClickedSide)
        return result; // too small to be meant: ends silently
    if (width < 0)
        result.messageKey = QStringLiteral("2400:4");
    // A negative height replaces the width's message. Worked example: first (100,100) and second
    // (50,300) give width -50 and height 200, so the key is "2400:4".
    if (height < 0)
        result.messageKey = QStringLiteral("2400:3");
    if (!result.messageKey.isEmpty())
        return result;
    result.taken = true;
    // Worked example: clicks at (100,100) and (400,300) give a rectangle at (100,100) sized
    // 300×200.
    result.rect = QRectF(first.x(), first.y(), width, height);
    return result;
}

void OPortionOfDisplayController::defineScreenAreaAction()
{
    // The label's palette is saved now and restored after the cover closes.
    const QPalette remembered = mMessageBox != nullptr ? mMessageBox->palette() : QPalette();
    // The refresh timer stops while the clicks are awaited.
    StopRefreshTimer();
    const QRectF desktop = mMonitorLayout != nullptr ? mMonitorLayout->desktopRect()
                                                     : OMonitorImageResizer().desktopRect();
    OCoverWindow cover(desktop.toAlignedRect());
    ShowMessage(QStringLiteral("2400:1"));
    QGuiApplication::setOverrideCursor(CursorFromResource("upperlftfrm_crsr", 6, Qt::CrossCursor));
    // WaitForInput returns only when input arrives, so the method waits here and again for the
    // second corner.
    const OCoverWindow::SInput first = cover.WaitForInput();
    // Each override cursor is restored right after its wait, keeping Qt's override-cursor stack
    // balanced.
    QGuiApplication::restoreOverrideCursor();
    SCorners corners;
    // Only mouse or tablet input leads on to the second corner. Any other input leaves the corners
    // untaken with an empty key, which clears the message.
    if (first.kind == OCoverWindow::kInputMouse || first.kind == OCoverWindow::kInputTablet)
    {
        ShowMessage(QStringLiteral("2400:2"));
        QGuiApplication::setOverrideCursor(
            CursorFromResource("lowerrtfrm_crsr", 10, Qt::CrossCursor));
        const OCoverWindow::SInput second = cover.WaitForInput();
        QGuiApplication::restoreOverrideCursor();
        if (second.kind == OCoverWindow::kInputMouse || second.kind == OCoverWindow::kInputTablet)
            corners = EvaluateCorners(first.global, second.global);
    }
    cover.close();
    if (mMessageBox != nullptr)
        mMessageBox->setPalette(remembered);
    ShowMessage(corners.messageKey);
    // Only a taken rectangle reaches the drag handles.
    if (corners.taken && mDragHandles != nullptr)
        mDragHandles->setUserRect(corners.rect, true);
    // Only the base setup runs here, so the limits are not sent again and the layout connection
    // stays as it was.
    OKolvoWindowController::initialWindowSetup();
}
