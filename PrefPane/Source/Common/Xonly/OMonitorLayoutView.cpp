// The picture of the user's screens as they are arranged.
#include "PrefPane/Source/Common/Xonly/OMonitorLayoutView.h"

#include "PrefPane/Source/Common/Xonly/CNotificationCenter.h"
#include "PrefPane/Source/Common/Xonly/UActiveDisplays.h"

#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSpinBox>
#include <cmath>

namespace
{
/// The placeholder's blue.
const QColor kPlaceholderColour = QColor::fromRgbF(0.3216F, 0.5412F, 0.8F);

// The pixel size of a picture drawn at size view units. It is rounded up and never drops below 1
// pixel, so an empty rectangle still gets an image; for example, 100.2 at ratio 1.5 gives 151.
QSize DeviceSize(QSizeF size, qreal ratio)
{
    return {std::max(1, static_cast<int>(std::ceil(size.width() * ratio))),
            std::max(1, static_cast<int>(std::ceil(size.height() * ratio)))};
}
} // namespace

OMonitorLayoutView::OMonitorLayoutView(QWidget* parent) : QWidget(parent)
{
    // The live pictures are taken when the view is shown: what the screens show then, and no
    // cost for the many views made with the pane's dialogs and never opened.
    matchDisplayState();
    connect(UActiveDisplays::Notifier(), &UActiveDisplays::displaysChanged, this,
            &OMonitorLayoutView::applicationDidChangeScreenParameters);
}

OMonitorLayoutView::SLayout OMonitorLayoutView::ComputeLayout(const std::vector<QRect>& displays,
                                                              QSizeF size)
{
    SLayout layout;
    QRect desktop;
    // A null QRect united with a rectangle gives that rectangle, so the union starts from the
    // first display.
    for (const QRect& bounds : displays)
        desktop = desktop.united(bounds);
    layout.desktop = QRectF(desktop);
    // No displays, or an empty union, leave scale 0 and no rectangles.
    if (displays.empty() || desktop.width() <= 0 || desktop.height() <= 0)
        return layout;
    const double w = size.width();
    const double h = size.height();
    const double sx = w / desktop.width();
    const double sy = h / desktop.height();
    double dx = 0.0;
    double dy = 0.0;
    // The smaller scale fits the whole desktop and the other axis is centred. Example: displays
    // 1920x1080 at (0,0) and 1280x1024 at (1920,0) give a 3200x1080 desktop. In a 320x200 view sx
    // is 0.1 and sy 0.185, so scale is 0.1 and dy is (200-108)/2 = 46. The second display then
    // lands at (192, 46), sized 128x102.4.
    if (sy > sx)
    {
        layout.scale = sx;
        dy = (h - desktop.height() * sx) / 2;
    }
    else
    {
        layout.scale = sy;
        dx = (w - desktop.width() * sy) / 2;
    }
    // Subtracting the scaled desktop origin puts the desktop's edge at the band. This holds even
    // when a display left of or above the main one makes that origin negative.
    dx -= layout.scale * desktop.x();
    dy -= layout.scale * desktop.y();
    layout.offset = QPointF(dx, dy);
    // The view's y grows downward like the displays', so a display above the main one lands
    // above it here too.
    for (const QRect& bounds : displays)
        layout.rects.emplace_back(bounds.x() * layout.scale + dx, bounds.y() * layout.scale + dy,
                                  bounds.width() * layout.scale, bounds.height() * layout.scale);
    return layout;
}

