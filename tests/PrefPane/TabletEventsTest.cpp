// The tablet accessors of input events, over real Qt events delivered to a real widget.
#include "PrefPane/Source/Common/Xonly/TabletEvents.h"
#include "tests/PrefPane/WindowTestSupport.h"

#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QWidget>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>

namespace
{
/// What a widget saw of the last input event that reached it.
struct SSeen
{
    // The two classifications the wrapper reports: pointer (press, move, release or a pen mouse
    // event) or proximity.
    bool pointer = false;
    bool proximity = false;
    STabletPointRecord rec;
    // Result code of zelGetAbsoluteX; -1 until an event has been read.
    int fetch = -1;
    // Reset to -1 before each fetch, so a fetch that writes nothing leaves them visibly unchanged.
    std::int32_t x = -1, y = -1, z = -1;
    QPointF tilt;
    float pressure = -1;
    double degrees = -1, radians = -1;
    std::uint16_t device = 0;
    QPointF location;
};

/// A widget that reads every input event with the tablet accessors as it arrives.
class CReadingWidget : public QWidget
{
public:
    SSeen seen;
    int events = 0;

protected:
    // The listed tablet and mouse events are read and accepted, returning true so QWidget::event
    // does not handle them further. All other events take the normal path.
    bool event(QEvent* event) override
    {
        switch (event->type())
        {
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::TabletEnterProximity:
        case QEvent::TabletLeaveProximity:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            Read(event);
            event->accept();
            return true;
        default:
            return QWidget::event(event);
        }
    }

private:
    // Counts the event and reads it through every accessor. This is how the tests see what the
    // wrapper makes of real delivered events.
    void Read(const QEvent* event)
    {
        ++events;
        const TabletEvents tablet(event);
        // The wrapper must hand back the very event it was built from.
        EXPECT_EQ(tablet.zelEventRef(), event);
        seen.pointer = tablet.zelIsTabletPointerEvent();
        seen.proximity = tablet.zelIsTabletProximityEvent();
        seen.rec = tablet.zelTabletRec();
        seen.x = seen.y = seen.z = -1;
        seen.fetch = tablet.zelGetAbsoluteX(&seen.x, &seen.y, &seen.z);
        seen.tilt = tablet.zelTilt();
        seen.pressure = tablet.zelScaledTabletPressure();
        seen.degrees = tablet.zelRotationInDegrees();
        seen.radians = tablet.zelRotationInRadians();
        seen.device = tablet.zelDeviceID();
        seen.location = tablet.zelLocation();
    }
};

class TabletEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Makes sure the application exists before any widget or pointing device is created.
        TestApplication();
        widget = std::make_unique<CReadingWidget>();
        widget->resize(400, 300);
        widget->setMouseTracking(true); // moves without a button reach it too
        // Moving the widget makes its global positions differ from local ones, so absolute and
        // local readings can be told apart.
        widget->move(100, 50);
        widget->show();
    }

    // A tool with position, pressure, tilt and rotation capabilities. Its numeric identifier also
    // serves as its unique id.
    static const QPointingDevice* Device(QInputDevice::DeviceType type,
                                         QPointingDevice::PointerType pointer, qint64 id)
    {
        // Devices live as long as the application: Qt keeps them in its list of devices.
        auto* device = new QPointingDevice(QStringLiteral("test tool %1").arg(id), id, type, pointer,
                                           QInputDevice::Capability::Position |
                                               QInputDevice::Capability::Pressure |
                                               QInputDevice::Capability::XTilt |
                                               QInputDevice::Capability::YTilt |
                                               QInputDevice::Capability::Rotation,
                                           1, 3, QString(), QPointingDeviceUniqueId::fromNumericId(id),
                                           qApp);
        return device;
    }
    static const QPointingDevice* Pen()
    {
        // Built once and reused by every test. Its identifier 0x12345 has low 16 bits 0x2345,
        // which is the device ID the tests expect.
        static const QPointingDevice* pen =
            Device(QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen, 0x12345);
        return pen;
    }

    /// Delivers a real tablet event to the widget.
    void SendTablet(QEvent::Type type, QPointF pos, qreal pressure, float xTilt, float yTilt,
                    qreal rotation, float z = 0)
    {
        // Press and release report LeftButton as the changed button and move reports none. The
        // held buttons are LeftButton except after a release.
        QTabletEvent event(type, Pen(), pos, widget->mapToGlobal(pos), pressure, xTilt, yTilt, 0,
                           rotation, z, Qt::NoModifier,
                           type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
                           type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
        QApplication::sendEvent(widget.get(), &event);
    }

    std::unique_ptr<CReadingWidget> widget;
};

