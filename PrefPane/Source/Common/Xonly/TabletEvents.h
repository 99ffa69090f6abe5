// Whether an input event came from a tablet, and the tablet readings it carries.
#pragma once

#include <QPointF>
#include <cstddef>
#include <cstdint>

class QEvent;

/// The tablet point record of an event: 32 bytes, the fields at their offsets.
struct STabletPointRecord
{
    std::int32_t absoluteX = 0; ///< offset 0
    std::int32_t absoluteY = 0; ///< offset 4
    std::int32_t absoluteZ = 0; ///< offset 8
    std::uint16_t buttons = 0;  ///< offset 12
    std::uint16_t pressure = 0; ///< offset 14, 0 to 65535
    std::int16_t tiltX = 0;     ///< offset 16, -32767 to 32767
    std::int16_t tiltY = 0;     ///< offset 18
    std::uint16_t rotation = 0; ///< offset 20, in 1/64 of a degree
    std::int16_t tangentialPressure = 0; ///< offset 22
    std::uint16_t deviceID = 0; ///< offset 24
    std::int16_t vendor[3] = {};
};
static_assert(sizeof(STabletPointRecord) == 32);
static_assert(offsetof(STabletPointRecord, pressure) == 14);
static_assert(offsetof(STabletPointRecord, tiltX) == 16);
static_assert(offsetof(STabletPointRecord, rotation) == 20);
static_assert(offsetof(STabletPointRecord, deviceID) == 24);

/// The tablet accessors of an input event. A pen's press, move and release (QTabletEvent, or a
/// mouse event whose pointing device is a pen or puck) are pointer events; a tool entering or
/// leaving proximity is a proximity event; a mouse's own events are neither and carry no record.
/// The record holds the global position in device pixels as absolute x and y, the pressure
/// scaled to 0..65535, the tilt (Qt's -60..60 degrees) to -32767..32767, and the rotation in
/// 1/64 degree from 0 to 360.
class TabletEvents
{
public:
    /// The result of a fetch of an event that carries no tablet record.
    static constexpr int kErrNoTabletRecord = 65535;
    /// Qt reports tilt in degrees, at most this far from upright.
    static constexpr double kMaxTiltDegrees = 60.0;

    explicit TabletEvents(const QEvent* event);

    const QEvent* zelEventRef() const { return mpEvent; }
    bool zelIsTabletPointerEvent() const;
    bool zelIsTabletProximityEvent() const;
    /// A copy of the record; all zero when the event carries none.
    STabletPointRecord zelTabletRec() const;
    /// Replaces the event's location, as zelLocation then answers it.
    void zelSetLocation(QPointF location);
    /// The event's position in its widget, or the one set.
    QPointF zelLocation() const;

    std::uint16_t zelDeviceID() const;
    std::int32_t zelAbsoluteX() const;
    std::int32_t zelAbsoluteY() const;
    std::int32_t zelAbsoluteZ() const;
    /// Writes the absolute x, y and z into the places given; 0, or kErrNoTabletRecord and
    /// nothing written.
    int zelGetAbsoluteX(std::int32_t* x, std::int32_t* y, std::int32_t* z) const;
    /// (tilt x / 32767, tilt y / 32767).
    QPointF zelTilt() const;
    std::uint16_t zelRawTabletPressure() const;
    /// Pressure / 65535, from 0 to 1.
    float zelScaledTabletPressure() const;
    double zelRotationInDegrees() const;
    double zelRotationInRadians() const;

    /// The record an event carries; false, and rec untouched, when it carries none.
    static bool RecordOf(const QEvent* event, STabletPointRecord& rec);

private:
    /// 1 pointer, 2 proximity, 0 neither.
    int TabletKind() const;

    const QEvent* mpEvent;
    bool mHasLocation = false;
    QPointF mLocation;
};
