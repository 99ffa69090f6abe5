// The rectangle editor of the portion dialogs: a chosen area inside an allowed area.
#pragma once

#include "PrefPane/Source/Common/Xonly/OTranslatorEventHandler.h"

#include <QColor>
#include <QCursor>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <array>
#include <cstdint>

/// Draws the allowed area (the constraint rectangle) and the chosen area (the user rectangle),
/// both in the caller's units (tablet counts or screen pixels), scaled and centred into its
/// bounds, with eight square handles on the chosen area. The user moves the chosen area by
/// dragging its inside and resizes it by dragging a handle, always inside the allowed area,
/// never below the minimum size and, when asked, keeping the width-to-height ratio the area had
/// when the drag began. The end of every drag emits dragHandlesAction with the user rectangle.
/// The widget's y grows downward, so a rectangle's top is its y.
class ODragHandlesCtrl : public QWidget, public OTranslatorEventHandler
{
    Q_OBJECT
    Q_PROPERTY(bool editable READ editable WRITE setEditable)
    Q_PROPERTY(bool maintainsProportions READ maintainsProportions WRITE setMaintainsProportions)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor)
    /// Read by name where the class itself is out of reach (the pane module's host).
    Q_PROPERTY(QRectF userRect READ userRect)
    Q_PROPERTY(QRectF constraintRect READ constraintRect)
    Q_PROPERTY(QRectF dragInterior READ dragInterior)
public:
    /// The handles, in their drawing order.
    enum EHandle : int
    {
        kHandleLT,
        kHandleLB,
        kHandleRT,
        kHandleRB,
        kHandleL,
        kHandleR,
        kHandleT,
        kHandleB,
        kHandleCount
    };
    /// The edges a drag moves.
    enum EEdge : unsigned
    {
        kEdgeLeft = 1U << 0U,
        kEdgeTop = 1U << 1U,
        kEdgeRight = 1U << 2U,
        kEdgeBottom = 1U << 3U,
    };
    static constexpr double kHandleSize = 8.0;
    static constexpr float kDefaultMinimumSize = 5.0F;

    /// What one step of a drag works with, in the caller's units.
    struct SDragState
    {
        QRectF constraint;
        float minimumSize = kDefaultMinimumSize;
        unsigned edges = 0; ///< EEdge bits; 0 for a move
        QPointF grabOffset; ///< the user rectangle's origin minus the pressed point (a move)
        bool keepRatio = false;
        double ratio = 1.0; ///< width / height when the drag began
    };

    explicit ODragHandlesCtrl(QWidget* parent = nullptr);

    bool editable() const { return mIsEditable; }
    void setEditable(bool editable);
    bool maintainsProportions() const { return mMaintainsProportions; }
    void setMaintainsProportions(bool maintains) { mMaintainsProportions = maintains; }
    bool inDrag() const { return mInDrag; }

    QRectF constraintRect() const { return mConstraintRect; }
    /// Stores the allowed area and maps it into the bounds again; the same rectangle is ignored.
    void setConstraintRect(const QRectF& rect);
    /// The smallest width and height of the chosen area (QWidget's minimumSize is the widget's).
    float minimumRectSize() const { return mMinSize; }
    /// Stores it and widens the chosen area to at least that size, its origin kept.
    void setMinimumRectSize(float size);

    QRectF userRect() const { return mUserRect; }
    /// Stores the chosen area and redraws; ignored during a drag and when unchanged. Nobody is
    /// told.
    void setUserRect(const QRectF& rect);
    /// setUserRect, then, with informTarget, emits dragHandlesAction.
    void setUserRect(const QRectF& rect, bool informTarget);

    QColor lineColor() const { return mLineColor; }
    void setLineColor(const QColor& colour);

    /// The allowed area in widget units.
    QRectF insetRect() const;
    double scaleFactor() const { return mScaleFactor; }
    QPointF offset() const { return mOffset; }
    /// The chosen area in widget units.
    QRectF dragInterior() const { return mDragInterior; }
    QRectF dragHandle(EHandle handle) const { return mDragHandles.at(handle); }

    /// A caller point in widget units, and back.
    QPointF viewFromCaller(QPointF point) const;
    QPointF callerFromView(QPointF point) const;

    /// The user rectangle after the pointer reached pointer (caller units) in a drag of state.
    static QRectF DragStep(const QRectF& user, QPointF pointer, const SDragState& state);
    /// rect pushed inside bounds: its left and top at least the bounds', then its right and
    /// bottom at most the bounds' (its size kept).
    static QRectF forceRectInBounds(QRectF rect, const QRectF& bounds);

    /// The control adapter: a value update asks the view tree for the rectangle (top, left,
    /// bottom, right) of this control's tag.
    void HandleEventFromTranslator(std::int32_t update, OTabletPrefPaneBase* sender) override;

signals:
    /// The end of a drag, or a programmatic change that informs the target; rect is the user
    /// rectangle (x, y, width, height) in caller units.
    void dragHandlesAction(const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void calculateScaleAndOffsets();
    void calculateDragHandles();
    /// The cursor for a pointer at point (widget units) that is not dragging.
    void resetCursorRects(QPointF point);
    /// The edges that the handles under point move; 0 when none is under it.
    unsigned HitEdges(QPointF point) const;

    bool mIsEditable = true;
    bool mInDrag = false;
    bool mMaintainsProportions = false;
    QRectF mConstraintRect;
    float mMinSize = kDefaultMinimumSize;
    QRectF mUserRect;
    double mScaleFactor = 1.0;
    QPointF mOffset;
    QCursor mHandCursor;
    QCursor mArrowUDCursor;
    QCursor mArrowLRCursor;
    QCursor mArrowCornersCursor;
    QColor mLineColor = Qt::black;
    std::array<QRectF, kHandleCount> mDragHandles;
    QRectF mDragInterior;
    SDragState mDrag;
};
