/*
 * Converts Qt's tablet, mouse and touch events into samples of one common form. A tablet or mouse
 * event gives one sample, while a touch event gives one for each finger with something new. The
 * caller supplies the timestamp, for which monotonicMicroseconds reads a clock that does not go
 * back. Pen tilt is turned into altitude and azimuth by penOrientationFromTilt.
 */
#include "platform/ui/PointerSample.h"

#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTouchEvent>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace ui {

namespace {

double clampedTiltRadians(double degrees)
{
    // std::clamp would pass NaN through, so it is caught first and counts as no tilt.
    if (std::isnan(degrees))
        return 0;
    return std::clamp(degrees, -90.0, 90.0) * std::numbers::pi / 180.0;
}

PointerPhase phaseOf(QEvent::Type type)
{
    switch (type) {
    case QEvent::TabletPress:
    case QEvent::MouseButtonPress:
    // Qt sends this in place of a second quick press, so it must begin a stroke too.
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        return PointerPhase::Began;
    case QEvent::TabletRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
        return PointerPhase::Ended;
    case QEvent::TouchCancel:
        return PointerPhase::Cancelled;
    default:
        return PointerPhase::Moved;
    }
}

// Qt can also make mouse events from touch or pen input, so the device decides the type; without a
// device it counts as a mouse.
PointerType pointerTypeOfMouse(const QInputDevice *device)
{
    switch (device ? device->type() : QInputDevice::DeviceType::Mouse) {
    case QInputDevice::DeviceType::TouchScreen:
        return PointerType::Touch;
    case QInputDevice::DeviceType::Stylus:
    case QInputDevice::DeviceType::Airbrush:
    case QInputDevice::DeviceType::Puck:
        return PointerType::Pen;
    default:
        return PointerType::Mouse;
    }
}

}  // namespace

qint64 monotonicMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Builds a vector along the pen from the two tilts and reads its angles. Tilts of 45 and 0 give dx
// = dz = 0.707 and dy = 0, so the altitude is π/4 and the azimuth 0. Products of sines and cosines
// avoid the tangent, which has no finite value at 90 degrees.
PenOrientation penOrientationFromTilt(double xTiltDegrees, double yTiltDegrees)
{
    const double x = clampedTiltRadians(xTiltDegrees);
    const double y = clampedTiltRadians(yTiltDegrees);
    const double dx = std::sin(x) * std::cos(y);
    const double dy = std::sin(y) * std::cos(x);
    const double dz = std::cos(x) * std::cos(y);
    const double lean = std::hypot(dx, dy);
    PenOrientation orientation;
    orientation.altitude = std::atan2(dz, lean);
    // An upright pen points in no direction, so its azimuth keeps the default.
    if (lean > 0) {
        double azimuth = std::atan2(dy, dx);
        // atan2 gives -π to π: a tilt towards -y gives -π/2, which becomes 3π/2.
        if (azimuth < 0)
            azimuth += 2 * std::numbers::pi;
        // -0.0 and rounding just below 2π both mean "along +x".
        orientation.azimuth = azimuth >= 2 * std::numbers::pi ? 0.0 : azimuth + 0.0;
    }
    return orientation;
}

PointerSample sampleFromTabletEvent(const QTabletEvent &event, qint64 timestamp)
{
    PointerSample sample;
    sample.phase = phaseOf(event.type());
    sample.type =
        event.pointerType() == QPointingDevice::PointerType::Eraser ? PointerType::Eraser : PointerType::Pen;
    sample.position = event.position();
    sample.pressure = std::clamp(double(event.pressure()), 0.0, 1.0);
    const PenOrientation orientation = penOrientationFromTilt(event.xTilt(), event.yTilt());
    sample.altitude = orientation.altitude;
    sample.azimuth = orientation.azimuth;
    sample.timestamp = timestamp;
    sample.modifiers = event.modifiers();
    return sample;
}

PointerSample sampleFromMouseEvent(const QMouseEvent &event, qint64 timestamp)
{
    PointerSample sample;
    sample.phase = phaseOf(event.type());
    sample.type = pointerTypeOfMouse(event.device());
    sample.position = event.position();
    // A button stands in for pressure: 1 on a press or a drag, 0 when hovering or on release.
    const bool down = sample.phase == PointerPhase::Began ||
                      (sample.phase == PointerPhase::Moved && event.buttons() != Qt::NoButton);
    sample.pressure = down ? 1.0 : 0.0;
    sample.timestamp = timestamp;
    sample.modifiers = event.modifiers();
    return sample;
}

QList<PointerSample> samplesFromTouchEvent(const QTouchEvent &event, qint64 timestamp)
{
    const bool measuresPressure = event.pointingDevice() && event.pointingDevice()->capabilities().testFlag(
                                                                QInputDevice::Capability::Pressure);
    // A cancel covers the whole event, so stationary fingers are reported too and their strokes do
    // not stay open.
    const bool cancelled = event.type() == QEvent::TouchCancel;
    QList<PointerSample> samples;
    for (const QEventPoint &point : event.points()) {
        PointerSample sample;
        if (cancelled) {
            sample.phase = PointerPhase::Cancelled;
        } else {
            switch (point.state()) {
            case QEventPoint::State::Pressed:
                sample.phase = PointerPhase::Began;
                break;
            case QEventPoint::State::Updated:
                sample.phase = PointerPhase::Moved;
                break;
            case QEventPoint::State::Released:
                sample.phase = PointerPhase::Ended;
                break;
            default:
                continue;  // stationary or unknown: nothing new about this finger
            }
        }
        sample.id = point.id();
        sample.type = PointerType::Touch;
        sample.position = point.position();
        const bool down = sample.phase == PointerPhase::Began || sample.phase == PointerPhase::Moved;
        // A screen that measures no pressure gives 1 while the finger is down, and 0 once it is
        // lifted or cancelled.
        sample.pressure =
            measuresPressure ? std::clamp(double(point.pressure()), 0.0, 1.0) : (down ? 1.0 : 0.0);
        sample.timestamp = timestamp;
        sample.modifiers = event.modifiers();
        samples.append(sample);
    }
    return samples;
}

}  // namespace ui
