#pragma once

#include "ink/LinePoint.h"

#include <QByteArray>
#include <QList>
#include <QPainterPath>

#include <optional>

namespace ink {

// The marker that starts an arc record in an outline list: −9999, centre x, centre y, radius, start
// angle, end angle (radians, through increasing angles). Readers take any value below kArcMarkerBound in
// an item's x position as the marker.
inline constexpr float kArcMarker = -9999.0f;
inline constexpr float kArcMarkerBound = -9998.0f;

// The stored outline of a finished stroke (the content of `drawpaths`), every value rounded to single
// precision: nothing for no sample, four values (a dot) for one, otherwise a closed outline of at
// least 18 values with round caps, a bisector point or a crossing at each bend and round joins only at
// near-reversals. `points` is read only; their side points are worked on in a copy.
QList<float> outlineListFromPoints(const QList<LinePoint> &points);
// The same outline as stored bytes (the content of `drawpaths`: each value a little-endian float), written
// straight from the working storage without an intermediate list.
QByteArray outlineDataFromPoints(const QList<LinePoint> &points);

// The closed, non-zero-filled path of an outline list: nothing for 0 or 1 values, a segment for 6, a
// circle for 4. Damaged lists (an arc record cut short, a point without y) draw what precedes the damage.
std::optional<QPainterPath> bezierPathFromOutlineList(const float *values, qsizetype count);
std::optional<QPainterPath> bezierPathFromOutlineList(const QList<float> &values);
// The same into `path`, whose storage is reused: false, and `path` empty, where the above gives nothing.
bool buildBezierPathFromOutlineList(QPainterPath &path, const float *values, qsizetype count);

}  // namespace ink
