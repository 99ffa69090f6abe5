// The sheet of the portion of the tablet (dialog 2450).
#include "PrefPane/Source/Common/Xonly/OPortionOfTabletController.h"

#include "PrefPane/Source/Common/Xonly/MasterDictionary.h"
#include "PrefPane/Source/Common/Xonly/OCoverWindow.h"
#include "PrefPane/Source/Common/Xonly/ODragHandlesCtrl.h"
#include "PrefPane/Source/Common/Xonly/OMonitorImageResizer.h"
#include "PrefPane/Source/Common/Xonly/OPortionNumberBoxes.h"
#include "PrefPane/Source/Common/Xonly/OTabletImageResizer.h"
#include "PrefPane/Source/Common/Xonly/OUiLoader.h"
#include "PrefPane/Source/Common/Xonly/OViewIDSupplier.h"
#include "views/CEventTranslator.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QGuiApplication>
#include <QLabel>

namespace
{
constexpr std::uint32_t kViewPortionTablet = 2450;
constexpr std::uint32_t kViewTabletSize = 2360;
constexpr std::uint32_t kViewSmallestSide = 2361;
constexpr std::uint32_t kViewOrientation = 2459;
constexpr std::uint32_t kViewPenX = 3052;
constexpr std::uint32_t kViewPenY = 3054;
} // namespace

OPortionOfTabletController::OPortionOfTabletController(std::unique_ptr<QDialog> window,
                                                       std::int32_t tag)
    : OKolvoWindowController(std::move(window), tag)
{
    QDialog* dialog = this->window();
    mDragHandles = dialog->findChild<ODragHandlesCtrl*>(QStringLiteral("mDragHandles"));
    mTabletImage = dialog->findChild<QLabel*>(QStringLiteral("mTabletImage"));
    // The message label is found by its tag 2457 rather than by name; if several labels carry that
    // tag, the last one found is kept.
    for (auto* label : dialog->findChildren<QLabel*>())
        if (GetTagForObject(label) == 2457)
            mMessageBox = label;
    OTabletImageResizer::LoadPicture(mTabletImage);
    mTabletImageResizer = OTabletImageResizer::initWithTabletView(mTabletImage, mDragHandles);
    // The OK button is a view of the dialog: the view tree disables it while a side is bad.
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
        {
            SetTagForObject(ok, 2460);
            MasterDictionary::masterDictionary().addObject(ok, 2460);
        }
    // The four side boxes, tagged 2453 to 2456, pass their events through this controller's Send,
    // so typed sides reach the view tree the way any other control's values do.
    mBoxes = std::make_unique<OPortionNumberBoxes>(
        dialog, std::vector<std::int32_t>{2453, 2454, 2455, 2456},
        [this](std::uint32_t event, std::uint32_t view, void* data)
        { return Send(event, view, data); });
    if (auto* define = dialog->findChild<QAbstractButton*>(QStringLiteral("mDefineButton")))
        connect(define, &QAbstractButton::clicked, this,
                &OPortionOfTabletController::defineTabletAreaAction);
}

OPortionOfTabletController::~OPortionOfTabletController() = default;

QSizeF OPortionOfTabletController::TabletCounts(const std::array<std::int32_t, 12>& record)
{
    // Width comes from entries 0 and 1 and height from entries 4 and 5, each an inclusive range: 0
    // and 15199 give 15200 counts. The subtraction runs in double, so extreme int32 values cannot
    // overflow.
    return {static_cast<double>(record[1]) - record[0] + 1,
            static_cast<double>(record[5]) - record[4] + 1};
}

void OPortionOfTabletController::initialWindowSetup()
{
    // A zeroed record that the driver leaves untouched gives a 1 by 1 tablet, and smallest keeps
    // kDefaultSmallestSide when its get-value fills nothing.
    std::array<std::int32_t, 12> record{};
    std::uint32_t orientation = 0;
    std::uint32_t smallest = kDefaultSmallestSide;
    Send(kEventGetValue, kViewTabletSize, record.data());
    Send(kEventGetValue, kViewOrientation, &orientation);
    Send(kEventGetValue, kViewSmallestSide, &smallest);
    const QSizeF counts = TabletCounts(record);
    if (mDragHandles != nullptr)
    {
        // The handles are held inside the tablet's own counts, with the origin at 0,0, so a
        // dragged rectangle cannot leave the tablet.
        mDragHandles->setConstraintRect(QRectF(QPointF(0, 0), counts));
        mDragHandles->setMinimumRectSize(static_cast<float>(smallest));
    }
    if (mTabletImageResizer)
    {
        mTabletImageResizer->setTabletSize(counts);
        mTabletImageResizer->setOrientation(static_cast<std::int32_t>(orientation));
        mTabletImageResizer->resizeViews();
    }
    ShowMessage({});
    // The sheet's own view is refreshed before the base class runs its setup.
    Send(kEventUpdate, kViewPortionTablet);
    OKolvoWindowController::initialWindowSetup();
}

