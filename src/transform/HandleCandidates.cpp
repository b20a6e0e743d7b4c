/*
 * Chooses the grab place closest to a point and supplies two small geometry helpers for building
 * and testing such places.
 */
#include "transform/HandleCandidates.h"

#include <cmath>

namespace transform {

HandleCandidate nearestCandidate(const QList<HandleCandidate> &candidates, const QPointF &point)
{
    HandleCandidate best;
    double bestDistance = kNoCandidateDistance;
    for (const HandleCandidate &candidate : candidates) {
        const double d = std::hypot(candidate.position.x() - point.x(), candidate.position.y() - point.y());
        // The strict comparison keeps the earlier of two equally near candidates and never takes
        // one whose distance is NaN.
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    return best;
}

QPointF frameCentre(const persistence::RectFramePoints &outline)
{
    return (outline[4] + outline[5]) / 2;
}

QRectF grown(const QRectF &rect, double margin)
{
    return rect.adjusted(-margin, -margin, margin, margin);
}

}  // namespace transform