QImage OMonitorLayoutView::PlaceholderImage(QSizeF size, bool main, qreal devicePixelRatio)
{
    // Made at device pixels with the ratio set, so the painter below works in view units and the
    // picture stays sharp on high-density screens.
    QImage picture(DeviceSize(size, devicePixelRatio), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(kPlaceholderColour);
    if (main)
    {
        QPainter painter(&picture);
        const QRectF bar(0, 0, size.width(), kMenuBarHeight);
        painter.fillRect(bar, Qt::white);
        painter.setPen(QPen(Qt::black, 1.5));
        painter.drawRect(bar);
    }
    return picture;
}

void OMonitorLayoutView::setStepperControl(QSpinBox* stepper)
{
    mStepperControl = stepper;
    // A null stepper is kept as null; the range follows the present display count and is set again
    // after each rebuild.
    if (stepper != nullptr)
        stepper->setRange(0, mDisplayCount);
}

void OMonitorLayoutView::matchDisplayState()
{
    // Everything is cleared first, so an empty display list leaves a view that is not ready and
    // paints nothing.
    mDisplayRects.clear();
    mDisplayImages.clear();
    mScreens.clear();
    mLivePictures.clear();
    mDisplayCount = 0;
    mDesktopRect = QRectF();
    const std::vector<SActiveDisplay> displays = UActiveDisplays::List();
    if (displays.empty())
        return;
    std::vector<QRect> bounds;
    for (const SActiveDisplay& display : displays)
    {
        bounds.push_back(display.bounds);
        mScreens.push_back(display.screen);
    }
    // The size laid out for; FollowSize lays out again when the view's size differs from it.
    mLaidOutSize = size();
    const SLayout layout = ComputeLayout(bounds, QSizeF(size()));
    mDisplayCount = static_cast<int>(displays.size());
    mDesktopRect = layout.desktop;
    mDisplayRects = layout.rects;
    // Null live pictures, one per display, until setupDisplayImages captures them. Until then each
    // display shows its placeholder, with the menu bar only on the first.
    mLivePictures.resize(displays.size());
    for (std::size_t i = 0; i < mDisplayRects.size(); ++i)
        mDisplayImages.push_back(
            PlaceholderImage(mDisplayRects[i].size(), i == 0, devicePixelRatioF()));
    if (mStepperControl != nullptr)
        mStepperControl->setRange(0, mDisplayCount);
}

bool OMonitorLayoutView::IsBlank(const QImage& picture)
{
    if (picture.isNull())
        return true;
    // A grid of samples: where every one is black or transparent, nothing was captured.
    constexpr int kSamples = 16;
    // Samples sit at the centres of a 16 by 16 grid; on a picture 1920 wide the columns fall at
    // 60, 180 and so on up to 1860.
    for (int row = 0; row < kSamples; ++row)
        for (int column = 0; column < kSamples; ++column)
        {
            const QColor colour = picture.pixelColor(
                (2 * column + 1) * picture.width() / (2 * kSamples),
                (2 * row + 1) * picture.height() / (2 * kSamples));
            // A channel above 8 counts as content, so near-black noise still reads as blank.
            if (colour.alpha() > 0 && (colour.red() > 8 || colour.green() > 8 || colour.blue() > 8))
                return false;
        }
    return true;
}

QImage OMonitorLayoutView::imageForDisplay(std::size_t index) const
{
    // The screen pointer is null once its screen is gone, which gives a null picture and so keeps
    // the placeholder.
    if (index >= mScreens.size() || mScreens[index].isNull())
        return {};
    QScreen* screen = mScreens[index];
    QImage picture = screen->grabWindow(0).toImage();
    // Some platforms answer with a black picture where they do not let the screen be read; the
    // placeholder says more than that.
    return IsBlank(picture) ? QImage() : picture;
}

void OMonitorLayoutView::setupDisplayImages()
{
    for (std::size_t i = 0; i < mLivePictures.size(); ++i)
        mLivePictures[i] = imageForDisplay(i);
    ScalePictures();
    update();
}

void OMonitorLayoutView::ScalePictures()
{
    const qreal ratio = devicePixelRatioF();
    for (std::size_t i = 0; i < mDisplayRects.size() && i < mLivePictures.size(); ++i)
    {
        const QImage& live = mLivePictures[i];
        // A display without a live picture keeps the placeholder already in mDisplayImages.
        if (live.isNull())
            continue;
        // Scaled once to the size it is drawn at, so that redrawing costs a plain copy.
        QImage scaled = live.scaled(DeviceSize(mDisplayRects[i].size(), ratio),
                                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        mDisplayImages[i] = scaled;
    }
}

void OMonitorLayoutView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setupDisplayImages();
}

void OMonitorLayoutView::Relayout()
{
    // The rectangles follow the view's size; the live pictures are kept and scaled again.
    std::vector<QImage> live = std::move(mLivePictures);
    // matchDisplayState clears mLivePictures, which is why they were moved out first. They are put
    // back only when the display count is unchanged; otherwise the displays keep their
    // placeholders until the next capture.
    matchDisplayState();
    if (live.size() == mLivePictures.size())
        mLivePictures = std::move(live);
    ScalePictures();
    update();
}

void OMonitorLayoutView::FollowSize() const
{
    // The accessors are const yet may lay out again, hence the cast.
    if (size() != mLaidOutSize)
        const_cast<OMonitorLayoutView*>(this)->Relayout();
}

const std::vector<QRectF>& OMonitorLayoutView::displayRects() const
{
    FollowSize();
    return mDisplayRects;
}

const std::vector<QImage>& OMonitorLayoutView::displayImages() const
{
    FollowSize();
    return mDisplayImages;
}

void OMonitorLayoutView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FollowSize();
}

void OMonitorLayoutView::applicationDidChangeScreenParameters()
{
    matchDisplayState();
    // A hidden view captures nothing now; its showEvent captures when it opens.
    if (isVisible())
        setupDisplayImages();
    // Listeners, such as the pen-mode sheet through layoutChanged, refit their own pictures after
    // this.
    CNotificationCenter::Instance().Post(kOMonitorLayoutDidChanged);
    emit layoutChanged();
    update();
}

bool OMonitorLayoutView::isReady() const
{
    // FollowSize runs first, so a view resized while hidden answers for its present size.
    FollowSize();
    return mDisplayCount > 0 && !mDisplayRects.empty() && !mDisplayImages.empty() &&
           mDisplayImages.size() >= static_cast<std::size_t>(mDisplayCount);
}

QRectF OMonitorLayoutView::insetRect() const
{
    if (!isReady())
        return {};
    // The union is the centred desktop, so it leaves out the empty bands on one axis.
    QRectF united;
    for (const QRectF& rect : mDisplayRects)
        united = united.united(rect);
    return united;
}

QImage OMonitorLayoutView::image() const
{
    if (!isReady())
        return {};
    const QRectF united = insetRect();
    const qreal ratio = devicePixelRatioF();
    QImage picture(DeviceSize(united.size(), ratio), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 2.0));
    for (std::size_t i = 0; i < mDisplayRects.size(); ++i)
    {
        // Shifted so that the union's top-left becomes the picture's origin.
        const QRectF place = mDisplayRects[i].translated(-united.topLeft());
        painter.drawImage(place, mDisplayImages[i]);
        painter.drawRect(place);
    }
    return picture;
}

void OMonitorLayoutView::paintEvent(QPaintEvent* /*event*/)
{
    if (!isReady())
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 2.0));
    for (std::size_t i = 0; i < mDisplayRects.size(); ++i)
    {
        painter.drawImage(mDisplayRects[i], mDisplayImages[i]);
        painter.drawRect(mDisplayRects[i]);
    }
}
