// The rectangle editor of the portion dialogs: a chosen area inside an allowed area.
#include "PrefPane/Source/Common/Xonly/ODragHandlesCtrl.h"

#include "PrefPane/Source/Common/Xonly/OControlAdapters.h"
#include "PrefPane/Source/Common/Xonly/OImageResources.h"
#include "views/EUpdateEvent.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace
{
/// Rectangles and points are kept in 32-bit floats, as the values they stand for are whole
/// numbers: a quotient such as 999.99999999999994 is stored as 1000.
QRectF Stored(const QRectF& rect)
{
    return {static_cast<float>(rect.x()), static_cast<float>(rect.y()),
            static_cast<float>(rect.width()), static_cast<float>(rect.height())};
}

/// The cursor of the picture name (hot spot (8, 8)), or the desktop's own shape without one.
QCursor CursorFromResource(const char* name, Qt::CursorShape fallback)
{
    const QImage picture = OImageResources::imageWithResourceName(QLatin1String(name));
    if (picture.isNull())
        return QCursor(fallback);
    return QCursor(QPixmap::fromImage(picture), 8, 8);
}

/// The point each handle is centred on, from the chosen area in widget units.
QPointF HandleCentre(ODragHandlesCtrl::EHandle handle, const QRectF& interior)
{
    const double x = interior.x();
    const double y = interior.y();
    const double w = interior.width();
    const double h = interior.height();
    switch (handle)
    {
    case ODragHandlesCtrl::kHandleLT:
        return {x, y};
    case ODragHandlesCtrl::kHandleLB:
        return {x, y + h};
    case ODragHandlesCtrl::kHandleRT:
        return {x + w, y};
    case ODragHandlesCtrl::kHandleRB:
        return {x + w, y + h};
    case ODragHandlesCtrl::kHandleL:
        return {x, y + h / 2};
    case ODragHandlesCtrl::kHandleR:
        return {x + w, y + h / 2};
    case ODragHandlesCtrl::kHandleT:
        return {x + w / 2, y};
    case ODragHandlesCtrl::kHandleB:
    default:
        return {x + w / 2, y + h};
    }
}

/// The edges a handle moves.
constexpr unsigned kHandleEdges[ODragHandlesCtrl::kHandleCount] = {
    ODragHandlesCtrl::kEdgeLeft | ODragHandlesCtrl::kEdgeTop,     // LT
    ODragHandlesCtrl::kEdgeLeft | ODragHandlesCtrl::kEdgeBottom,  // LB
    ODragHandlesCtrl::kEdgeRight | ODragHandlesCtrl::kEdgeTop,    // RT
    ODragHandlesCtrl::kEdgeRight | ODragHandlesCtrl::kEdgeBottom, // RB
    ODragHandlesCtrl::kEdgeLeft,                                  // L
    ODragHandlesCtrl::kEdgeRight,                                 // R
    ODragHandlesCtrl::kEdgeTop,                                   // T
    ODragHandlesCtrl::kEdgeBottom,                                // B
};
} // namespace

// Both rectangles start as the widget's own rect() at construction time; calculateScaleAndOffsets
// then maps them into the current bounds.
ODragHandlesCtrl::ODragHandlesCtrl(QWidget* parent)
    : QWidget(parent), mConstraintRect(rect()), mUserRect(rect()),
      mHandCursor(CursorFromResource("hand_crsr", Qt::OpenHandCursor)),
      mArrowUDCursor(CursorFromResource("arrowud_crsr", Qt::SizeVerCursor)),
      mArrowLRCursor(CursorFromResource("arrowlr_crsr", Qt::SizeHorCursor)),
      mArrowCornersCursor(CursorFromResource("cornerarrows_crsr", Qt::SizeAllCursor))
{
    // Mouse tracking makes moves without a button reach mouseMoveEvent, which switches the cursor
    // over handles and the chosen area.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    calculateScaleAndOffsets();
}

void ODragHandlesCtrl::setEditable(bool editable)
{
    mIsEditable = editable;
    // The cursor is cleared so that a handle cursor from the editable state does not stay; the
    // next move sets it again.
    unsetCursor();
    update();
}

void ODragHandlesCtrl::setConstraintRect(const QRectF& rect)
{
    const QRectF stored = Stored(rect);
    // Both sides of the comparison have passed through Stored, so a rectangle that differs only
    // below float precision counts as unchanged and costs no remapping.
    if (stored == mConstraintRect)
        return;
    mConstraintRect = stored;
    calculateScaleAndOffsets();
}

void ODragHandlesCtrl::setMinimumRectSize(float size)
{
    mMinSize = size;
    // The width and height grow with the origin kept; the result is not pushed back inside the
    // allowed area here, only its drawing is clamped by calculateDragHandles.
    QRectF user = mUserRect;
    user.setWidth(std::max<double>(user.width(), size));
    user.setHeight(std::max<double>(user.height(), size));
    mUserRect = Stored(user);
    calculateDragHandles();
    update();
}

