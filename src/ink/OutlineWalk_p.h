// Internal to ink: how the readers of an outline list (paths, polygons, element counts) walk its values.
#pragma once

#include "ink/StrokeOutline.h"

#include <QPointF>

#include <cmath>
#include <numbers>

namespace ink::detail {

// The sweep of an arc record, from its start angle through increasing angles to its end angle, in
// [0, 2π); fmod, not repeated steps, so that a damaged angle cannot keep a reader turning. NaN when an
// angle is not finite, which every reader takes as no sweep.
inline double arcSweep(float startAngle, float endAngle)
{
    constexpr double kTwoPi = 2 * std::numbers::pi;
    double sweep = std::fmod(double(endAngle) - double(startAngle), kTwoPi);
    if (sweep < 0)
        sweep += kTwoPi;
    return sweep;
}

// Walks an outline list of `count` values (at least two) as every reader takes it: the first point, then
// items in order, each either a point (two values) or an arc record (the marker, centre x and y, radius,
// start angle, end angle). Points between arcs form runs that are joined by the smooth curve through
// them; a run starts at the list's first point or where the arc before it ends. A record or point cut
// short ends the walk, so that a damaged list gives what precedes the damage. Calls
// `visitor.first(point)`, then `visitor.point(point)` and `visitor.arc(centre, radius, start, sweep)` in
// list order; returns the index of the value where the walk stopped.
template <typename Visitor> qsizetype walkOutline(const float *e, qsizetype count, Visitor &visitor)
{
    visitor.first(QPointF(e[0], e[1]));
    qsizetype i = 2;
    while (i < count) {
        if (e[i] < kArcMarkerBound) {
            if (i + 5 >= count)
                break;
            visitor.arc(QPointF(e[i + 1], e[i + 2]), double(e[i + 3]), double(e[i + 4]),
                        arcSweep(e[i + 4], e[i + 5]));
            i += 6;
        } else {
            if (i + 1 >= count)
                break;
            visitor.point(QPointF(e[i], e[i + 1]));
            i += 2;
        }
    }
    return i;
}

}  // namespace ink::detail
