// Internal to ink: the one way both outlines (the live one and stored ink's) put a round piece into a path.
#pragma once

#include <QPainterPath>
#include <QPointF>

namespace ink::detail {

// The quarter-turn pieces an arc of `sweep` (0 to a full turn) is drawn in; none for no sweep.
int quarterTurnPieces(double sweep);

// Adds the arc round `centre` from the angle `start` through `sweep` (radians; angles grow clockwise on
// screen, y down; a sweep beyond a full turn is one turn), as QPainterPath::arcTo adds one: a line to
// the arc's start, then cubic curves of at most a quarter turn each, whose control points lie
// 4/3 · tan(φ/4) · radius along the tangents. Made here because arcTo's general ellipse code costs more
// than the rest of a stroke's path.
void appendArc(QPainterPath &path, const QPointF &centre, double radius, double start, double sweep);

// The sweep from `start` through increasing angles to `end`, in [0, 2π) for finite angles.
double sweepBetween(double start, double end);

}  // namespace ink::detail