void ODragHandlesCtrl::setUserRect(const QRectF& rect)
{
    const QRectF stored = Stored(rect);
    // During a drag, updates from outside are dropped so that they do not fight the pointer; the
    // release then emits the dragged rectangle.
    if (mInDrag || stored == mUserRect)
        return;
    mUserRect = stored;
    calculateDragHandles();
    update();
}

void ODragHandlesCtrl::setUserRect(const QRectF& rect, bool informTarget)
{
    setUserRect(rect);
    // The emitted rectangle is mUserRect, so the signal still goes out, with the old rectangle,
    // when setUserRect ignored the change.
    if (informTarget)
        emit dragHandlesAction(mUserRect);
}

void ODragHandlesCtrl::setLineColor(const QColor& colour)
{
    mLineColor = colour;
    update();
}

QPointF ODragHandlesCtrl::viewFromCaller(QPointF point) const
{
    // The offset already holds the allowed area's origin times the scale, so the allowed area's
    // top-left lands at its centred place in the widget.
    return {static_cast<float>(point.x() * mScaleFactor + mOffset.x()),
            static_cast<float>(point.y() * mScaleFactor + mOffset.y())};
}

QPointF ODragHandlesCtrl::callerFromView(QPointF point) const
{
    // Drags start only when mScaleFactor is positive and finite, so calls from the drag path
    // divide by a positive scale.
    return {static_cast<float>((point.x() - mOffset.x()) / mScaleFactor),
            static_cast<float>((point.y() - mOffset.y()) / mScaleFactor)};
}

QRectF ODragHandlesCtrl::insetRect() const
{
    return {viewFromCaller(mConstraintRect.topLeft()),
            QSizeF(static_cast<float>(mConstraintRect.width() * mScaleFactor),
                   static_cast<float>(mConstraintRect.height() * mScaleFactor))};
}

// Picks the smaller of the two axis scales and centres along the other axis. Example: widget
// 200×100, allowed area 0,0,400,100: h/ch = 1 > w/cw = 0.5, so the scale is 0.5, dy = (100 − 50) /
// 2 = 25 and the area maps to 200×50 at (0, 25).
void ODragHandlesCtrl::calculateScaleAndOffsets()
{
    const double w = width();
    const double h = height();
    const double cw = mConstraintRect.width();
    const double ch = mConstraintRect.height();
    double scale = 0.0;
    double dx = 0.0;
    double dy = 0.0;
    if (cw != 0.0 && h / ch > w / cw)
    {
        scale = w / cw;
        dy = (h - ch * scale) / 2;
    }
    else
    {
        // An allowed area of zero width or zero height reaches here with scale 0, so it collapses
        // onto one point.
        scale = cw == 0.0 || ch == 0.0 ? 0.0 : h / ch;
        dx = (w - cw * scale) / 2;
    }
    // Subtracting the scaled origin makes an area that does not start at (0, 0) land at the same
    // centred place.
    dx -= mConstraintRect.x() * scale;
    dy -= mConstraintRect.y() * scale;
    mScaleFactor = scale;
    mOffset = QPointF(static_cast<float>(dx), static_cast<float>(dy));
    update();
    calculateDragHandles();
}

QRectF ODragHandlesCtrl::forceRectInBounds(QRectF rect, const QRectF& bounds)
{
    // Left and top are fixed first, then right and bottom, so a rectangle wider than bounds ends
    // up sticking out on the left. Example: width 8 in bounds 0..4 is moved to left 0, then to
    // left −4.
    rect.moveLeft(std::max(rect.x(), bounds.x()));
    rect.moveTop(std::max(rect.y(), bounds.y()));
    if (rect.x() + rect.width() > bounds.x() + bounds.width())
        rect.moveLeft(bounds.x() + bounds.width() - rect.width());
    if (rect.y() + rect.height() > bounds.y() + bounds.height())
        rect.moveTop(bounds.y() + bounds.height() - rect.height());
    return rect;
}

