/*
 * Computes where an object of the selection ends up under a gesture, from its snapshot and the
 * gesture's total change. The functions keep no state, so the same input gives the same result.
 * For objects and line ends, pinchedAngle settles the angle first, and the position then turns by
 * that result less the snapshot's angle, so a snapped angle also moves the position. placePoint
 * turns by the raw gesture angle.
 */
#include "transform/SnapshotTransform.h"

#include <algorithm>
#include <cmath>

namespace transform {

namespace {
constexpr double kGesturePi = 3.141592;
constexpr double kTextInset = 10;               // the text box padding
constexpr double kSmallestTextBoxWidth = 30;    // 2 × padding + 10
constexpr double kAngleSnapWindow = 4;

QPointF turnAndScale(const QPointF &d, double radians, double zoom)
{
    return zoom * QPointF(d.x() * std::cos(radians) - d.y() * std::sin(radians),
                          d.x() * std::sin(radians) + d.y() * std::cos(radians));
}
}  // namespace

QPointF placePoint(const QPointF &p, const GestureTransform &g)
{
    // Less the centre, q is p − orgCenter. With p (10, 0), orgCenter (0, 0), center (5, 5), 90
    // degrees and zoom 2, the point lands at about (5, 25).
    const QPointF q = p + g.center - g.orgCenter;
    return g.center + turnAndScale(q - g.center, g.angle * kGesturePi / 180, g.zoom);
}

double pinchedAngle(double snapshotAngle, double gestureAngle, bool snap)
{
    double a = gestureAngle + snapshotAngle;
    while (a >= 360)
        a -= 360;
    while (a < 0)
        a += 360;
    if (snap)
        for (int step = -360; step <= 360; step += 45)
            if (std::abs(a - step) < kAngleSnapWindow)
                a = step;
    return a;
}

PinchResult pinchObject(const PANPINCHSTRUCT &s, const GestureTransform &g, const PinchContext &context)
{
    PinchResult result;
    result.angle = pinchedAngle(s.angle, g.angle, context.snapAngle);
    // The wrap can leave a full turn in this difference, which places the object the same: 350
    // plus 20 gives 10, and −340 degrees turns like 20.
    const double turn = (result.angle - s.angle) * kGesturePi / 180;
    double z = g.zoom;
    if (s.bound.width() * z < 1 && s.bound.width() > 0)
        z = 1 / s.bound.width();
    // Starts from the zoom already raised for the width, so it can only enlarge it further: 20 × 4
    // at zoom 0.1 gets 0.25 and ends 5 × 1.
    if (s.bound.height() * z < 1 && s.bound.height() > 0)
        z = 1 / s.bound.height();
    result.scales = !annotations::isShapeKind(context.kind);
    if (result.scales) {
        result.scalex = std::clamp(float(s.scalex * z), 0.1f, 8.0f);
        result.scaley = std::clamp(float(s.scaley * z), 0.1f, 8.0f);
    }
    const QPointF n = s.bound.topLeft() + g.center - g.orgCenter;
    double w = s.bound.width() * z;
    double h = s.bound.height() * z;
    if (context.kind == annotations::AnnotationKind::FreeText && s.bound.width() > 0) {
        const double overlayWidth = context.overlaySize.width();
        if (overlayWidth > 0 && overlayWidth < w) {
            w = overlayWidth;
            h = s.bound.height() * overlayWidth / s.bound.width();
        }
        // Comes after the overlay limit, so 30 wins in a narrower overlay. A 100 × 40 box at zoom
        // 0.2 becomes 30 × 12 with font factor 10 / 80 = 0.125.
        if (w < kSmallestTextBoxWidth) {
            // Never narrower than the insets need; the height keeps the width's factor.
            h = s.bound.height() * kSmallestTextBoxWidth / s.bound.width();
            w = kSmallestTextBoxWidth;
        }
        const double startInner = s.bound.width() - 2 * kTextInset;
        result.fontFactor = startInner > 0 ? (w - 2 * kTextInset) / startInner : 1;
    }
    const QPointF placed = g.center + turnAndScale(n - g.center, turn, z);
    // NaN needs its own test because std::max would pass it through.
    double x = std::isnan(placed.x()) ? 0 : std::max(placed.x(), 0.0);
    double y = std::isnan(placed.y()) ? 0 : std::max(placed.y(), 0.0);
    if (context.overlaySize.width() > 0)
        x = std::min(x, context.overlaySize.width() - w);
    if (context.overlaySize.height() > 0)
        y = std::min(y, context.overlaySize.height() - h);
    result.bound = QRectF(x, y, w, h);
    return result;
}

std::pair<QPointF, QPointF> pinchLineEnds(const PANPINCHSTRUCT &s, const GestureTransform &g, bool snapAngle,
                                          bool firstAttached, bool secondAttached,
                                          const std::pair<QPointF, QPointF> &current)
{
    const double turn = (pinchedAngle(s.angle, g.angle, snapAngle) - s.angle) * kGesturePi / 180;
    auto place = [&](const QPointF &end) {
        // The centre cancels out, leaving the end's offset from orgCenter.
        const QPointF d = end + g.center - g.orgCenter - g.center;
        return g.center + turnAndScale(d, turn, g.zoom);
    };
    return {firstAttached ? current.first : place(s.cpt1), secondAttached ? current.second : place(s.cpt2)};
}

}  // namespace transform
