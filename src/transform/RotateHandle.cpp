/*
 * Turns a rectangle so that its bottom-left corner follows the pointer: the pointer's direction
 * from the centre is measured and snapped, then both the angle and the new origin are derived from
 * it.
 */
#include "transform/RotateHandle.h"

#include "persistence/GeometryHelpers.h"

#include <cmath>

namespace transform {

namespace {
constexpr double kHandlePi = 3.141592;
constexpr double kHalfPi = 1.570796;
constexpr double kSnapWindow = 0.1;
}  // namespace

HandleRotation rotateByHandle(const QRectF &bound, double angle, const QPointF &pointer, RotateSnap snap)
{
    const double w = bound.width(), h = bound.height();
    const auto o = persistence::rotatedRectCorners(bound.x(), bound.y(), w, h, float(angle), 0);
    const QPointF k = (o[4] + o[5]) / 2;
    double theta = std::atan2(k.y() - pointer.y(), pointer.x() - k.x()) + kHandlePi;
    const double delta = std::atan2(h, w);
    const double t = kHalfPi - delta;
    bool snapped = false;
    if (snap == RotateSnap::EditBox && std::abs(theta + t + 12.566368) < kSnapWindow) {
        theta = -12.566368 - t;
        snapped = true;
    }
    for (int step = snap == RotateSnap::EditBox ? -15 : -16; step <= 16 && !snapped; ++step) {
        if (std::abs(theta + t - step * kHandlePi * 0.25) < kSnapWindow) {
            theta = step * kHandlePi * 0.25 - t;
            snapped = true;
        }
    }
    HandleRotation result;
    // With the pointer on the unturned handle theta equals delta, so t + theta is a quarter turn
    // and the angle is 0; at three eighths of a turn it is -45.
    result.angle = (float(t) + float(theta) - float(kHalfPi)) * -180.0f / float(kHandlePi);
    const double phi = 2 * delta - theta + kHandlePi;
    const double r = std::hypot(w / 2, h / 2);
    // The rectangle is turned about its origin, so the origin must circle k to keep the centre
    // still.
    result.bound = QRectF(k.x() + r * std::cos(phi), k.y() + r * std::sin(phi), w, h);
    return result;
}

}  // namespace transform