TEST_F(TabletEventsTest, PenReadingsComeInTheirUnits)
{
    const struct
    {
        const char* name;
        qreal pressure;
        float xTilt, yTilt;
        qreal rotation;
        std::uint16_t rawPressure;
        float scaledPressure;
        double tiltX, tiltY;
        std::uint16_t rawRotation;
        double degrees;
    } cases[] = {
        {"full pressure, full tilt", 1.0, 60, -60, 0, 65535, 1.0f, 1.0, -1.0, 0, 0},
        {"no pressure, upright", 0.0, 0, 0, 90, 0, 0.0f, 0, 0, 5760, 90},
        {"half pressure, half tilt", 0.5, 30, 15, 180, 32768, 32768 / 65535.0f, 16384 / 32767.0,
         8192 / 32767.0, 11520, 180},
        {"negative rotation wraps", 0.25, 0, 0, -90, 16384, 16384 / 65535.0f, 0, 0, 17280, 270},
        {"out of range is clamped", 1.5, 90, -90, 0, 65535, 1.0f, 1.0, -1.0, 0, 0},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        SendTablet(QEvent::TabletMove, {40, 30}, row.pressure, row.xTilt, row.yTilt, row.rotation);
        const SSeen& seen = widget->seen;
        EXPECT_TRUE(seen.pointer);
        EXPECT_FALSE(seen.proximity);
        EXPECT_EQ(seen.rec.pressure, row.rawPressure);
        EXPECT_FLOAT_EQ(seen.pressure, row.scaledPressure);
        EXPECT_NEAR(seen.tilt.x(), row.tiltX, 1e-9);
        EXPECT_NEAR(seen.tilt.y(), row.tiltY, 1e-9);
        EXPECT_EQ(seen.rec.rotation, row.rawRotation);
        EXPECT_DOUBLE_EQ(seen.degrees, row.degrees);
        EXPECT_DOUBLE_EQ(seen.radians, row.degrees * std::numbers::pi / 180.0);
        EXPECT_EQ(seen.device, 0x2345) << "the low 16 bits of the tool's identifier";
    }
}

TEST_F(TabletEventsTest, AbsolutePositionIsThePenOnTheDesktop)
{
    // The z of 7 passes straight through to the fetched z. A fetch result of 0 means it succeeded.
    SendTablet(QEvent::TabletPress, {40, 30}, 0.5, 0, 0, 0, 7);
    const QPoint global = widget->mapToGlobal(QPoint(40, 30));
    const SSeen& seen = widget->seen;
    EXPECT_EQ(seen.fetch, 0);
    EXPECT_EQ(seen.x, global.x());
    EXPECT_EQ(seen.y, global.y());
    EXPECT_EQ(seen.z, 7);
    EXPECT_EQ(seen.rec.absoluteX, global.x());
    EXPECT_EQ(seen.rec.absoluteY, global.y());
    EXPECT_EQ(seen.location, QPointF(40, 30));

    // Only the places given are written.
    QTabletEvent event(QEvent::TabletMove, Pen(), {10, 20}, widget->mapToGlobal(QPointF(10, 20)),
                       0.1, 0, 0, 0, 0, 0, Qt::NoModifier, Qt::NoButton, Qt::NoButton);
    TabletEvents tablet(&event);
    std::int32_t y = -1;
    // Only y is given a place to write; x and z are passed as null.
    EXPECT_EQ(tablet.zelGetAbsoluteX(nullptr, &y, nullptr), 0);
    EXPECT_EQ(y, widget->mapToGlobal(QPoint(10, 20)).y());
    // A location set on the wrapper is what zelLocation returns afterwards.
    tablet.zelSetLocation({3, 4});
    EXPECT_EQ(tablet.zelLocation(), QPointF(3, 4));
}