void OPortionOfTabletController::ShowMessage(const QString& key)
{
    if (mMessageBox != nullptr)
        mMessageBox->setText(key.isEmpty() ? QString() : OUiLoader::LocalizedText(key));
}

OPortionOfTabletController::SCorners
OPortionOfTabletController::EvaluateCorners(QPoint first, QPoint second,
                                            std::uint32_t smallestSide)
{
    SCorners result;
    const std::int64_t width = static_cast<std::int64_t>(second.x()) - first.x();
    const std::int64_t height = static_cast<std::int64_t>(second.y()) - first.y();
    // The checks run in this order: a reversed x is reported before a reversed y, and only a
    // correctly ordered pair is measured. For example, (100,100) then (3000,2000) with smallest
    // 2540 gives a width of 2900 but a height of 1900, so the result is 2450:5. A side exactly
    // equal to smallestSide is taken. The differences are computed in int64 so that they cannot
    // overflow.
    if (first.x() > second.x())
        result.messageKey = QStringLiteral("2450:10");
    else if (first.y() > second.y())
        result.messageKey = QStringLiteral("2450:8");
    else if (smallestSide > width || smallestSide > height)
        result.messageKey = QStringLiteral("2450:5");
    else
    {
        result.taken = true;
        result.rect = QRectF(first.x(), first.y(), static_cast<double>(width),
                             static_cast<double>(height));
    }
    return result;
}

bool OPortionOfTabletController::ReturnClickPoint(OCoverWindow& cover, QPoint& point)
{
    const OCoverWindow::SInput input = cover.WaitForInput();
    // Escape clears the message and gives up. Any input other than a mouse or tablet click also
    // gives up, but leaves the message as it was.
    if (input.kind == OCoverWindow::kInputEscape)
    {
        ShowMessage({});
        return false;
    }
    if (input.kind != OCoverWindow::kInputMouse && input.kind != OCoverWindow::kInputTablet)
        return false;
    // Where the pen is on the tablet, as the driver last saw it.
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    // Each coordinate is refreshed in the tree before it is read, so the value is the current pen
    // place. The place is read even for a mouse click, which is then refused.
    Send(kEventUpdate, kViewPenX);
    Send(kEventGetValue, kViewPenX, &x);
    Send(kEventUpdate, kViewPenY);
    Send(kEventGetValue, kViewPenY, &y);
    if (input.kind != OCoverWindow::kInputTablet)
    {
        ShowMessage(QStringLiteral("2450:6"));
        return false;
    }
    point = QPoint(static_cast<int>(x), static_cast<int>(y));
    return true;
}

void OPortionOfTabletController::defineTabletAreaAction()
{
    // The label's palette is saved here and put back after the attempt, whether the attempt
    // succeeded or not.
    const QPalette remembered = mMessageBox != nullptr ? mMessageBox->palette() : QPalette();
    std::uint32_t smallest = kDefaultSmallestSide;
    StopRefreshTimer();
    const auto resizer = OMonitorImageResizer::monitorImageResizer();
    // The cover spans the whole desktop, so a click anywhere on any screen lands on it.
    OCoverWindow cover(resizer->desktopRect().toAlignedRect());
    // mpCover points to this stack object and is cleared before the cover closes and goes out of
    // scope.
    mpCover = &cover;
    Send(kEventGetValue, kViewSmallestSide, &smallest);
    SCorners corners;
    ShowMessage(QStringLiteral("2450:1"));
    QPoint first;
    // The cursor is hidden only while a click is awaited and is restored right after each wait, so
    // it is never left hidden.
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    const bool hasFirst = ReturnClickPoint(cover, first);
    QGuiApplication::restoreOverrideCursor();
    if (hasFirst)
    {
        ShowMessage(QStringLiteral("2450:2"));
        QPoint second;
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
        const bool hasSecond = ReturnClickPoint(cover, second);
        QGuiApplication::restoreOverrideCursor();
        if (hasSecond)
        {
            corners = EvaluateCorners(first, second, smallest);
            if (!corners.taken)
                ShowMessage(corners.messageKey);
        }
    }
    mpCover = nullptr;
    cover.close();
    // On success the handles take the rectangle and the message is cleared; on failure the
    // complaint from EvaluateCorners or ReturnClickPoint stays shown.
    if (corners.taken)
    {
        if (mDragHandles != nullptr)
            mDragHandles->setUserRect(corners.rect, true);
        ShowMessage({});
    }
    if (mMessageBox != nullptr)
        mMessageBox->setPalette(remembered);
    // Every attempt, taken or not, ends by running the base class setup again.
    OKolvoWindowController::initialWindowSetup();
}
