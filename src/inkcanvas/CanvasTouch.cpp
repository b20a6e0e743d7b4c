/*
 * Converts one pointer sample into the units the ink canvas works in.
 */
#include "inkcanvas/CanvasTouch.h"

#include <cmath>

namespace inkcanvas {

CanvasTouch canvasTouchFromSample(const ui::PointerSample &sample, const QPointF &location,
                                  const QPointF &previousLocation)
{
    CanvasTouch touch;
    touch.location = location;
    touch.previousLocation = previousLocation;
    touch.isStylus = sample.type == ui::PointerType::Pen || sample.type == ui::PointerType::Eraser;
    // At pressure 0.5 a pen gives force 0.5 × 5 = 2.5, while a mouse or finger keeps 0.5.
    touch.force = touch.isStylus ? sample.pressure * kForceAtFullPressure : sample.pressure;
    touch.altitude = sample.altitude;
    // Cosine and sine of the angle give a vector of length 1.
    touch.azimuthUnit = QPointF(std::cos(sample.azimuth), std::sin(sample.azimuth));
    // Microseconds become seconds.
    touch.timestamp = double(sample.timestamp) / 1e6;
    return touch;
}

}  // namespace inkcanvas
