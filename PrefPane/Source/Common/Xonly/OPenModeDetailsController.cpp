// The sheet of the pen-mode details (dialog 2350).
#include "PrefPane/Source/Common/Xonly/OPenModeDetailsController.h"

#include "PrefPane/Source/Common/Xonly/OMapRelationship.h"
#include "PrefPane/Source/Common/Xonly/OMonitorImageResizer.h"
#include "PrefPane/Source/Common/Xonly/OMonitorLayoutView.h"
#include "PrefPane/Source/Common/Xonly/OPortionOfTabletController.h"
#include "PrefPane/Source/Common/Xonly/OTabletImageResizer.h"
#include "views/CEventTranslator.h"
#include "views/EUpdateEvent.h"

#include <QDialog>
#include <QLabel>

namespace
{
// The view whose value is the 12-number tablet size record.
constexpr std::uint32_t kViewTabletSize = 2360;
} // namespace

OPenModeDetailsController::OPenModeDetailsController(std::unique_ptr<QDialog> window,
                                                     std::int32_t tag)
    : OKolvoWindowController(std::move(window), tag)
{
    // Each part is looked up by object name and may be missing, so every use below checks for
    // null.
    QDialog* dialog = this->window();
    mDimmedMonitorLayout = dialog->findChild<QWidget*>(QStringLiteral("mDimmedMonitorLayout"));
    mMonitorFrame = dialog->findChild<QWidget*>(QStringLiteral("mMonitorFrame"));
    mMonitorLayout = dialog->findChild<OMonitorLayoutView*>(QStringLiteral("mMonitorLayout"));
    mWhichMonStepper = dialog->findChild<QWidget*>(QStringLiteral("mWhichMonitor"));
    mMapRelationship = dialog->findChild<OMapRelationship*>(QStringLiteral("mMapRelationship"));
    if (mMonitorFrame != nullptr)
        mOriginalMonitorFrame = mMonitorFrame->geometry();
    auto* tabletImage = dialog->findChild<QLabel*>(QStringLiteral("mTabletImage"));
    auto* tabletArea = dialog->findChild<QWidget*>(QStringLiteral("mTabletActiveArea"));
    OTabletImageResizer::LoadPicture(tabletImage);
    mTabletResizer = OTabletImageResizer::initWithTabletView(tabletImage, tabletArea);
    // The map joins the monitor layout (side 1) and the tablet's active area (side 2) only when
    // all three exist.
    if (mMapRelationship != nullptr && mMonitorLayout != nullptr && tabletArea != nullptr)
        mMapRelationship->setMapViews(mMonitorLayout, tabletArea);
    // The screens' changes are followed for as long as the dialog exists.
    if (mMonitorLayout != nullptr)
        connect(mMonitorLayout, &OMonitorLayoutView::layoutChanged, this,
                &OPenModeDetailsController::monitorLayoutDidChange);
    // Fitted once now, without waiting for a change of the displays.
    monitorLayoutDidChange();
}

OPenModeDetailsController::~OPenModeDetailsController() = default;

std::array<std::int32_t, 12> OPenModeDetailsController::ReadTabletSize()
{
    // Starts zero-filled before the view is asked to fill it.
    std::array<std::int32_t, 12> record{};
    Send(kEventGetValue, kViewTabletSize, record.data());
    return record;
}

void OPenModeDetailsController::monitorLayoutDidChange()
{
    // A fresh resizer reads the displays as they are now.
    const auto resizer = OMonitorImageResizer::monitorImageResizer();
    if (mMonitorFrame != nullptr)
    {
        // With more than one monitor the bezel is hidden. With one, it is reset to its designed
        // geometry first, because scaleMonitorImage shrinks whatever frame it is given.
        if (resizer->monitorCount() > 1)
            mMonitorFrame->hide();
        else
        {
            mMonitorFrame->show();
            mMonitorFrame->setGeometry(mOriginalMonitorFrame);
            resizer->scaleMonitorImage(mMonitorFrame, mMonitorLayout);
        }
    }
    if (mMapRelationship != nullptr && mMonitorLayout != nullptr)
    {
        // The map's side 1 spans the desktop in global display coordinates.
        mMapRelationship->setMaxRect1(mMonitorLayout->desktopRect());
        mMapRelationship->update();
    }
}

void OPenModeDetailsController::HandleEventFromTranslator(std::int32_t update,
                                                          OTabletPrefPaneBase* sender)
{
    if (update == kUpdateValue)
    {
        // Set up with the window's drawing held back, so it shows only finished.
        window()->setUpdatesEnabled(false);
        if (mMapRelationship != nullptr && mMonitorLayout != nullptr)
            mMapRelationship->setMaxRect1(mMonitorLayout->desktopRect());
        // The tablet size view is refreshed before its record is read.
        Send(kEventUpdate, kViewTabletSize);
        const std::array<std::int32_t, 12> record = ReadTabletSize();
        if (mTabletResizer)
        {
            // The tablet picture is resized to the counts from the record, always in landscape.
            mTabletResizer->setTabletSize(OPortionOfTabletController::TabletCounts(record));
            mTabletResizer->setOrientation(OTabletImageResizer::kLandscape);
            mTabletResizer->resizeViews();
        }
        if (mMapRelationship != nullptr)
            mMapRelationship->update();
        // Drawing resumes only after both pictures and the map are updated.
        window()->setUpdatesEnabled(true);
    }
    // The base handler runs for every update, after the pictures are set up.
    OKolvoWindowController::HandleEventFromTranslator(update, sender);
}

void OPenModeDetailsController::initialWindowSetup()
{
    if (mMapRelationship != nullptr && mMonitorLayout != nullptr)
        mMapRelationship->setMaxRect1(mMonitorLayout->desktopRect());
    const std::array<std::int32_t, 12> record = ReadTabletSize();
    // The largest coordinates, not the counts: the mapping's rectangles end there.
    if (mMapRelationship != nullptr)
        mMapRelationship->setMaxRect2(QRectF(0, 0, record[1], record[5]));
    // Refreshes the sheet's own view before the base setup.
    Send(kEventUpdate, static_cast<std::uint32_t>(mTag));
    OKolvoWindowController::initialWindowSetup();
}
