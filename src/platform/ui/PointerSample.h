#pragma once

#include <QList>
#include <QPointF>
#include <Qt>

#include <numbers>

class QMouseEvent;
class QTabletEvent;
class QTouchEvent;

namespace ui {

// What made a pointer sample: a pen's tip or its eraser end on a tablet, a mouse (or touchpad), a finger.
enum class PointerType { Pen, Eraser, Mouse, Touch };

// Where in its press a sample lies. A mouse moving with no button down gives Moved samples with
// pressure 0.
enum class PointerPhase { Began, Moved, Ended, Cancelled };

// An upright pen: at right angles to the surface.
inline constexpr double kUprightAltitude = std::numbers::pi / 2;

// One sample of one pointer, as pen tools and gesture recognisers read it, whatever device made it.
struct PointerSample {
    PointerPhase phase = PointerPhase::Began;
    // Tells the fingers of one touch sequence apart; 0 for pens and the mouse.
    int id = 0;
    PointerType type = PointerType::Mouse;
    // In the coordinates of the widget that received the event.
    QPointF position;
    // 0 (none) to 1 (full). Devices without pressure give 1 while pressed and 0 otherwise.
    double pressure = 0;
    // The angle between the pen and the surface, in radians: kUprightAltitude for an upright pen (and
    // for every device without tilt), 0 for a pen lying flat.
    double altitude = kUprightAltitude;
    // The direction, in the surface, in which the pen leans from its tip towards its other end: radians
    // in [0, 2π), 0 along +x, growing towards +y (clockwise on screen, whose y grows downwards). 0 for an
    // upright pen and for devices without tilt.
    double azimuth = 0;
    // Microseconds on the monotonic clock (monotonicMicroseconds()).
    qint64 timestamp = 0;
    Qt::KeyboardModifiers modifiers;
    // One of several samples the device delivered together with a later one (not the newest of them).
    bool coalesced = false;
    // Not measured but forecast from earlier samples; replaced by measured ones as they arrive.
    bool predicted = false;

    bool operator==(const PointerSample &) const = default;
};

// Now on the monotonic clock, in microseconds; the same clock as foundation::mediaTime().
qint64 monotonicMicroseconds();

struct PenOrientation {
    double altitude = kUprightAltitude;
    double azimuth = 0;
};

// A tablet's two tilts (degrees, as QTabletEvent gives them) as altitude and azimuth.
//
// xTilt is the angle between the pen and the surface's normal in the plane of x and the normal,
// positive when the pen's far end leans towards +x (right); yTilt likewise in the plane of y, positive
// towards +y (towards the user, down the screen). With the pen's direction from tip to far end written
// d = (tan xTilt, tan yTilt, 1), scaled by cos xTilt · cos yTilt so that it stays finite at ±90°:
//   d = (sin xTilt · cos yTilt,  sin yTilt · cos xTilt,  cos xTilt · cos yTilt)
//   altitude = atan2(d.z, hypot(d.x, d.y))     (π/2 upright, 0 flat)
//   azimuth  = atan2(d.y, d.x), brought into [0, 2π)  (0 when upright, as it is undefined there)
// Tilts are clamped to [-90°, 90°]; a tilt that is not a number counts as 0.
PenOrientation penOrientationFromTilt(double xTiltDegrees, double yTiltDegrees);

// The tablet's pointer: its eraser end is Eraser, anything else Pen.
PointerSample sampleFromTabletEvent(const QTabletEvent &event, qint64 timestamp);
// Pressure 1 while a button is down (a press, a drag), else 0; always upright. The type is the
// event's device's: Touch for mouse events Qt made from a touch screen, Pen for those made from a
// tablet, else Mouse.
PointerSample sampleFromMouseEvent(const QMouseEvent &event, qint64 timestamp);
// One sample per changed point (points that did not move are left out), with the point's ID.
// Pressure comes from the device where it measures it, else 1 while the finger is down.
QList<PointerSample> samplesFromTouchEvent(const QTouchEvent &event, qint64 timestamp);

}  // namespace ui
