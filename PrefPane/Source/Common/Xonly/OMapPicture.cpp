// The mapping at a glance on the pen and mouse pages: the screens, the tablet and how they map.
#include "PrefPane/Source/Common/Xonly/OMapPicture.h"

#include "PrefPane/Source/Common/Xonly/OControlAdapters.h"
#include "PrefPane/Source/Common/Xonly/OImageResources.h"
#include "PrefPane/Source/Common/Xonly/OMapRelationship.h"
#include "PrefPane/Source/Common/Xonly/OMonitorLayoutView.h"
#include "PrefPane/Source/Common/Xonly/OTabletImageResizer.h"
#include "PrefPane/Source/Common/Xonly/OViewIDSupplier.h"
#include "views/CEventTranslator.h"
#include "views/EUpdateEvent.h"

#include <QLabel>
#include <QPixmap>
#include <array>

namespace
{
/// Where the tablet picture's active area lies in it, as shares of its width and height (the
/// picture tablet_portion: a 280 x 200 area at (40, 20) in 360 x 240).
constexpr double kAreaX = 40.0 / 360;
constexpr double kAreaY = 20.0 / 240;
constexpr double kAreaW = 280.0 / 360;
constexpr double kAreaH = 200.0 / 240;

std::uint16_t Ask(std::uint32_t view, void* data)
{
    CEventTranslator* translator = CEventTranslator::Instance();
    return translator != nullptr ? translator->EventHandler(kEventGetValue, view, data)
                                 : kErrGeneric;
}
} // namespace

OMapPicture::OMapPicture(QWidget* parent) : QWidget(parent)
{
    mScreens = new OMonitorLayoutView(this);
    mTablet = new QLabel(this);
    mTablet->setScaledContents(true);
    mTabletArea = new QWidget(this);
    mMapRelationship = new OMapRelationship(this);
    mMapRelationship->setMapViews(mScreens, mTabletArea);
    connect(mScreens, &OMonitorLayoutView::layoutChanged, this,
            [this] { mMapRelationship->setMaxRect1(mScreens->desktopRect()); });
    setTabletPicture(mTabletPicture);
    setMinimumSize(200, 80);
}

OMapPicture::~OMapPicture() = default;

void OMapPicture::setTabletPicture(const QString& name)
{
    mTabletPicture = name;
    const QImage picture = OImageResources::imageWithResourceName(name);
    if (!picture.isNull())
        mTablet->setPixmap(QPixmap::fromImage(picture));
    Arrange();
}

void OMapPicture::Arrange()
{
    // Screens on the left, the tablet on the right, each in a little under half the width.
    const int gap = 12;
    const int half = (width() - gap) / 2;
    mScreens->setGeometry(0, 0, half, height());
    const double tabletHeight = std::min<double>(height(), half * 240.0 / 360.0);
    const QRectF tablet(half + gap, (height() - tabletHeight) / 2, tabletHeight * 360.0 / 240.0,
                        tabletHeight);
    mTablet->setGeometry(tablet.toRect());
    mTabletArea->setGeometry(QRectF(tablet.x() + kAreaX * tablet.width(),
                                    tablet.y() + kAreaY * tablet.height(),
                                    kAreaW * tablet.width(), kAreaH * tablet.height())
                                 .toRect());
    mMapRelationship->setGeometry(rect());
    // The tablet's picture fitted to its proportions, from these frames.
    mResizer = OTabletImageResizer::initWithTabletView(mTablet, mTabletArea);
    if (mResizer && mTabletCounts.width() > 0 && mTabletCounts.height() > 0)
    {
        mResizer->setTabletSize(mTabletCounts);
        mResizer->setOrientation(OTabletImageResizer::kLandscape);
        mResizer->resizeViews();
    }
    mMapRelationship->setMaxRect1(mScreens->desktopRect());
    mMapRelationship->raise();
}

void OMapPicture::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

void OMapPicture::HandleEventFromTranslator(std::int32_t update, OTabletPrefPaneBase* /*sender*/)
{
    if (update != kUpdateValue)
        return void(OControlAdapters::HandleVisibility(this, update));
    std::array<std::int32_t, 12> record{};
    if (mSizeRecordTag > 0)
        Ask(static_cast<std::uint32_t>(mSizeRecordTag), record.data());
    // The largest coordinates are the mapping's extent; the counts fit the picture.
    mMapRelationship->setMaxRect2(QRectF(0, 0, record[1], record[5]));
    mTabletCounts = QSizeF(static_cast<double>(record[1]) - record[0] + 1,
                           static_cast<double>(record[5]) - record[4] + 1);
    std::array<std::int32_t, 12> rects{};
    Ask(static_cast<std::uint32_t>(GetTagForObject(this)), rects.data());
    mMapRelationship->setMapRects(OMapRelationship::FromDriverRect(&rects[0]),
                                  OMapRelationship::FromDriverRect(&rects[4]),
                                  OMapRelationship::FromDriverRect(&rects[8]));
    Arrange();
}
