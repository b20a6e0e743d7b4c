#pragma once

#include <QPointF>
#include <QTransform>

#include <optional>
#include <vector>

namespace ink {

// How far the polygon of an outline may stray from its curve on a pixel device, in device pixels: a
// little less than the quarter pixel within which the painter flattens the curves of a path it fills,
// so that an outline filled as a polygon keeps the edges of the filled path.
inline constexpr double kOutlineFlatness = 0.2;

// The most points an outline polygon holds: the pixel painter fills larger polygons by turning them
// into paths, which gains nothing.
inline constexpr qsizetype kMaxOutlinePolygonPoints = 65535;

// The tolerance, in the outline's own units, that keeps a polygon drawn through `toDevice` within
// kOutlineFlatness device pixels of its curve: nothing for a perspective transform, for one that is
// not finite and for one that shrinks everything to a point.
std::optional<double> outlineTolerance(const QTransform &toDevice);

// The closed outline of an outline list (the curve bezierPathFromOutlineList gives) as one polygon, to be
// filled with the winding rule as that path is: its points lie on the curve and its edges stray from
// the curve by at most `tolerance`, from round arcs by at most a quarter of it (arcs are taken as
// circles, which the path's curves follow to 3e-4 of their radius). Damaged lists give what precedes the
// damage, as the path does. Filling a polygon costs the pixel painter less than filling the path, which it
// would flatten itself. False, and `polygon` empty, where the polygon does not stand in for the path, which
// is to be drawn instead: for fewer than two values, the dot (four values) and the segment (six values), for
// values that are not finite (which the path leaves out), for a tolerance that is not positive, and beyond
// kMaxOutlinePolygonPoints points. Fewer than three points fill nothing. `polygon`'s storage is reused.
bool buildOutlinePolygon(std::vector<QPointF> &polygon, const float *values, qsizetype count,
                         double tolerance);

}  // namespace ink
