// The picture of how a part of the screens is reached from a part of the tablet.
#include "PrefPane/Source/Common/Xonly/OMapRelationship.h"

#include "PrefPane/Source/Common/Xonly/OControlAdapters.h"
#include "PrefPane/Source/Common/Xonly/OMonitorLayoutView.h"
#include "views/CEventTranslator.h"
#include "views/EUpdateEvent.h"
#include "PrefPane/Source/Common/Xonly/OViewIDSupplier.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace
{
QWidget* FindInWindow(const QWidget* self, const QString& name)
{
    // Qt's findChild matches any object when the name is empty, so an unset name must find
    // nothing. The search covers the whole top-level window, so reference views need not be
    // siblings.
    if (name.isEmpty())
        return nullptr;
    return self->window()->findChild<QWidget*>(name);
}

bool HasExtent(const QRectF& rect)
{
    // Both sides must be positive, because mapRect divides by the extent's width and height.
    return rect.width() > 0 && rect.height() > 0;
}

/// rect with each side moved into area: a driver rectangle beyond the screens or the tablet the
/// picture knows (a driver whose displays are not the desktop's) is drawn at their edges.
QRectF KeptInside(const QRectF& rect, const QRectF& area)
{
    const auto inside = [](double value, double low, double high)
    { return std::clamp(value, low, high); };
    // Each edge is clamped on its own, and the size is rebuilt from the clamped edges. Example: x
    // from -50 to 150 in an area spanning 0 to 100 gives left 0 and width 100. A rectangle wholly
    // to the right collapses to width 0 at the right edge.
    const double left = inside(rect.left(), area.left(), area.right());
    const double top = inside(rect.top(), area.top(), area.bottom());
    return {left, top, inside(rect.right(), area.left(), area.right()) - left,
            inside(rect.bottom(), area.top(), area.bottom()) - top};
}
} // namespace