void ODragHandlesCtrl::calculateDragHandles()
{
    // Handles are rebuilt in widget units from the stored caller-unit rectangles, so they follow
    // any change of size, scale or rectangle.
    const QRectF bounds = insetRect();
    const QRectF whole(viewFromCaller(mUserRect.topLeft()),
                       QSizeF(static_cast<float>(mUserRect.width() * mScaleFactor),
                              static_cast<float>(mUserRect.height() * mScaleFactor)));
    // A rectangle beyond the allowed area (the driver's displays need not be the desktop's
    // screens) is drawn, and grabbed, at the area's sides.
    const auto inX = [&](double x) { return std::clamp(x, bounds.left(), bounds.right()); };
    const auto inY = [&](double y) { return std::clamp(y, bounds.top(), bounds.bottom()); };
    // Each corner is clamped separately, so an area lying wholly outside the allowed one collapses
    // onto a line along its side.
    mDragInterior = QRectF(QPointF(inX(whole.left()), inY(whole.top())),
                           QPointF(inX(whole.right()), inY(whole.bottom())));
    for (int handle = 0; handle < kHandleCount; ++handle)
    {
        const QPointF centre = HandleCentre(static_cast<EHandle>(handle), mDragInterior);
        // The square is centred on the handle point, then pushed inside the allowed area. Example:
        // the LT centre at (0, 0) with bounds starting at 0 gives (−4, −4, 8, 8), pushed to (0, 0,
        // 8, 8).
        const QRectF square(centre - QPointF(kHandleSize / 2, kHandleSize / 2),
                            QSizeF(kHandleSize, kHandleSize));
        mDragHandles.at(static_cast<std::size_t>(handle)) = forceRectInBounds(square, bounds);
    }
}

void ODragHandlesCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    calculateScaleAndOffsets();
}

void ODragHandlesCtrl::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawRect(insetRect());
    // The handles are recomputed on every paint, so the drawing follows mUserRect whichever setter
    // changed it last.
    calculateDragHandles();
    painter.setPen(QPen(mLineColor, 1.5));
    painter.drawRect(mDragInterior);
    if (!mIsEditable)
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(mLineColor);
    // The filled squares in the line colour, then a white outline, keep the handles visible on any
    // line colour.
    for (const QRectF& handle : mDragHandles)
        painter.drawRect(handle);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1.0));
    for (const QRectF& handle : mDragHandles)
        painter.drawRect(handle);
}

unsigned ODragHandlesCtrl::HitEdges(QPointF point) const
{
    unsigned edges = 0;
    // Handles overlap on a small area, and all hit handles add their edges. Example: on an area 4
    // pixels wide, LT and RT can both hold the point, giving left, right and top.
    for (int handle = 0; handle < kHandleCount; ++handle)
        if (mDragHandles.at(static_cast<std::size_t>(handle)).contains(point))
            edges |= kHandleEdges[handle];
    return edges;
}

void ODragHandlesCtrl::resetCursorRects(QPointF point)
{
    if (!mIsEditable)
        return unsetCursor();
    // The areas were added interior first, corners last; the last one added wins.
    const auto over = [&](EHandle handle)
    { return mDragHandles.at(static_cast<std::size_t>(handle)).contains(point); };
    // The precedence is corners, then top and bottom, then left and right, then the interior.
    if (over(kHandleLT) || over(kHandleLB) || over(kHandleRT) || over(kHandleRB))
        setCursor(mArrowCornersCursor);
    else if (over(kHandleT) || over(kHandleB))
        setCursor(mArrowUDCursor);
    else if (over(kHandleL) || over(kHandleR))
        setCursor(mArrowLRCursor);
    else if (mDragInterior.contains(point))
        setCursor(mHandCursor);
    else
        unsetCursor();
}

