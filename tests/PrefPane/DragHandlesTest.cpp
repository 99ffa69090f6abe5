// The rectangle editor with real mouse events on a real widget: moves and resizes clamped to
// the allowed area, the minimum size, proportions, the action at the end of a drag, the
// mapping into the widget, and the control's way in and out of the view tree.
#include "PrefPane/Source/Common/Xonly/ODragHandlesCtrl.h"
#include "PrefPane/Source/Common/Xonly/OControlAdapters.h"
#include "PrefPane/Source/Common/Xonly/OUiLoader.h"
#include "PrefPane/Source/Common/Xonly/OViewIDSupplier.h"
#include "tests/PrefPane/WindowTestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

/// Rectangles in failure messages as (x, y, width, height).
static void PrintTo(const QRectF& rect, std::ostream* out)
{
    *out << "(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height()
         << ")";
}

namespace
{
/// Makes the application before any widget of a fixture.
struct SWithApplication
{
    SWithApplication() { TestApplication(); }
};

/// A shown 200 x 200 control over the allowed area (0, 0, 1000, 1000): one widget unit is five
/// caller units, with no offset.
class DragHandles : public ::testing::Test, public SWithApplication
{
public:
    DragHandles()
    {
        control.resize(200, 200);
        control.setConstraintRect(QRectF(0, 0, 1000, 1000));
        control.show();
    }

    /// Presses at from, moves through every point of path and releases at the last (widget
    /// units).
    void Drag(QPoint from, std::initializer_list<QPoint> path)
    {
        QTest::mousePress(&control, Qt::LeftButton, Qt::NoModifier, from);
        QPoint last = from;
        for (QPoint point : path)
        {
            QTest::mouseMove(&control, point);
            last = point;
        }
        QTest::mouseRelease(&control, Qt::LeftButton, Qt::NoModifier, last);
    }

