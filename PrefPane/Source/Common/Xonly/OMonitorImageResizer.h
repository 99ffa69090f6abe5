// The desktop's rectangle without a view, and a monitor bezel fitted around its picture.
#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <memory>

class QWidget;

/// Keeps the union of the active displays' bounds (global display coordinates) and their
/// count, following changes of the arrangement; fits a frame view (a monitor bezel around the
/// screen picture) to the desktop as it is fitted into the reference view inside it.
class OMonitorImageResizer : public QObject
{
    Q_OBJECT
public:
    /// A new resizer, already filled.
    static std::unique_ptr<OMonitorImageResizer> monitorImageResizer();

    OMonitorImageResizer();

    void updateInternals();
    QRectF desktopRect() const { return mDesktopRect; }
    int monitorCount() const { return mMonitorCount; }

    /// Shrinks frameView on the axis where the desktop, fitted into referenceView, leaves
    /// empty bands, so that it hugs the fitted desktop; the reference view keeps its relative
    /// place inside it. Callers give the frame its original frame back before each call.
    void scaleMonitorImage(QWidget* frameView, QWidget* referenceView) const;

    /// The frame view's new frame: desktop d, frame f, reference frame r and r's origin p in
    /// the frame's parent.
    static QRectF FittedFrame(const QRectF& d, const QRectF& f, const QRectF& r, QPointF p);

    void applicationDidChangeScreenParameters() { updateInternals(); }

private:
    QRectF mDesktopRect;
    int mMonitorCount = 0;
};
