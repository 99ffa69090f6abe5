// The desktop's rectangle without a view, and a monitor bezel fitted around its picture.
#include "PrefPane/Source/Common/Xonly/OMonitorImageResizer.h"

#include "PrefPane/Source/Common/Xonly/UActiveDisplays.h"
#include "PrefPane/Source/Common/Xonly/UViewGeometry.h"

#include <QWidget>
#include <cmath>

// Goes through the constructor, so the returned resizer already holds the displays' rectangle and
// count.
std::unique_ptr<OMonitorImageResizer> OMonitorImageResizer::monitorImageResizer()
{
    return std::make_unique<OMonitorImageResizer>();
}

OMonitorImageResizer::OMonitorImageResizer()
{
    // Fills the rectangle and count first, then refreshes them on every later change of the
    // displays for as long as this object lives.
    updateInternals();
    connect(UActiveDisplays::Notifier(), &UActiveDisplays::displaysChanged, this,
            &OMonitorImageResizer::applicationDidChangeScreenParameters);
}

void OMonitorImageResizer::updateInternals()
{
    const std::vector<SActiveDisplay> displays = UActiveDisplays::List();
    mDesktopRect = QRectF(UActiveDisplays::DesktopRect(displays));
    mMonitorCount = static_cast<int>(displays.size());
}

// Keeps the frame's size in proportion to the reference view on the shrunk axis, and keeps the
// reference's place as the fraction t of the frame. Example: d 1920x1200, r 200x100, f at x 0 and
// 240 wide, p.x 20. Then sx is 0.104 and sy is 0.083, so the width shrinks. The desktop fills 160
// with bands of 20, t is 1/12, the width becomes 160*240/200 = 192, and x becomes 20+20-16 = 24.
QRectF OMonitorImageResizer::FittedFrame(const QRectF& d, const QRectF& f, const QRectF& r,
                                         QPointF p)
{
    // An empty desktop or view fits nothing: the frame stays as it is.
    if (d.width() <= 0 || d.height() <= 0 || r.width() <= 0 || r.height() <= 0 ||
        f.width() <= 0 || f.height() <= 0)
        return f;
    const double sx = r.width() / d.width();
    const double sy = r.height() / d.height();
    QRectF frame = f;
    if (sy > sx)
    {
        const double t = (p.y() - f.y()) / f.height();
        const double height = sx * d.height() * f.height() / r.height();
        frame.setY(p.y() + (r.height() - sx * d.height()) / 2 - t * height);
        frame.setHeight(height);
    }
    else
    {
        const double t = (p.x() - f.x()) / f.width();
        const double width = sy * d.width() * f.width() / r.width();
        frame.setX(p.x() + (r.width() - sy * d.width()) / 2 - t * width);
        frame.setWidth(width);
    }
    return frame;
}

void OMonitorImageResizer::scaleMonitorImage(QWidget* frameView, QWidget* referenceView) const
{
    if (frameView == nullptr || referenceView == nullptr)
        return;
    const QRectF r = UViewGeometry::FrameOf(referenceView);
    const QPointF p = UViewGeometry::ConvertBetweenParents(r.topLeft(), referenceView, frameView);
    const QRectF fitted =
        FittedFrame(mDesktopRect, UViewGeometry::FrameOf(frameView), r, p);
    // Rounded to whole pixels, since widget geometry is integral.
    frameView->setGeometry(QRect(QPoint(static_cast<int>(std::lround(fitted.x())),
                                        static_cast<int>(std::lround(fitted.y()))),
                                 QSize(static_cast<int>(std::lround(fitted.width())),
                                       static_cast<int>(std::lround(fitted.height())))));
    frameView->update();
}
