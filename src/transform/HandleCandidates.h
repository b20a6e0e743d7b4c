#pragma once

#include "persistence/GeometryHelpers.h"

#include <QList>
#include <QPointF>

namespace transform {

// What grabbing a candidate starts.
enum class GrabKind { None, Move, Resize, Rotate };

// One place on a selected object (or the content-edit box) that a drag can grab.
struct HandleCandidate {
    QPointF position;
    int identifier = -1;  // goes to the handle id of the drag: 0 to 7 frame handles, 100000 + i shape handles
    GrabKind kind = GrabKind::None;
};

// The best distance a search starts from: candidates this far or farther are never taken.
inline constexpr double kNoCandidateDistance = 99999;

// The candidate nearest to `point` by straight-line distance; the earlier one on equal distances. A
// candidate of kind None when none lies nearer than kNoCandidateDistance.
HandleCandidate nearestCandidate(const QList<HandleCandidate> &candidates, const QPointF &point);

// The centre of a frame: the midpoint of its left and right edge midpoints.
QPointF frameCentre(const persistence::RectFramePoints &outline);

// The rectangle grown by `margin` on every side.
QRectF grown(const QRectF &rect, double margin);

}  // namespace transform