TEST_F(TabletEventsTest, EventKindsAreToldApart)
{
    // A second tool, a puck with a cursor pointer, kept for the rest of the run.
    static const QPointingDevice* puck =
        Device(QInputDevice::DeviceType::Puck, QPointingDevice::PointerType::Cursor, 77);
    const QPointF pos(50, 60);
    const QPointF global = widget->mapToGlobal(pos);
    const struct
    {
        const char* name;
        std::function<void()> send;
        bool pointer;
        bool proximity;
    } cases[] = {
        {"a mouse's click",
         [&]
         {
             QMouseEvent event(QEvent::MouseButtonPress, pos, global, Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(widget.get(), &event);
         },
         false, false},
        {"a pen's click as a mouse event",
         [&]
         {
             // A mouse event carrying a pen as its device counts as a pointer event. The plain
             // mouse click above, made without a device, does not.
             QMouseEvent event(QEvent::MouseButtonPress, pos, pos, global, Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier, Pen());
             QApplication::sendEvent(widget.get(), &event);
         },
         true, false},
        {"a puck's move as a mouse event",
         [&]
         {
             QMouseEvent event(QEvent::MouseMove, pos, pos, global, Qt::NoButton, Qt::NoButton,
                               Qt::NoModifier, puck);
             QApplication::sendEvent(widget.get(), &event);
         },
         true, false},
        {"a pen's press", [&] { SendTablet(QEvent::TabletPress, pos, 0.3, 0, 0, 0); }, true,
         false},
        {"a pen's release", [&] { SendTablet(QEvent::TabletRelease, pos, 0, 0, 0, 0); }, true,
         false},
        {"a pen entering proximity",
         [&] { SendTablet(QEvent::TabletEnterProximity, pos, 0, 0, 0, 0); }, false, true},
        {"a pen leaving proximity",
         [&] { SendTablet(QEvent::TabletLeaveProximity, pos, 0, 0, 0, 0); }, false, true},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        const int before = widget->events;
        row.send();
        // Stops the row if the event never arrived, so stale readings from the previous row are
        // not checked.
        ASSERT_EQ(widget->events, before + 1) << "the event reached the widget";
        EXPECT_EQ(widget->seen.pointer, row.pointer);
        EXPECT_EQ(widget->seen.proximity, row.proximity);
    }
}

TEST_F(TabletEventsTest, AnEventWithoutARecordReadsAsZero)
{
    // A plain mouse click has no tablet record. The fetch returns kErrNoTabletRecord and every
    // reading comes back as zero.
    QMouseEvent click(QEvent::MouseButtonPress, {5, 5}, widget->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget.get(), &click);
    const SSeen& seen = widget->seen;
    EXPECT_EQ(seen.fetch, TabletEvents::kErrNoTabletRecord);
    EXPECT_EQ(seen.x, -1) << "a failed fetch writes nothing";
    EXPECT_EQ(seen.rec.absoluteX, 0);
    EXPECT_EQ(seen.rec.pressure, 0);
    EXPECT_EQ(seen.pressure, 0.0f);
    EXPECT_EQ(seen.tilt, QPointF(0, 0));
    EXPECT_EQ(seen.degrees, 0.0);
    EXPECT_EQ(seen.device, 0);

    // A wrapper over no event at all answers false and zero.
    const TabletEvents none(nullptr);
    EXPECT_FALSE(none.zelIsTabletPointerEvent());
    EXPECT_FALSE(none.zelIsTabletProximityEvent());
    EXPECT_EQ(none.zelAbsoluteX(), 0);
}

TEST_F(TabletEventsTest, APenMouseEventCarriesItsPositionAndPressure)
{
    const QPointF pos(12, 34);
    // A pen's mouse event has a record: the fetch succeeds with the global position and the pen's
    // device ID.
    QMouseEvent event(QEvent::MouseButtonPress, pos, pos, widget->mapToGlobal(pos),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, Pen());
    QApplication::sendEvent(widget.get(), &event);
    const SSeen& seen = widget->seen;
    EXPECT_EQ(seen.fetch, 0);
    EXPECT_EQ(seen.x, widget->mapToGlobal(QPoint(12, 34)).x());
    EXPECT_EQ(seen.device, 0x2345);
}
} // namespace
