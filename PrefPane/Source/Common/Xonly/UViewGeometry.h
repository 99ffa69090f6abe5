// Frames of widgets and points carried between widgets' coordinate spaces.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>

/// Geometry helpers of the custom controls: a widget's frame is its rectangle in its parent,
/// and a point in one parent's space is carried into another's through the screen.
struct UViewGeometry
{
    static QRectF FrameOf(const QWidget* widget) { return QRectF(widget->geometry()); }

    /// point, in the space of from's parent, in the space of to's parent. A widget without a
    /// parent is its own space's origin.
    static QPointF ConvertBetweenParents(QPointF point, const QWidget* from, const QWidget* to)
    {
        const QWidget* fromSpace = from->parentWidget();
        const QWidget* toSpace = to->parentWidget();
        if (fromSpace == toSpace)
            return point;
        const QPointF global = fromSpace != nullptr
                                   ? QPointF(fromSpace->mapToGlobal(point))
                                   : point + QPointF(from->mapToGlobal(QPoint()) - from->pos());
        return toSpace != nullptr ? toSpace->mapFromGlobal(global)
                                  : global - QPointF(to->mapToGlobal(QPoint()) - to->pos());
    }
};
