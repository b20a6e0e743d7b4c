#pragma once

#include "platform/ui/PointerSample.h"

#include <QList>
#include <QPointF>

namespace inkcanvas {

// What the ink canvas reads of one touch: where it is and was, what made it, and how the pen was held.
// A stylus (a tablet pen, either end) is told apart from everything else (mouse, touchpad, finger).
struct CanvasTouch {
    QPointF location;          // precise location in canvas coordinates
    QPointF previousLocation;  // precise previous location in canvas coordinates
    bool isStylus = false;
    double force = 0;
    double altitude = ui::kUprightAltitude;
    QPointF azimuthUnit{1, 0};  // the direction the pen leans in, a unit vector
    double timestamp = 0;       // seconds on the monotonic clock
};

// The force a stylus at full pressure reports; pressures from 0 to 1 scale it.
inline constexpr double kForceAtFullPressure = 5.0;

// One pointer sample as a canvas touch, its location moved by `offset` (widget → canvas coordinates are
// the caller's). The previous location is the caller's last one for this pointer.
CanvasTouch canvasTouchFromSample(const ui::PointerSample &sample, const QPointF &location,
                                  const QPointF &previousLocation);

}  // namespace inkcanvas