QRectF ODragHandlesCtrl::DragStep(const QRectF& user, QPointF pointer, const SDragState& state)
{
    double x = user.x();
    double y = user.y();
    double w = user.width();
    double h = user.height();
    const double ux = pointer.x();
    const double uy = pointer.y();
    const bool left = (state.edges & kEdgeLeft) != 0;
    const bool top = (state.edges & kEdgeTop) != 0;
    const bool right = (state.edges & kEdgeRight) != 0;
    const bool bottom = (state.edges & kEdgeBottom) != 0;
    const double cx = state.constraint.x();
    const double cy = state.constraint.y();
    const double cw = state.constraint.width();
    const double ch = state.constraint.height();

    if (left)
    {
        // The left edge follows the pointer and the width absorbs the change, so the right edge
        // stays. Example: x = 10, w = 50, pointer at 4 gives x = 4, w = 56.
        w += x - ux;
        x = ux;
    }
    if (top)
    {
        h += y - uy;
        y = uy;
    }
    // This uses x after the left-edge step, so the width is measured from the current left.
    if (right)
        w = ux - x;
    if (bottom)
        h = uy - y;
    if (state.edges == 0)
    {
        // A move keeps the size and places the origin at the pointer plus the grab offset taken at
        // the press.
        x = ux + state.grabOffset.x();
        y = uy + state.grabOffset.y();
    }

    const double m = state.minimumSize;
    // When the left edge is dragged, x moves back so the right edge stays. Example: x = 10, w =
    // 50, pointer at 58 gives w = 2; with a minimum of 5 this becomes x = 55, w = 5, and the right
    // edge stays at 60.
    if (w < m)
    {
        if (left)
            x -= m - w;
        w = m;
    }
    if (h < m)
    {
        if (top)
            y -= m - h;
        h = m;
    }
    // For a left-edge drag the width shrinks so the right edge stays; otherwise the whole
    // rectangle shifts right.
    if (x < cx)
    {
        if (left)
            w -= cx - x;
        x = cx;
    }
    if (y < cy)
    {
        if (top)
            h -= cy - y;
        y = cy;
    }
    // A right-edge drag trims the width; a move or a left drag shifts the rectangle back inside.
    if (x + w > cx + cw)
    {
        if (right)
            w = cx + cw - x;
        else
            x = cx + cw - w;
    }
    if (y + h > cy + ch)
    {
        if (bottom)
            h = cy + ch - y;
        else
            y = cy + ch - h;
    }

    // A ratio that is not a positive finite number (a zero-sized area at the start) has no
    // proportions to keep.
    const double r = state.ratio;
    if (state.edges != 0 && state.keepRatio && std::isfinite(r) && r > 0.0)
    {
        // The edges that do not move stay where they are.
        const double fixedRight = x + w;
        const double fixedBottom = y + h;
        // A wide ratio derives the height from the width, a tall one the width from the height.
        // Example: r = 2 and w = 80 give h = 40.
        if (r >= 1.0)
            h = w / r;
        else
            w = r * h;
        // The kept ratio must not carry the area out of the allowed one: the room from the
        // fixed edges bounds both sides.
        const double roomW = left ? fixedRight - cx : cx + cw - x;
        const double roomH = top ? fixedBottom - cy : cy + ch - y;
        if (w > roomW)
        {
            w = roomW;
            h = w / r;
        }
        if (h > roomH)
        {
            h = roomH;
            w = r * h;
        }
        // Re-anchoring on the fixed right or bottom edge keeps the edges that are not dragged in
        // place after the width or height changed.
        if (left)
            x = fixedRight - w;
        if (top)
            y = fixedBottom - h;
    }
    // The result is rounded to floats like every other stored rectangle.
    return Stored(QRectF(x, y, w, h));
}

void ODragHandlesCtrl::mousePressEvent(QMouseEvent* event)
{
    if (!mIsEditable || event->button() != Qt::LeftButton)
        return event->ignore();
    // An allowed area without width or height maps onto nothing: there is nothing to drag in.
    if (mScaleFactor <= 0.0 || !std::isfinite(mScaleFactor) || mConstraintRect.width() <= 0 ||
        mConstraintRect.height() <= 0)
        return event->ignore();
    const QPointF point = event->position();
    // The handles are rebuilt before hit testing, since the size or the rectangle may have changed
    // since the last paint.
    calculateDragHandles();
    const unsigned edges = HitEdges(point);
    mDrag = SDragState{};
    if (edges == 0)
    {
        if (!mDragInterior.contains(point))
        {
            resetCursorRects(point);
            return event->ignore();
        }
        // The grab offset is kept in caller units, so the area keeps its distance from the pointer
        // throughout the move.
        mDrag.grabOffset = mUserRect.topLeft() - callerFromView(point);
    }
    mDrag.edges = edges;
    mDrag.constraint = mConstraintRect;
    mDrag.minimumSize = mMinSize;
    mDrag.keepRatio = mMaintainsProportions;
    // A zero height here gives an infinite or NaN ratio, which DragStep skips.
    mDrag.ratio = mUserRect.width() / mUserRect.height();
    mInDrag = true;
    event->accept();
}

void ODragHandlesCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (!mInDrag)
        return resetCursorRects(event->position());
    mUserRect = DragStep(mUserRect, callerFromView(event->position()), mDrag);
    calculateDragHandles();
    // repaint draws at once instead of queueing, so the area follows each move.
    repaint();
}

void ODragHandlesCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (!mInDrag || event->button() != Qt::LeftButton)
        return;
    // The signal goes out only at release, never during the moves in between.
    emit dragHandlesAction(mUserRect);
    resetCursorRects(event->position());
    mInDrag = false;
}

void ODragHandlesCtrl::HandleEventFromTranslator(std::int32_t update,
                                                 OTabletPrefPaneBase* /*sender*/)
{
    // Other updates go to the shared hide, show and disable handling; its result is not used.
    if (update != kUpdateValue)
        return void(OControlAdapters::HandleVisibility(this, update));
    const std::array<std::int32_t, 4> rect = OControlAdapters::AskForRect(this);
    // The rectangle comes as top, left, bottom, right. Example: {10, 20, 110, 220} becomes x 20, y
    // 10, width 200, height 100.
    const double top = rect[0];
    const double left = rect[1];
    setUserRect(QRectF(left, top, rect[3] - left, rect[2] - top));
}
