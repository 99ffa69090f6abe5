// Whether an input event came from a tablet, and the tablet readings it carries.
#include "PrefPane/Source/Common/Xonly/TabletEvents.h"

#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// The values TabletKind returns; 0 means neither.
constexpr int kKindPointer = 1;
constexpr int kKindProximity = 2;
// Qt's pressure from 0 to 1 is scaled to this full value.
constexpr double kFullPressure = 65535.0;
constexpr double kFullTilt = 32767.0;
constexpr double kRotationUnits = 64.0;

// Only a stylus, an airbrush or a puck counts; a mouse or a touch device does not.
bool IsTabletDevice(const QPointingDevice* device)
{
    if (device == nullptr)
        return false;
    switch (device->type())
    {
    case QInputDevice::DeviceType::Stylus:
    case QInputDevice::DeviceType::Airbrush:
    case QInputDevice::DeviceType::Puck:
        return true;
    default:
        return false;
    }
}

bool IsMouseEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

// The unique ID is used when it is positive, else the system ID. Only the low 16 bits are kept, so
// 0x12345 gives 0x2345.
std::uint16_t DeviceIdentifier(const QPointingDevice* device)
{
    if (device == nullptr)
        return 0;
    const qint64 unique = device->uniqueId().numericId();
    const qint64 id = unique > 0 ? unique : device->systemId();
    return static_cast<std::uint16_t>(id & 0xFFFF);
}

std::int32_t Rounded(double value)
{
    // lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<std::int32_t>(std::lround(value));
}

std::uint16_t Scaled(double fraction, double full)
{
    // Example: 0.5 × 65535 = 32767.5, which rounds to 32768. A fraction outside 0..1 is clamped
    // first.
    return static_cast<std::uint16_t>(std::lround(std::clamp(fraction, 0.0, 1.0) * full));
}

std::int16_t Tilt(double degrees)
{
    // Example: 30 degrees gives 0.5, and 0.5 × 32767 = 16383.5 rounds to 16384. 90 degrees clamps
    // to 32767.
    const double fraction =
        std::clamp(degrees / TabletEvents::kMaxTiltDegrees, -1.0, 1.0);
    return static_cast<std::int16_t>(std::lround(fraction * kFullTilt));
}
} // namespace

TabletEvents::TabletEvents(const QEvent* event) : mpEvent(event)
{
}

int TabletEvents::TabletKind() const
{
    if (mpEvent == nullptr)
        return 0;
    switch (mpEvent->type())
    {
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return kKindPointer;
    case QEvent::TabletEnterProximity:
    case QEvent::TabletLeaveProximity:
        return kKindProximity;
    default:
        break;
    }
    // A mouse event made by a pen carries the tablet's pointer reading.
    if (IsMouseEvent(mpEvent->type()) &&
        IsTabletDevice(static_cast<const QMouseEvent*>(mpEvent)->pointingDevice()))
        return kKindPointer;
    return 0;
}

bool TabletEvents::zelIsTabletPointerEvent() const
{
    return TabletKind() == kKindPointer;
}

bool TabletEvents::zelIsTabletProximityEvent() const
{
    return TabletKind() == kKindProximity;
}

