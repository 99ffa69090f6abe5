// The picture of the user's screens as they are arranged.
#pragma once

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <vector>

#include <QSpinBox>

/// The notification posted after the layout rebuilt itself for changed screens.
inline constexpr const char* kOMonitorLayoutDidChanged = "OMonitorLayoutChanged";

/// One rectangle per active display in their true relative places, scaled and centred into the
/// view, each filled with a live picture of the display where the platform gives one (a blue
/// placeholder otherwise, with a white menu bar on the main display). Rebuilt when the screens
/// change, which it then announces with layoutChanged and the notification
/// "OMonitorLayoutChanged".
class OMonitorLayoutView : public QWidget
{
    Q_OBJECT
public:
    /// The desktop fitted into a view: every display's rectangle in view units.
    struct SLayout
    {
        QRectF desktop; ///< union of the displays' bounds, global display coordinates
        double scale = 0.0;
        QPointF offset;
        std::vector<QRectF> rects;
    };
    static constexpr double kMenuBarHeight = 8.0;

    explicit OMonitorLayoutView(QWidget* parent = nullptr);

    /// The layout of displays (global bounds, main first) in a view of size.
    static SLayout ComputeLayout(const std::vector<QRect>& displays, QSizeF size);
    /// The placeholder picture of a display of size (view units); main adds the menu bar.
    static QImage PlaceholderImage(QSizeF size, bool main, qreal devicePixelRatio = 1.0);

    /// The display chooser: its range becomes 0 to the display count.
    void setStepperControl(QSpinBox* stepper);
    QSpinBox* stepperControl() const { return mStepperControl; }

    QRectF desktopRect() const { return mDesktopRect; }
    int displayCount() const { return mDisplayCount; }
    /// The rectangles and pictures for the view's present size (a hidden view hears of its
    /// size only when shown, so they are brought up to date when asked for).
    const std::vector<QRectF>& displayRects() const;
    const std::vector<QImage>& displayImages() const;
    /// Whether each display has its rectangle and its picture.
    bool isReady() const;
    /// The union of the display rectangles in view units; empty while not ready.
    QRectF insetRect() const;
    /// All displays in one picture of insetRect's size, each framed; null while not ready.
    QImage image() const;

    /// Rebuilds the rectangles and the placeholders from the displays.
    void matchDisplayState();
    /// Puts live pictures in where the displays give them, and redraws; runs whenever the view
    /// is shown.
    void setupDisplayImages();
    /// Whether a captured picture shows nothing at all (all black or transparent).
    static bool IsBlank(const QImage& picture);
    /// The live picture of display index of the last list, or null where none could be had.
    QImage imageForDisplay(std::size_t index) const;
    /// A change of the screens: rebuild, announce, redraw.
    void applicationDidChangeScreenParameters();

signals:
    void layoutChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    /// The display pictures at their rectangles' sizes, from the live pictures.
    void ScalePictures();
    /// Lays the displays out again when the view's size is not the one they were laid out for.
    void FollowSize() const;
    void Relayout();

    QPointer<QSpinBox> mStepperControl;
    QRectF mDesktopRect;
    int mDisplayCount = 0;
    std::vector<QRectF> mDisplayRects;
    std::vector<QImage> mDisplayImages;
    std::vector<QPointer<QScreen>> mScreens;
    /// The live pictures as taken, null where none was had; scaled anew when the view resizes.
    std::vector<QImage> mLivePictures;
    QSize mLaidOutSize;
};