OMapRelationship::OMapRelationship(QWidget* parent) : QWidget(parent)
{
    // Clicks fall through to the views beneath, and no background is painted, so only the outlines
    // and the faded picture cover them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void OMapRelationship::setMapView1Name(const QString& name)
{
    mMapView1Name = name;
    // Clearing the pointer makes mapView1 fall back to looking the name up; a view set directly
    // would otherwise win over the name.
    mMapView1 = nullptr;
    update();
}

void OMapRelationship::setMapView2Name(const QString& name)
{
    mMapView2Name = name;
    mMapView2 = nullptr;
    update();
}

void OMapRelationship::setMapViews(QWidget* side1, QWidget* side2)
{
    // Views set here take precedence over names. QPointer turns null if a view is deleted, and the
    // name lookup then applies.
    mMapView1 = side1;
    mMapView2 = side2;
    update();
}

void OMapRelationship::setMapRects(const QRectF& side1, const QRectF& side2, const QRectF& zip)
{
    mMapRect1 = side1;
    mMapRect2 = side2;
    mZipRect = zip;
    update();
}

QWidget* OMapRelationship::mapView1() const
{
    return mMapView1 != nullptr ? mMapView1.data() : FindInWindow(this, mMapView1Name);
}

QWidget* OMapRelationship::mapView2() const
{
    return mMapView2 != nullptr ? mMapView2.data() : FindInWindow(this, mMapView2Name);
}

QRectF OMapRelationship::insetRectToProportionallyScaleRect(const QRectF& a, const QRectF& b)
{
    QRectF fitted = b;
    const double sx = b.width() / a.width();
    const double sy = b.height() / a.height();
    // Scales by the smaller ratio and centres along the other axis. Example: a 400 x 100 into b
    // 200 x 200 at the origin: sx 0.5, sy 2, so the height becomes 50, the top 75 and the width
    // stays 200.
    if (sy > sx)
    {
        fitted.setHeight(sx * a.height());
        fitted.moveTop(b.y() + (b.height() - sx * a.height()) / 2);
    }
    else
    {
        fitted.setWidth(sy * a.width());
        fitted.moveLeft(b.x() + (b.width() - sy * a.width()) / 2);
    }
    return fitted;
}

QRectF OMapRelationship::mapRect(const QRectF& r, const QRectF& t, const QRectF& f)
{
    // Each axis is mapped linearly: the offset from f's origin and the size are both scaled by t
    // over f. Example: r (50,0,50,100) from f (0,0,100,100) into t (10,10,200,50) gives
    // (110,10,100,50).
    return {t.x() + (r.x() - f.x()) / f.width() * t.width(),
            t.y() + (r.y() - f.y()) / f.height() * t.height(), r.width() / f.width() * t.width(),
            r.height() / f.height() * t.height()};
}

QRectF OMapRelationship::FromDriverRect(const std::int32_t* rect)
{
    // Example: the driver values {10, 20, 110, 220} give x 20, y 10, width 200 and height 100.
    const double top = rect[0];
    const double left = rect[1];
    return {left, top, rect[3] - left, rect[2] - top};
}

QRectF OMapRelationship::SideArea(const QWidget* reference, const QRectF& extent) const
{
    const QRectF bounds(QPointF(0, 0), QSizeF(reference->size()));
    // When the fit yields neither width nor height, the full bounds are used. The area then
    // reaches this overlay's coordinates through global ones, since the reference need not be its
    // parent or sibling.
    QRectF area = insetRectToProportionallyScaleRect(extent, bounds);
    if (area.width() == 0 && area.height() == 0)
        area = bounds;
    return area.translated(mapFromGlobal(reference->mapToGlobal(QPointF(0, 0))));
}

bool OMapRelationship::Geometry(SGeometry& geometry) const
{
    const QWidget* side1 = mapView1();
    const QWidget* side2 = mapView2();
    // An extent without width or height maps nothing onto anything.
    if (side1 == nullptr || side2 == nullptr || !HasExtent(mMax1) || !HasExtent(mMax2))
        return false;
    geometry.area1 = SideArea(side1, mMax1);
    geometry.area2 = SideArea(side2, mMax2);
    // Each mapping rectangle is carried from its side's extent into that side's drawn area and
    // clamped there, so the outlines stay on the reference pictures.
    geometry.m1 = KeptInside(mapRect(mMapRect1, geometry.area1, mMax1), geometry.area1);
    geometry.m2 = KeptInside(mapRect(mMapRect2, geometry.area2, mMax2), geometry.area2);
    geometry.zip = hasZip();
    if (geometry.zip)
        geometry.z = KeptInside(mapRect(mZipRect, geometry.area2, mMax2), geometry.area2);
    const QRectF& m1 = geometry.m1;
    const QRectF& m2 = geometry.m2;
    const QRectF& a1 = geometry.area1;
    // fadedDestination is where area 1 lands under the map that takes m1 onto m2, so the mapped
    // part of side 1's picture falls exactly on m2. Example: m1 (0,0,100,50), m2 (300,20,50,25)
    // and a1 (0,0,200,100) give scale 0.5 and destination (300,20,100,50). An m1 without width or
    // height gives scale 0.
    const double sx = m1.width() != 0 ? m2.width() / m1.width() : 0.0;
    const double sy = m1.height() != 0 ? m2.height() / m1.height() : 0.0;
    geometry.fadedDestination = QRectF(sx * (a1.x() - m1.x()) + m2.x(),
                                       sy * (a1.y() - m1.y()) + m2.y(), sx * a1.width(),
                                       sy * a1.height());
    return true;
}

QImage OMapRelationship::Side1Image() const
{
    const QWidget* side1 = mapView1();
    if (side1 == nullptr)
        return {};
    // The screens' own composite picture comes first, then a label's pixmap; any other view is
    // rendered with grab, which needs a non-const widget.
    if (const auto* layout = qobject_cast<const OMonitorLayoutView*>(side1))
        return layout->image();
    if (const auto* label = qobject_cast<const QLabel*>(side1))
        if (!label->pixmap().isNull())
            return label->pixmap().toImage();
    return const_cast<QWidget*>(side1)->grab().toImage();
}

void OMapRelationship::HandleEventFromTranslator(std::int32_t update,
                                                 OTabletPrefPaneBase* /*sender*/)
{
    if (update == kUpdateHide || update == kUpdateShow)
        return void(OControlAdapters::HandleVisibility(this, update));
    // Updates other than hide, show and value are ignored.
    if (update != kUpdateValue)
        return;
    // The buffer is zero-filled, so without a translator all three rectangles are empty and hasZip
    // is false.
    std::array<std::int32_t, 12> rects{};
    if (CEventTranslator* translator = CEventTranslator::Instance())
        translator->EventHandler(kEventGetValue,
                                 static_cast<std::uint32_t>(GetTagForObject(this)),
                                 rects.data());
    mMapRect1 = FromDriverRect(&rects[0]);
    mMapRect2 = FromDriverRect(&rects[4]);
    mZipRect = FromDriverRect(&rects[8]);
    QWidget::update();
}

void OMapRelationship::paintEvent(QPaintEvent* /*event*/)
{
    SGeometry geometry;
    // Nothing is drawn until both reference views and both extents exist.
    if (!Geometry(geometry))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QImage side1 = Side1Image();
    if (!side1.isNull())
    {
        // The faded copy is side 1's picture at 40% opacity over light grey, with the same size
        // and pixel ratio, so drawing it into fadedDestination scales it exactly like the mapping.
        QImage faded(side1.size(), QImage::Format_ARGB32_Premultiplied);
        faded.setDevicePixelRatio(side1.devicePixelRatio());
        faded.fill(QColor::fromRgbF(0.75F, 0.75F, 0.75F));
        {
            QPainter fader(&faded);
            fader.setOpacity(0.4);
            fader.drawImage(QPointF(0, 0), side1);
        }
        painter.save();
        // The destination can reach beyond area 2, so the clip keeps the faded picture on the
        // tablet side.
        painter.setClipRect(geometry.area2);
        painter.drawImage(geometry.fadedDestination, faded);
        painter.restore();
    }

    // Joins the matching corners of two rectangles, top-left to top-left and so on.
    const auto joinCorners = [&painter](const QRectF& from, const QRectF& to)
    {
        painter.drawLine(from.topLeft(), to.topLeft());
        painter.drawLine(QPointF(from.x(), from.y() + from.height()),
                         QPointF(to.x(), to.y() + to.height()));
        painter.drawLine(QPointF(from.x() + from.width(), from.y()),
                         QPointF(to.x() + to.width(), to.y()));
        painter.drawLine(QPointF(from.x() + from.width(), from.y() + from.height()),
                         QPointF(to.x() + to.width(), to.y() + to.height()));
    };
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawRect(geometry.m1);
    painter.drawRect(geometry.m2);
    joinCorners(geometry.m1, geometry.m2);
    // The zip outline is drawn in blue and joined to the same side-1 rectangle.
    if (geometry.zip)
    {
        painter.setPen(QPen(Qt::blue, 1.5));
        painter.drawRect(geometry.z);
        joinCorners(geometry.m1, geometry.z);
    }
}
