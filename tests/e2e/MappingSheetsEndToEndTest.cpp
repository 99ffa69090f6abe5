// The mapping sheets through the real pane over the real driver: a portion of the screens
// chosen by dragging the rectangle is what the driver then holds and the pen page's mapping
// picture shows; Cancel leaves it as it was.
// The rectangle editor lives in the pane module, so it is reached as a widget with properties.
#include "tests/e2e/PaneTestSupport.h"

#include <QTest>

namespace
{
class MappingSheetsEndToEnd : public PaneTest
{
protected:
    static constexpr quint32 kPenModeButton = 1212;
    static constexpr quint32 kPenModeDialog = 2350;
    static constexpr quint32 kScreenArea = 2351;
    static constexpr quint32 kDefineScreenArea = 2353;
    static constexpr quint32 kScreenPortionDialog = 2400;
    static constexpr quint32 kScreenPortionRect = 2401;
    static constexpr quint32 kPenMapPicture = 1214;

    /// Opens the portion of the screen from the pen page, as the user does: the pen-mode
    /// details, a portion of the screens as screen area, then Define.
    QWidget* OpenScreenPortion()
    {
        EXPECT_EQ(Pane().SendToTree(kEventSetValue, kPenModeButton, nullptr), 0);
        EXPECT_NE(OpenDialog(kPenModeDialog), nullptr);
        qint32 portion = 1;
        EXPECT_EQ(Pane().SendToTree(kEventSetValue, kScreenArea, &portion), 0);
        EXPECT_EQ(Pane().SendToTree(kEventSetValue, kDefineScreenArea, nullptr), 0);
        QDialog* dialog = OpenDialog(kScreenPortionDialog);
        EXPECT_NE(dialog, nullptr);
        if (dialog == nullptr)
            return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        return qobject_cast<QWidget*>(Pane().ControlForTag(kScreenPortionRect));
    }

    static QRectF Rect(const QWidget* control, const char* name)
    {
        return control->property(name).toRectF();
    }

    /// Drags from a point of the control by delta, in widget units.
    static void Drag(QWidget* control, QPoint from, QPoint delta)
    {
        QTest::mousePress(control, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(control, from + delta / 2);
        QTest::mouseMove(control, from + delta);
        QTest::mouseRelease(control, Qt::LeftButton, Qt::NoModifier, from + delta);
    }

    /// Drags the middle of the chosen area by delta.
    static void DragBy(QWidget* control, QPoint delta)
    {
        Drag(control, Rect(control, "dragInterior").center().toPoint(), delta);
    }

    static constexpr std::uint32_t kEventSetValue = 1;
};

TEST_F(MappingSheetsEndToEnd, ADraggedScreenPortionIsWhatTheDriverHoldsAndThePageShowsAndCancelPutsItBack)
{
    ASSERT_TRUE(StartDriver());
    // A portion inside the test's screen, so that it can move every way.
    Ctl({"set", "pen", "screen-area", "1"});
    Ctl({"set", "pen", "screen-origin", "100,100,0"});
    const std::string depth = Ctl({"get", "pen", "screen-extent"});
    Ctl({"set", "pen", "screen-extent", "400,300," + depth.substr(depth.rfind(',') + 1)});
    StartPane();
    QWidget* control = OpenScreenPortion();
    ASSERT_NE(control, nullptr);
    // The allowed area is the desktop; the chosen area is the driver's portion.
    const QRectF desktop = Rect(control, "constraintRect");
    EXPECT_EQ(desktop.topLeft(), QPointF(0, 0));
    EXPECT_EQ(Rect(control, "userRect").topLeft(), QPointF(100, 100));

    DragBy(control, QPoint(40, 30));
    const QRectF moved = Rect(control, "userRect");
    EXPECT_GT(moved.x(), 100);
    EXPECT_GT(moved.y(), 100);
    const auto whole = [](double value) { return std::to_string(static_cast<int>(value)); };

    OpenDialog(kScreenPortionDialog)->accept();
    // The pen-mode details come back; its OK applies the mapping.
    QDialog* penMode = OpenDialog(kPenModeDialog);
    ASSERT_NE(penMode, nullptr);
    penMode->accept();
    const std::string origin = Ctl({"get", "pen", "screen-origin"});
    const std::string extent = Ctl({"get", "pen", "screen-extent"});
    EXPECT_EQ(origin, whole(moved.x()) + "," + whole(moved.y()) + ",0");
    const int width = static_cast<int>(moved.x() + moved.width()) - static_cast<int>(moved.x());
    EXPECT_EQ(extent.substr(0, extent.find(',')), std::to_string(width + 1));

    // The pen page's mapping picture shows the new portion on the screens' side.
    QWidget* picture = qobject_cast<QWidget*>(Pane().ControlForTag(kPenMapPicture));
    ASSERT_NE(picture, nullptr);
    QWidget* map = nullptr;
    for (QWidget* child : picture->findChildren<QWidget*>())
        if (QLatin1String(child->metaObject()->className()) == QLatin1String("OMapRelationship"))
            map = child;
    ASSERT_NE(map, nullptr);
    Refreshes(2);
    EXPECT_EQ(Rect(map, "mapRect1").topLeft(),
              QPointF(static_cast<int>(moved.x()), static_cast<int>(moved.y())));

    // Dragged again, then cancelled: the driver keeps the portion of before.
    control = OpenScreenPortion();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(whole(Rect(control, "userRect").x()), whole(moved.x()));
    DragBy(control, QPoint(-60, -50));
    EXPECT_LT(Rect(control, "userRect").x(), moved.x() - 1);
    OpenDialog(kScreenPortionDialog)->reject();
    penMode = OpenDialog(kPenModeDialog);
    ASSERT_NE(penMode, nullptr);
    penMode->reject();
    EXPECT_EQ(Ctl({"get", "pen", "screen-origin"}), origin);
    EXPECT_EQ(Ctl({"get", "pen", "screen-extent"}), extent);
}
} // namespace
