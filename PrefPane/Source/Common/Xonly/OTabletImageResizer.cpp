// The tablet's picture turned to its orientation and fitted around its active area.
#include "PrefPane/Source/Common/Xonly/OTabletImageResizer.h"

#include "PrefPane/Source/Common/Xonly/OImageResources.h"
#include "PrefPane/Source/Common/Xonly/UViewGeometry.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTransform>
#include <cmath>

namespace
{
/// landscape turned by degrees (clockwise on the screen) inside a square of its longer side,
/// then brought back to its own size.
QImage Turned(const QImage& landscape, double degrees)
{
    if (landscape.isNull())
        return {};
    // Example: a 400×300 picture is stretched into a 400×400 square, turned about (200, 200), then
    // scaled back to 400×300. The result always has the landscape picture's pixel size, and the
    // label's frame does the reshaping.
    const int side = std::max(landscape.width(), landscape.height());
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    {
        QPainter painter(&square);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Translating to the centre, rotating, and translating back turns the picture about the
        // square's centre, not its corner.
        painter.translate(side / 2.0, side / 2.0);
        painter.rotate(degrees);
        painter.translate(-side / 2.0, -side / 2.0);
        painter.drawImage(QRectF(0, 0, side, side), landscape);
    }
    return square.scaled(landscape.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Each of x, y, width and height is rounded on its own, halves away from zero: (1.5, 2.4, 10.5,
// 3.5) becomes (2, 2, 11, 4).
QRect Whole(const QRectF& rect)
{
    return {
        QPoint(static_cast<int>(std::lround(rect.x())), static_cast<int>(std::lround(rect.y()))),
        QSize(static_cast<int>(std::lround(rect.width())),
              static_cast<int>(std::lround(rect.height())))};
}
} // namespace

std::unique_ptr<OTabletImageResizer> OTabletImageResizer::initWithTabletView(QLabel* tabletImage,
                                                                             QWidget* referenceView)
{
    if (tabletImage == nullptr || referenceView == nullptr)
        return nullptr;
    std::unique_ptr<OTabletImageResizer> resizer(
        new OTabletImageResizer(tabletImage, referenceView));
    // The frames captured now are the baseline for every later rotation and squeeze.
    resizer->awakeFromNib();
    return resizer;
}

OTabletImageResizer::OTabletImageResizer(QLabel* tabletImage, QWidget* referenceView)
    : mTabletImage(tabletImage), mReferenceView(referenceView)
{
}

void OTabletImageResizer::LoadPicture(QLabel* label)
{
    // A label that already shows a picture keeps it.
    if (label == nullptr || !label->pixmap().isNull())
        return;
    const QString name = label->property("picture").toString();
    if (name.isEmpty())
        return;
    const QImage picture = OImageResources::imageWithResourceName(name);
    if (!picture.isNull())
        label->setPixmap(QPixmap::fromImage(picture));
}

void OTabletImageResizer::awakeFromNib()
{
    mOriginalTabletFrame = UViewGeometry::FrameOf(mTabletImage);
    mOriginalReferenceFrame = UViewGeometry::FrameOf(mReferenceView);
    // The label must already hold its picture, for example through LoadPicture; otherwise every
    // orientation yields a null image.
    mLandscapeImage = mTabletImage->pixmap().toImage();
    // The turned pictures are made when an orientation first needs them: most tablets lie as
    // drawn, and every mapping sheet holds a picture of its own.
    mLandscapeFlippedImage = QImage();
    mPortraitImage = QImage();
    mPortraitFlippedImage = QImage();
    // The picture is drawn to fill the frame, which the squeezing then sets.
    mTabletImage->setScaledContents(true);
}

QImage OTabletImageResizer::LandscapeFlippedImageFromLandscapeImage(const QImage& landscape)
{
    // A top-to-bottom mirror only, not a half turn.
    return landscape.mirrored(false, true);
}

QImage OTabletImageResizer::PortraitImageFromLandscapeImage(const QImage& landscape)
{
    // +90 turns clockwise on the screen and -90 turns counterclockwise.
    return Turned(landscape, 90.0);
}

QImage OTabletImageResizer::PortraitFlippedImageFromLandscapeImage(const QImage& landscape)
{
    return Turned(landscape, -90.0);
}

const QImage& OTabletImageResizer::imageFor(std::int32_t orientation) const
{
    // The cached members are mutable, so this const method can fill them; while the landscape
    // picture is null, the null cache is returned.
    const auto turned = [this](QImage& image, QImage (*turn)(const QImage&)) -> const QImage&
    {
        if (image.isNull() && !mLandscapeImage.isNull())
            image = turn(mLandscapeImage);
        return image;
    };
    switch (orientation)
    {
    case kPortrait:
        return turned(mPortraitImage, &PortraitImageFromLandscapeImage);
    case kPortraitFlipped:
        return turned(mPortraitFlippedImage, &PortraitFlippedImageFromLandscapeImage);
    case kLandscapeFlipped:
        return turned(mLandscapeFlippedImage, &LandscapeFlippedImageFromLandscapeImage);
    // kLandscape and any value outside 0 to 3 share the untouched picture.
    default:
        return mLandscapeImage;
    }
}

QRectF OTabletImageResizer::RotatedReferenceFrame(std::int32_t orientation, const QRectF& t,
                                                  const QRectF& r, QPointF p)
{
    const auto up = [](double value) { return std::ceil(value); };
    switch (orientation)
    {
    case kPortrait:
    {
        // Portrait swaps the roles of the axes relative to t's proportions. Example: t = (0, 0,
        // 200, 100) and r = (40, 10, 100, 50) give w = 100, h = 50, x = ceil(10/100·200) = 20, y =
        // ceil(40/200·100) = 20.
        const double w = up(r.height() / t.height() * t.width());
        const double h = up(r.width() / t.width() * t.height());
        return {up((r.y() - t.y()) / t.height() * t.width() + t.x()),
                up(t.y() + (r.x() - t.x()) / t.width() * t.height()), w, h};
    }
    case kPortraitFlipped:
    {
        const double w = up(r.height() / t.height() * t.width());
        const double h = up(r.width() / t.width() * t.height());
        return {up(t.width() + t.x() - (w + t.width() * (p.y() - t.y()) / t.height())),
                up(t.height() + t.y() - (h + t.height() * (p.x() - t.x()) / t.width())), w, h};
    }
    case kLandscapeFlipped:
        // Only y is mirrored inside t. With t = (0, 0, 200, 100), r height 50 and p = (40, 10), y
        // = 100 − 50 − 10 = 40.
        return {p.x(), t.y() + t.height() - r.height() - (p.y() - t.y()), r.width(), r.height()};
    case kLandscape:
    default:
        return {p, r.size()};
    }
}

QRectF OTabletImageResizer::SqueezedPictureFrame(const QRectF& t, const QRectF& r, QPointF p,
                                                 QSizeF tabletSize)
{
    // Any empty size returns t unchanged, which also keeps the divisions below from dividing by
    // zero.
    if (tabletSize.width() <= 0 || tabletSize.height() <= 0 || t.width() <= 0 || t.height() <= 0 ||
        r.width() <= 0 || r.height() <= 0)
        return t;
    const double sx = r.width() / tabletSize.width();
    const double sy = r.height() / tabletSize.height();
    QRectF frame = t;
    // When sy > sx, the tablet fills r's width and leaves a vertical band, so the picture is
    // squeezed in height. Example: r is 100×100 and the tablet 200×100, so sx = 0.5, sy = 1, and
    // band = 50. With t 400 high, height = 50/(100/400) = 200.
    if (sy > sx)
    {
        const double along = (p.y() - t.y()) / t.height();
        const double band = r.height() - sx * tabletSize.height();
        const double height = (r.height() - band) / (r.height() / t.height());
        frame.setHeight(height);
        // The picture point at fraction along of its height lands at p.y + band/2. With t.y = 0
        // and p.y = 100, along = 0.25, top = 100 + 25 − 50 = 75, and that point sits at 125.
        frame.moveTop(p.y() + band / 2 - along * height);
    }
    else
    {
        const double along = (p.x() - t.x()) / t.width();
        const double band = r.width() - sy * tabletSize.width();
        const double width = (r.width() - band) / (r.width() / t.width());
        frame.setWidth(width);
        frame.moveLeft(p.x() + band / 2 - along * width);
    }
    return frame;
}

void OTabletImageResizer::reRotateViews()
{
    if (mTabletImage == nullptr || mReferenceView == nullptr)
        return;
    const QRectF& t = mOriginalTabletFrame;
    const QRectF& r = mOriginalReferenceFrame;
    // p is the reference view's set-up origin, expressed in the picture's parent.
    const QPointF p =
        UViewGeometry::ConvertBetweenParents(r.topLeft(), mReferenceView, mTabletImage);
    if (mOrientation >= kPortrait && mOrientation <= kLandscapeFlipped)
        mTabletImage->setPixmap(QPixmap::fromImage(imageFor(mOrientation)));
    QRectF frame = RotatedReferenceFrame(mOrientation, t, r, p);
    // The frame is worked out in the picture's parent and converted back to the reference view's
    // parent before it is applied.
    frame.moveTopLeft(
        UViewGeometry::ConvertBetweenParents(frame.topLeft(), mTabletImage, mReferenceView));
    mReferenceView->setGeometry(Whole(frame));
}

void OTabletImageResizer::reScaleViews()
{
    if (mTabletImage == nullptr || mReferenceView == nullptr)
        return;
    // The reference frame is read as it is now, after the rotation, while the picture frame still
    // comes from set-up.
    const QRectF r = UViewGeometry::FrameOf(mReferenceView);
    const QPointF p =
        UViewGeometry::ConvertBetweenParents(r.topLeft(), mReferenceView, mTabletImage);
    mTabletImage->setGeometry(Whole(SqueezedPictureFrame(mOriginalTabletFrame, r, p, mTabletSize)));
}

void OTabletImageResizer::resizeViews()
{
    // Rotation must come first, because the squeeze reads the reference view's new frame.
    reRotateViews();
    reScaleViews();
    if (mTabletImage != nullptr)
        mTabletImage->update();
}