bool TabletEvents::RecordOf(const QEvent* event, STabletPointRecord& rec)
{
    if (event == nullptr)
        return false;
    if (TabletEvents(event).TabletKind() == 0)
        return false;
    STabletPointRecord made;
    // Tablet and mouse events both derive from QPointerEvent, and TabletKind has ruled out every
    // other kind.
    const auto* pointer = static_cast<const QPointerEvent*>(event);
    made.deviceID = DeviceIdentifier(pointer->pointingDevice());
    if (const auto* tablet = dynamic_cast<const QTabletEvent*>(event))
    {
        // Proximity events carry only the device ID; all their other fields stay zero.
        if (tablet->type() != QEvent::TabletEnterProximity &&
            tablet->type() != QEvent::TabletLeaveProximity)
        {
            made.absoluteX = Rounded(tablet->globalPosition().x());
            made.absoluteY = Rounded(tablet->globalPosition().y());
            made.absoluteZ = Rounded(tablet->z());
            made.pressure = Scaled(tablet->pressure(), kFullPressure);
            made.tiltX = Tilt(tablet->xTilt());
            made.tiltY = Tilt(tablet->yTilt());
            // fmod keeps the sign, so -90 becomes 270, which gives 17280. 359.9995 rounds to 23040
            // and is capped at 23039, so the value stays below one full turn.
            double degrees = std::fmod(tablet->rotation(), 360.0);
            if (degrees < 0)
                degrees += 360.0;
            made.rotation = static_cast<std::uint16_t>(
                std::min<long>(std::lround(degrees * kRotationUnits), 360 * 64 - 1));
            made.tangentialPressure = static_cast<std::int16_t>(
                std::lround(std::clamp<double>(tablet->tangentialPressure(), -1.0, 1.0) * kFullTilt));
            made.buttons = static_cast<std::uint16_t>(tablet->buttons().toInt() & 0xFFFF);
        }
    }
    else if (pointer->pointCount() > 0)
    {
        // A mouse event made by a pen has no tilt, z or rotation, so those fields stay zero. Only
        // position, pressure and buttons come from its first point.
        const QEventPoint& point = pointer->points().front();
        made.absoluteX = Rounded(point.globalPosition().x());
        made.absoluteY = Rounded(point.globalPosition().y());
        made.pressure = Scaled(point.pressure(), kFullPressure);
        made.buttons =
            static_cast<std::uint16_t>(static_cast<const QMouseEvent*>(event)->buttons().toInt());
    }
    // rec is written only here, so on every false return above it is left as it was.
    rec = made;
    return true;
}

STabletPointRecord TabletEvents::zelTabletRec() const
{
    STabletPointRecord rec;
    // Every accessor rebuilds the record from the event, and an event with no record gives all
    // zeros.
    RecordOf(mpEvent, rec);
    return rec;
}

void TabletEvents::zelSetLocation(QPointF location)
{
    mLocation = location;
    mHasLocation = true;
}

QPointF TabletEvents::zelLocation() const
{
    // A location set with zelSetLocation always wins over the event's own position.
    if (mHasLocation)
        return mLocation;
    if (mpEvent != nullptr && mpEvent->isSinglePointEvent())
        return static_cast<const QSinglePointEvent*>(mpEvent)->position();
    return {};
}

std::uint16_t TabletEvents::zelDeviceID() const
{
    return zelTabletRec().deviceID;
}

std::int32_t TabletEvents::zelAbsoluteX() const
{
    return zelTabletRec().absoluteX;
}

std::int32_t TabletEvents::zelAbsoluteY() const
{
    return zelTabletRec().absoluteY;
}

std::int32_t TabletEvents::zelAbsoluteZ() const
{
    return zelTabletRec().absoluteZ;
}

int TabletEvents::zelGetAbsoluteX(std::int32_t* x, std::int32_t* y, std::int32_t* z) const
{
    STabletPointRecord rec;
    if (!RecordOf(mpEvent, rec))
        return kErrNoTabletRecord;
    if (x != nullptr)
        *x = rec.absoluteX;
    if (y != nullptr)
        *y = rec.absoluteY;
    if (z != nullptr)
        *z = rec.absoluteZ;
    return 0;
}

QPointF TabletEvents::zelTilt() const
{
    const STabletPointRecord rec = zelTabletRec();
    // Example: 16384 / 32767 is about 0.5, which is 30 degrees before scaling.
    return {rec.tiltX / kFullTilt, rec.tiltY / kFullTilt};
}

std::uint16_t TabletEvents::zelRawTabletPressure() const
{
    return zelTabletRec().pressure;
}

float TabletEvents::zelScaledTabletPressure() const
{
    return static_cast<float>(zelTabletRec().pressure / kFullPressure);
}

double TabletEvents::zelRotationInDegrees() const
{
    // Example: 17280 / 64 = 270 degrees.
    return zelTabletRec().rotation / kRotationUnits;
}

double TabletEvents::zelRotationInRadians() const
{
    return zelRotationInDegrees() * std::numbers::pi / 180.0;
}
