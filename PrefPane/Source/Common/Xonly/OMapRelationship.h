// The picture of how a part of the screens is reached from a part of the tablet.
#pragma once

#include "PrefPane/Source/Common/Xonly/OTranslatorEventHandler.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

/// A transparent view laid over two reference views side by side: side 1 (a picture of the
/// screens) and side 2 (a picture of the tablet). It outlines the mapped rectangle on each
/// side, joins their corners, and paints a faded copy of side 1's picture into side 2 so that
/// the mapped part of side 1 lies exactly on the mapped part of side 2. An optional third
/// rectangle on side 2 (the zip rectangle) is outlined in blue and joined the same way. All
/// rectangles are in the driver's coordinates, y downward like the view's own.
class OMapRelationship : public QWidget, public OTranslatorEventHandler
{
    Q_OBJECT
    /// The reference views by object name, for interface files; found in the same window.
    Q_PROPERTY(QString mapView1 READ mapView1Name WRITE setMapView1Name)
    Q_PROPERTY(QString mapView2 READ mapView2Name WRITE setMapView2Name)
    /// Read by name where the class itself is out of reach (the pane module's host).
    Q_PROPERTY(QRectF mapRect1 READ mapRect1)
    Q_PROPERTY(QRectF mapRect2 READ mapRect2)
public:
    /// Everything drawn, in this view's coordinates.
    struct SGeometry
    {
        QRectF area1;
        QRectF area2;
        QRectF m1;
        QRectF m2;
        bool zip = false;
        QRectF z;
        /// where the faded picture of side 1 goes (clipped to area 2)
        QRectF fadedDestination;
    };

    explicit OMapRelationship(QWidget* parent = nullptr);

    QString mapView1Name() const { return mMapView1Name; }
    void setMapView1Name(const QString& name);
    QString mapView2Name() const { return mMapView2Name; }
    void setMapView2Name(const QString& name);
    void setMapViews(QWidget* side1, QWidget* side2);
    QWidget* mapView1() const;
    QWidget* mapView2() const;

    void setMaxRect1(const QRectF& rect) { mMax1 = rect; }
    void setMaxRect2(const QRectF& rect) { mMax2 = rect; }
    QRectF maxRect1() const { return mMax1; }
    QRectF maxRect2() const { return mMax2; }
    QRectF mapRect1() const { return mMapRect1; }
    QRectF mapRect2() const { return mMapRect2; }
    QRectF zipRect() const { return mZipRect; }
    /// The three rectangles at once (side 1, side 2, zip), driver coordinates; redraws.
    void setMapRects(const QRectF& side1, const QRectF& side2, const QRectF& zip);
    /// Whether the zip rectangle counts: its width plus its height is at least 1.
    bool hasZip() const { return mZipRect.width() + mZipRect.height() >= 1.0; }

    /// The largest rectangle with a's proportions that fits in b, centred in b.
    static QRectF insetRectToProportionallyScaleRect(const QRectF& a, const QRectF& b);
    /// r carried from the space of f into the space of t (the top of f goes to the top of t).
    static QRectF mapRect(const QRectF& r, const QRectF& t, const QRectF& f);
    /// A driver rectangle (top, left, bottom, right) as (x, y, width, height).
    static QRectF FromDriverRect(const std::int32_t* topLeftBottomRight);

    /// What is drawn now; nothing (false) without both reference views or with an empty extent.
    bool Geometry(SGeometry& geometry) const;
    /// Side 1's picture: the screens' composite picture, a label's picture or the view drawn.
    QImage Side1Image() const;

    /// The control adapter: a value update reads three driver rectangles (side 1, side 2, zip)
    /// for this view's tag.
    void HandleEventFromTranslator(std::int32_t update, OTabletPrefPaneBase* sender) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// side's reference area in this view: its extent fitted into the reference view.
    QRectF SideArea(const QWidget* reference, const QRectF& extent) const;

    QString mMapView1Name;
    QString mMapView2Name;
    QPointer<QWidget> mMapView1;
    QPointer<QWidget> mMapView2;
    QRectF mMapRect1;
    QRectF mMapRect2;
    QRectF mZipRect;
    QRectF mMax1;
    QRectF mMax2;
};