    ODragHandlesCtrl control;
};

TEST_F(DragHandles, MapsTheAllowedAreaCentredIntoItsBounds)
{
    struct SCase
    {
        const char* name;
        QSize size;
        QRectF constraint;
        double scale;
        QPointF offset;
        QRectF inset;
    };
    const SCase cases[] = {
        {"square area in a wide control", {200, 100}, {0, 0, 1000, 1000}, 0.1, {50, 0},
         {50, 0, 100, 100}},
        {"wide area in a square control", {200, 200}, {0, 0, 2000, 1000}, 0.1, {0, 50},
         {0, 50, 200, 100}},
        {"area left of and above the origin", {200, 100}, {-1000, -500, 2000, 1000}, 0.1,
         {100, 50}, {0, 0, 200, 100}},
        {"no width: nothing to map onto", {200, 100}, {0, 0, 0, 1000}, 0.0, {100, 0},
         {100, 0, 0, 0}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        control.resize(c.size);
        control.setConstraintRect(c.constraint);
        EXPECT_DOUBLE_EQ(control.scaleFactor(), c.scale);
        EXPECT_EQ(control.offset(), c.offset);
        EXPECT_EQ(control.insetRect(), c.inset);
    }
}

TEST_F(DragHandles, HandlesSitOnTheOutlineButNeverLeaveTheAllowedArea)
{
    control.setUserRect(QRectF(200, 200, 400, 200)); // (40, 40, 80, 40) in the widget
    EXPECT_EQ(control.dragInterior(), QRectF(40, 40, 80, 40));
    EXPECT_EQ(control.dragHandle(ODragHandlesCtrl::kHandleLT), QRectF(36, 36, 8, 8));
    EXPECT_EQ(control.dragHandle(ODragHandlesCtrl::kHandleRB), QRectF(116, 76, 8, 8));
    EXPECT_EQ(control.dragHandle(ODragHandlesCtrl::kHandleT), QRectF(76, 36, 8, 8));
    EXPECT_EQ(control.dragHandle(ODragHandlesCtrl::kHandleR), QRectF(116, 56, 8, 8));

    // Touching the allowed area's left and top sides: the handles stop at them.
    control.setUserRect(QRectF(0, 0, 400, 200));
    EXPECT_EQ(control.dragHandle(ODragHandlesCtrl::kHandleL), QRectF(0, 16, 8, 8));
    EXPECT_EQ(control.dragHandle(ODragHandlesCtrl::kHandleLT), QRectF(0, 0, 8, 8));
    // And the right and bottom sides.
    control.setUserRect(QRectF(600, 800, 400, 200));
    EXPECT_EQ(control.dragHandle(ODragHandlesCtrl::kHandleRB), QRectF(192, 192, 8, 8));

    // A rectangle reaching beyond the allowed area is drawn at its sides.
    control.setUserRect(QRectF(-500, 500, 1000, 1500)); // (-100, 100, 200, 300) in the widget
    EXPECT_EQ(control.dragInterior(), QRectF(0, 100, 100, 100));
    EXPECT_EQ(control.dragHandle(ODragHandlesCtrl::kHandleRB), QRectF(96, 192, 8, 8));
}

TEST_F(DragHandles, DragsMoveAndResizeWithinTheAllowedAreaAndTheMinimumSize)
{
    struct SCase
    {
        const char* name;
        QRectF start;
        float minimum;
        bool proportions;
        QPoint press;
        QPoint to;
        QRectF expected;
    };
    // Widget points are caller units / 5 (QTest takes the point (0, 0) for the centre). The area (200, 200, 400, 200) is (40, 40, 80, 40)
    // in the widget: left handle at (40, 60), right (120, 60), top (80, 40), bottom (80, 80).
    const QRectF wide(200, 200, 400, 200);
    const SCase cases[] = {
        {"move", wide, 5, false, {80, 60}, {100, 70}, {300, 250, 400, 200}},
        {"move past the right side stops there, size kept", wide, 5, false, {80, 60},
         {190, 60}, {600, 200, 400, 200}},
        {"move past the left and top sides", wide, 5, false, {80, 60}, {-50, -50},
         {0, 0, 400, 200}},
        {"move past the bottom side", wide, 5, false, {80, 60}, {80, 400}, {200, 800, 400, 200}},
        {"right handle", wide, 5, false, {120, 60}, {150, 60}, {200, 200, 550, 200}},
        {"right handle past the right side", wide, 5, false, {120, 60}, {250, 60},
         {200, 200, 800, 200}},
        {"left handle past the right edge: minimum, pushed back left", wide, 5, false, {40, 60},
         {150, 60}, {595, 200, 5, 200}},
        {"top handle past the top side", wide, 5, false, {80, 40}, {80, -20},
         {200, 0, 400, 400}},
        {"bottom handle above the top edge: a larger minimum", wide, 50, false, {80, 80},
         {80, 20}, {200, 200, 400, 50}},
        {"top handle below the bottom edge: pushed back up", wide, 50, false, {80, 40},
         {80, 150}, {200, 350, 400, 50}},
        {"left-top corner past both sides", wide, 5, false, {40, 40}, {-10, -10},
         {0, 0, 600, 400}},
        {"right-bottom corner past both sides", wide, 5, false, {120, 80}, {300, 300},
         {200, 200, 800, 800}},
        {"proportions: the bottom handle changes nothing", wide, 5, true, {80, 80}, {80, 150},
         {200, 200, 400, 200}},
        {"proportions: the right handle carries the height", wide, 5, true, {120, 60}, {150, 60},
         {200, 200, 550, 275}},
        {"proportions: left-top corner keeps the bottom edge", wide, 5, true, {40, 40},
         {20, 20}, {100, 150, 500, 250}},
        {"proportions, tall area: the bottom handle carries the width", {200, 200, 200, 400}, 5,
         true, {60, 120}, {60, 160}, {200, 200, 300, 600}},
        {"proportions never carry the area out of the allowed one", {200, 700, 400, 200}, 5,
         true, {120, 160}, {300, 160}, {200, 700, 600, 300}},
        {"proportions at the left-top corner stop at the allowed area", {200, 50, 400, 200}, 5,
         true, {40, 10}, {-100, 10}, {100, 0, 500, 250}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        control.setMinimumRectSize(c.minimum);
        control.setMaintainsProportions(c.proportions);
        control.setUserRect(c.start);
        QSignalSpy actions(&control, &ODragHandlesCtrl::dragHandlesAction);
        // Through a point on the way, so each step starts from the last one's result.
        Drag(c.press, {(c.press + c.to) / 2, c.to});
        EXPECT_EQ(control.userRect(), c.expected);
        ASSERT_EQ(actions.size(), 1);
        EXPECT_EQ(actions.at(0).at(0).toRectF(), c.expected);
        EXPECT_FALSE(control.inDrag());
        const QRectF inside = control.userRect();
        EXPECT_TRUE(control.constraintRect().contains(inside));
    }
}

TEST_F(DragHandles, PressesThatStartNoDragSendNothing)
{
    const QRectF start(200, 200, 400, 200);
    control.setUserRect(start);
    QSignalSpy actions(&control, &ODragHandlesCtrl::dragHandlesAction);

    Drag({10, 150}, {{100, 60}}); // outside the area and its handles
    EXPECT_EQ(control.userRect(), start);
    EXPECT_EQ(actions.size(), 0);

    control.setEditable(false); // no handles, no dragging
    Drag({80, 60}, {{120, 100}});
    EXPECT_EQ(control.userRect(), start);
    EXPECT_EQ(actions.size(), 0);

    control.setEditable(true);
    control.setConstraintRect(QRectF(0, 0, 1000, 0)); // nothing to drag in
    Drag({80, 60}, {{120, 100}});
    EXPECT_EQ(control.userRect(), start);
    EXPECT_EQ(actions.size(), 0);
}

TEST_F(DragHandles, ReleasingWithoutMovingSendsTheActionOnce)
{
    control.setUserRect(QRectF(200, 200, 400, 200));
    QSignalSpy actions(&control, &ODragHandlesCtrl::dragHandlesAction);
    QTest::mouseClick(&control, Qt::LeftButton, Qt::NoModifier, QPoint(120, 60));
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.at(0).at(0).toRectF(), QRectF(200, 200, 400, 200));
}

TEST_F(DragHandles, OutsideChangesWaitForTheDragAndTellNobodyUnlessAsked)
{
    control.setUserRect(QRectF(200, 200, 400, 200));
    QSignalSpy actions(&control, &ODragHandlesCtrl::dragHandlesAction);
    QTest::mousePress(&control, Qt::LeftButton, Qt::NoModifier, QPoint(80, 60));
    QTest::mouseMove(&control, QPoint(100, 60));
    control.setUserRect(QRectF(0, 0, 10, 10)); // a driver update under the user's pointer
    EXPECT_EQ(control.userRect(), QRectF(300, 200, 400, 200));
    QTest::mouseRelease(&control, Qt::LeftButton, Qt::NoModifier, QPoint(100, 60));
    EXPECT_EQ(actions.size(), 1);

    control.setUserRect(QRectF(0, 0, 10, 10));
    EXPECT_EQ(control.userRect(), QRectF(0, 0, 10, 10));
    EXPECT_EQ(actions.size(), 1);
    control.setUserRect(QRectF(10, 10, 20, 20), true);
    EXPECT_EQ(actions.size(), 2);

    // A larger minimum widens the area, its origin kept.
    control.setMinimumRectSize(100);
    EXPECT_EQ(control.userRect(), QRectF(10, 10, 100, 100));
}

TEST_F(DragHandles, DrawsTheFramesAndTheHandlesOnlyWhenEditable)
{
    control.setUserRect(QRectF(200, 200, 400, 200));
    control.setLineColor(Qt::red);
    const auto picture = [this]
    {
        QImage image(control.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        control.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    QImage editable = picture();
    // The right-bottom handle is filled with the line colour; the chosen area's frame too.
    EXPECT_EQ(editable.pixelColor(120, 80), QColor(Qt::red));
    EXPECT_EQ(editable.pixelColor(80, 40), QColor(Qt::red));
    const auto isLine = [](QColor colour)
    { return colour.alpha() > 100 && colour.red() > 200 && colour.green() < 60; };
    control.setEditable(false);
    QImage plain = picture();
    EXPECT_EQ(plain.pixelColor(118, 78).alpha(), 0);
    EXPECT_TRUE(isLine(plain.pixelColor(80, 40))) << plain.pixelColor(80, 40).name().toStdString();
}

/// The control in an interface file: made by its class name, registered by its tag, its
/// drags sent to the view tree as a rectangle (top, left, bottom, right) and its value asked
/// for in that form.
TEST(DragHandlesInTheViewTree, LoadsFromAnInterfaceFileAndTalksInDriverRectangles)
{
    StWindowTestEnvironment env;
    std::int32_t stored[4] = {100, 200, 300, 600}; // top, left, bottom, right
    std::int32_t sent[4] = {};
    env.top.hook = [&](SEvent* event) -> OSErr16
    {
        if (event->viewID != 2401 || event->eventData == nullptr)
            return kErrNotSupported;
        if (event->eventID == kEventGetValue)
            std::memcpy(event->eventData, stored, sizeof stored);
        else if (event->eventID == kEventSetValue)
            std::memcpy(sent, event->eventData, sizeof sent);
        return kErrHandled;
    };
    const QByteArray ui = R"(<ui version="4.0"><class>Form</class>
<widget class="QWidget" name="Form"><property name="geometry"><rect><x>0</x><y>0</y>
<width>200</width><height>200</height></rect></property>
<widget class="ODragHandlesCtrl" name="handles"><property name="geometry"><rect><x>0</x><y>0</y>
<width>200</width><height>200</height></rect></property>
<property name="tag"><number>2401</number></property>
<property name="maintainsProportions"><bool>false</bool></property></widget>
</widget></ui>)";
    QBuffer buffer;
    buffer.setData(ui);
    buffer.open(QIODevice::ReadOnly);
    StNoDesignerPlugins noPlugins;
    OUiLoader loader;
    std::unique_ptr<QWidget> root(loader.load(&buffer));
    ASSERT_NE(root, nullptr);
    loader.Prepare(root.get());
    auto* control = root->findChild<ODragHandlesCtrl*>("handles");
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(MasterDictionary::masterDictionary().objectForTag(2401), control);
    control->setConstraintRect(QRectF(0, 0, 1000, 1000));

    ASSERT_TRUE(OControlAdapters::HandleEventFromTranslator(control, kUpdateValue, nullptr));
    EXPECT_EQ(control->userRect(), QRectF(200, 100, 400, 200));

    root->show();
    QTest::mousePress(control, Qt::LeftButton, Qt::NoModifier, QPoint(80, 40));
    QTest::mouseMove(control, QPoint(90, 50));
    QTest::mouseRelease(control, Qt::LeftButton, Qt::NoModifier, QPoint(90, 50));
    const std::int32_t expected[4] = {150, 250, 350, 650};
    EXPECT_EQ(std::memcmp(sent, expected, sizeof sent), 0)
        << sent[0] << " " << sent[1] << " " << sent[2] << " " << sent[3];

    OControlAdapters::HandleEventFromTranslator(control, kUpdateDisable, nullptr);
    EXPECT_FALSE(control->isEnabled());
    OControlAdapters::HandleEventFromTranslator(control, kUpdateHide, nullptr);
    EXPECT_TRUE(control->isHidden());
    OControlAdapters::HandleEventFromTranslator(control, kUpdateShow, nullptr);
    EXPECT_FALSE(control->isHidden());
    EXPECT_TRUE(control->isEnabled());
}
} // namespace
