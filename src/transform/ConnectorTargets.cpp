/*
 * Picks the record a connector end may attach to and works out where on that record the end sits.
 * connectorTargetAt chooses among the index's candidates, while snapOnTarget places a touch on one
 * given record. Both compare squared distances to the points of hitOutline, which spares a square
 * root per point, so a limit set against them has to be squared too. Nothing is kept between
 * calls.
 */
#include "transform/ConnectorTargets.h"

#include "annotations/Connectors.h"
#include "overlay/SelectionGeometry.h"
#include "persistence/GeometryHelpers.h"

#include <cmath>

namespace transform {

namespace {

double squaredDistance(const QPointF &a, const QPointF &b)
{
    const QPointF d = a - b;
    return d.x() * d.x() + d.y() * d.y();
}

bool takesConnectors(const overlay::IndexedRecord &r)
{
    using annotations::AnnotationKind;
    if (r.isGroup)
        return false;
    if (r.kind == AnnotationKind::Highlight || r.kind == AnnotationKind::Underline || r.kind == AnnotationKind::Link)
        return false;
    // Plain lines stay valid targets; only a line that has connector ends itself is refused.
    return !(r.kind == AnnotationKind::Line && r.hasConnectorEnds);
}

}  // namespace

const overlay::IndexedRecord *connectorTargetAt(const overlay::RecordIndex &index, const QString &excluded,
                                                const QPointF &point, double tolerance)
{
    const overlay::IndexedRecord *best = nullptr;
    double bestDistance = tolerance;
    for (const overlay::IndexedRecord *r : index.lassoCandidates()) {
        if (r->recordName == excluded || !takesConnectors(*r))
            continue;
        const QRectF &b = r->bounds;
        // The tolerance is a plain length here and grows the box by 60 units by default, whereas
        // the test below reads it as a squared distance: 7 units away gives 49 and passes, 8 gives
        // 64 and fails.
        const auto o = persistence::rotatedRectCorners(b.x(), b.y(), b.width(), b.height(), float(r->rotation),
                                                       float(tolerance));
        if (!overlay::quadContainsPoint({o[0], o[1], o[2], o[3]}, point))
            continue;
        double d = 999999;
        for (const QPointF &p : r->hitOutline())
            d = std::min(d, squaredDistance(p, point));
        if (d < bestDistance) {
            bestDistance = d;
            best = r;
        }
    }
    return best;
}

ConnectorSnap snapOnTarget(const overlay::IndexedRecord &target, const QPointF &touch,
                           const std::optional<std::pair<QPointF, QPointF>> &targetLineEnds)
{
    // With an empty outline the touch itself stays the snap point.
    QPointF nearest = touch;
    double best = 999999;
    for (const QPointF &p : target.hitOutline()) {
        const double d = squaredDistance(p, touch);
        if (d < best) {
            best = d;
            nearest = p;
        }
    }
    const QRectF &b = target.bounds;
    const auto corners = persistence::rotatedRectCorners(b.x(), b.y(), b.width(), b.height(), float(target.rotation), 0);
    ConnectorSnap snap{nearest, annotations::quadFractionOfPoint(corners, nearest)};
    if (target.kind == annotations::AnnotationKind::Line && targetLineEnds) {
        const QPointF p0 = targetLineEnds->first, p1 = targetLineEnds->second;
        const double length = std::sqrt(squaredDistance(p1, p0));
        // The fraction comes from distances, not from a projection: with ends (0, 0) and (100, 0),
        // a touch at (30, 4) is 30.27 from the first end, so t is 0.303 and the point about (30.3,
        // 0). Coinciding ends give 0, which is the first end.
        const double t = length > 0 ? std::sqrt(squaredDistance(touch, p0)) / length : 0;
        snap.attachment.setX(t);
        snap.point = p0 + t * (p1 - p0);
    }
    return snap;
}

int nextIndicatorPhase(int phase)
{
    return (phase + 5) % 50;
}

double indicatorOpacity(int phase)
{
    return 1 - phase / 49.0;
}

}  // namespace transform
