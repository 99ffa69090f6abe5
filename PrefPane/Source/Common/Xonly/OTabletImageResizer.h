// The tablet's picture turned to its orientation and fitted around its active area.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <memory>

class QLabel;
class QWidget;

/// Keeps a picture of the whole tablet (a label showing the landscape picture, drawn to fill
/// its frame) in step with a reference view that stands for the tablet's active area: turns
/// the picture to the tablet's orientation, moves and resizes the reference view to match,
/// then squeezes the picture on one axis so that the active area drawn in it covers the part of
/// the reference view that the tablet's proportions fill. Geometry always starts from the two
/// frames as they were at set-up, so repeated calls never accumulate.
class OTabletImageResizer : public QObject
{
    Q_OBJECT
public:
    /// The orientations: how the tablet is turned.
    enum EOrientation : std::int32_t
    {
        kPortrait = 0,
        kLandscape = 1,
        kPortraitFlipped = 2,
        kLandscapeFlipped = 3,
    };

    /// A resizer for the two views, set up at once; none unless both are given.
    static std::unique_ptr<OTabletImageResizer> initWithTabletView(QLabel* tabletImage,
                                                                   QWidget* referenceView);

    /// Gives label the bundle picture named by its "picture" property unless it has one.
    static void LoadPicture(QLabel* label);

    /// Stores both frames and makes the four pictures from the label's current picture.
    void awakeFromNib();

    std::int32_t tag() const { return mTag; }
    void setTag(std::int32_t tag) { mTag = tag; }
    QSizeF tabletSize() const { return mTabletSize; }
    void setTabletSize(QSizeF size) { mTabletSize = size; }
    std::int32_t orientation() const { return mOrientation; }
    void setOrientation(std::int32_t orientation) { mOrientation = orientation; }

    /// Turns, then squeezes, then redraws the picture.
    void resizeViews();
    void reRotateViews();
    void reScaleViews();

    QRectF originalTabletFrame() const { return mOriginalTabletFrame; }
    QRectF originalReferenceFrame() const { return mOriginalReferenceFrame; }
    /// The picture shown for orientation (turned on first use); the landscape one for an
    /// orientation outside 0 to 3.
    const QImage& imageFor(std::int32_t orientation) const;

    static QImage LandscapeFlippedImageFromLandscapeImage(const QImage& landscape);
    static QImage PortraitImageFromLandscapeImage(const QImage& landscape);
    static QImage PortraitFlippedImageFromLandscapeImage(const QImage& landscape);

    /// The reference view's turned frame for orientation: picture frame t, reference frame r
    /// and r's origin p in the picture's parent.
    static QRectF RotatedReferenceFrame(std::int32_t orientation, const QRectF& t, const QRectF& r,
                                        QPointF p);
    /// The squeezed picture frame: picture frame t, reference frame r with its origin p in the
    /// picture's parent, tablet size. A tablet without width or height leaves t as it is.
    static QRectF SqueezedPictureFrame(const QRectF& t, const QRectF& r, QPointF p,
                                       QSizeF tabletSize);

private:
    OTabletImageResizer(QLabel* tabletImage, QWidget* referenceView);

    QPointer<QLabel> mTabletImage;
    QPointer<QWidget> mReferenceView;
    std::int32_t mTag = 0;
    QSizeF mTabletSize;
    QRectF mOriginalTabletFrame;
    QRectF mOriginalReferenceFrame;
    QImage mLandscapeImage;
    // Turned from the landscape picture on first use.
    mutable QImage mLandscapeFlippedImage;
    mutable QImage mPortraitImage;
    mutable QImage mPortraitFlippedImage;
    std::int32_t mOrientation = kLandscape;
};
