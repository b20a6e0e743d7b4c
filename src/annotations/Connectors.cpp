/*
 * Keeps connector lines joined to the records they point at. An attached end is stored as the
 * target's record name plus a place, a pair of fractions relative to the target, so the end can be
 * found again after the target moves, resizes or turns. Dragging an end goes through
 * updateConnectorEnds, which writes that pair; moving a target goes through
 * updateLinkedConnectors, which reads it back by way of followAttachedTargets. Both finish in
 * placeConnectorEnds. updateLinkedConnectors and detachConnectors work from connectors_linked as
 * it stands, the list that fetchLinkedConnectors fills.
 */
#include "annotations/Connectors.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/ConnectorSnapping.h"
#include "annotations/InkRecords.h"

#include "ink/MyLine.h"
#include "values/PointListStrings.h"
#include "persistence/fetch/FetchHelpers.h"

#include <cmath>

namespace annotations {

namespace {

// The sign tells on which side of a line a point lies; quadFractionOfPoint uses it to give its
// distances a direction.
double cross(const QPointF &a, const QPointF &b)
{
    return a.x() * b.y() - a.y() * b.x();
}

double length(const QPointF &v)
{
    return std::hypot(v.x(), v.y());
}

// The place of an attached end on its target, or nothing when the target or the place is missing.
std::optional<QPointF> attachedEnd(const persistence::Annotation &target, const std::optional<QString> &place)
{
    if (!place || place->isEmpty())
        return std::nullopt;
    // Text that yields no point counts as (0, 0), which is the first corner, or the start of a
    // target line.
    const QPointF uv = values::pointsFromListString(*place).value(0);
    if (annotationKind(target) == AnnotationKind::Line) {
        const auto line = customShape(target);
        if (!line || line->points.size() < 2)
            return std::nullopt;
        // On a line only the first fraction counts: 0.4 on a line from (0, 0) to (100, 0) gives
        // (40, 0).
        return line->points[0] + uv.x() * (line->points[1] - line->points[0]);
    }
    const QRectF r = boundRect(target);
    const auto corners = persistence::rotatedRectCorners(r.x(), r.y(), r.width(), r.height(),
                                                         target.rotateAngle().value_or(0.0f), 0);
    return quadPointAtFraction(corners, false, 0, uv.x(), uv.y());
}

// Puts the connector's ends at p1 and p2: the frame is their bounding box with each side at least 1, no
// rotation, no scale, and the archive and outline cache follow.
void placeConnectorEnds(persistence::Annotation &c, MyCustomShape &shape, const QPointF &p1,
                        const QPointF &p2)
{
    // The minimum of 1 keeps a level or upright line from getting a frame without area: ends (10,
    // 20) and (110, 20) give a frame at (10, 20) of 100 by 1.
    const QRectF r(std::min(p1.x(), p2.x()), std::min(p1.y(), p2.y()),
                   std::max(1.0, std::abs(p1.x() - p2.x())), std::max(1.0, std::abs(p1.y() - p2.y())));
    c.setScalex(1.0f);
    c.setScaley(1.0f);
    shape.frame = r;
    writeBounds(c, r);
    c.setRotateAngle(0.0f);
    shape.points[0] = p1;
    shape.points[1] = p2;
    // Must come last, because it archives the shape with the frame and points set above. The
    // caller has already checked that there are two points to overwrite.
    setCustomShape(c, shape);
}

void setEnd(persistence::Annotation &c, int endIndex, const std::optional<QString> &recordName,
            const std::optional<QString> &place)
{
    // Name and place are written together so that neither is left over from an earlier target. Any
    // index other than 0 means the second end, so callers check the range.
    if (endIndex == 0) {
        c.setConnector1recordname(recordName);
        c.setConnector1pt(place);
    } else {
        c.setConnector2recordname(recordName);
        c.setConnector2pt(place);
    }
}

// The point of `points` nearest to p; the first on equal distances. Squared distances of 999999 and
// more do not count.
std::optional<QPointF> nearestPoint(const QList<QPointF> &points, const QPointF &p)
{
    std::optional<QPointF> nearest;
    double best = 999999;
    for (const QPointF &candidate : points) {
        const QPointF d = candidate - p;
        const double squared = d.x() * d.x() + d.y() * d.y();
        // The strict comparison keeps the first of equally near points. The starting value limits
        // the search to just under 1000 units.
        if (squared < best) {
            best = squared;
            nearest = candidate;
        }
    }
    return nearest;
}

}  // namespace

QPointF quadPointAtFraction(const persistence::RectFramePoints &c, bool flip, int rotation, double u, double v)
{
    // s runs from corner 0 towards corner 1 and t from that side towards the opposite one. With
    // rotation 90, fractions (0.25, 0.2) become s = 0.2 and t = 0.75. Rotations without a case of
    // their own are treated as 0.
    double s = u, t = v;
    switch (rotation) {
    case 90:
        s = v;
        t = 1 - u;
        break;
    case 180:
        s = 1 - u;
        t = 1 - v;
        break;
    case 270:
        s = 1 - v;
        t = u;
        break;
    default:
        if (flip)
            t = 1 - v;
        break;
    }
    const QPointF a = c[0] + s * (c[1] - c[0]);
    const QPointF b = c[3] + s * (c[2] - c[3]);
    // Interpolates between the points at s on the two opposite sides. Fractions below 0 or above 1
    // are not clamped and give points outside the rectangle.
    return a + t * (b - a);
}

QPointF quadFractionOfPoint(const persistence::RectFramePoints &c, const QPointF &p)
{
    double width = length(c[1] - c[0]);
    double height = length(c[3] - c[0]);
    // A side of no length is measured as 1 so that the divisions below stay defined.
    if (width == 0)
        width = 1;
    if (height == 0)
        height = 1;
    const double dl = ink::MyLine::withPoints(c[0], c[3]).projectPoint(p.x(), p.y()).distance;
    const double dt = ink::MyLine::withPoints(c[0], c[1]).projectPoint(p.x(), p.y()).distance;
    // Distance from the side between corners 0 and 3, negative beyond it. For corners (0, 0),
    // (100, 0), (100, 50), (0, 50) the point (25, 10) gives u = 0.25 and v = 0.2, while (-25, 10)
    // gives u = -0.25.
    const double u = cross(c[0] - p, c[3] - p) < 0 ? dl / width : -dl / width;
    const double v = cross(c[0] - p, c[1] - p) > 0 ? dt / height : -dt / height;
    return QPointF(u, v);
}

void fetchLinkedConnectors(persistence::Annotation &a, store::ManagedObjectContext &context)
{
    const QString name = a.recordName().value_or(QString());
    const auto connectors = persistence::fetchObjects<persistence::Annotation>(
        persistence::predicateFor(QStringLiteral("connector1recordname = %@ OR connector2recordname = %@"),
                                  {name, name}),
        context);
    // Emptied first so that repeated calls do not pile up entries. Only object IDs are kept, and
    // users of the list resolve them in their own context.
    a.connectors_linked.clear();
    for (const auto &connector : connectors)
        a.connectors_linked.append(connector->objectID());
}

QList<std::shared_ptr<persistence::Annotation>> updateLinkedConnectors(persistence::Annotation &moved,
                                                                       store::ManagedObjectContext &context)
{
    QList<std::shared_ptr<persistence::Annotation>> connectors;
    const QString name = moved.recordName().value_or(QString());
    // The context's own object for the moved record is what the connectors measure against, so the
    // new geometry has to be in that object already.
    const auto self = std::dynamic_pointer_cast<persistence::Annotation>(context.objectWithID(moved.objectID()));
    for (const auto &id : moved.connectors_linked) {
        auto connector = std::dynamic_pointer_cast<persistence::Annotation>(context.objectWithID(id));
        if (!connector)
            continue;
        // The temporary links are set before followAttachedTargets, which skips an end whose link
        // is empty.
        if (connector->connector1recordname() == name)
            connector->connector1_temp = self;
        if (connector->connector2recordname() == name)
            connector->connector2_temp = self;
        followAttachedTargets(*connector, name);
        connectors.append(connector);
    }
    return connectors;
}

void followAttachedTargets(persistence::Annotation &c, const QString &recordName)
{
    auto shape = customShape(c);
    if (!shape || shape->points.size() < 2)
        return;
    // Both ends start from where they are now, so an end that is free, hangs on another record or
    // cannot be resolved stays put.
    QPointF ends[2] = {shape->points[0], shape->points[1]};
    const std::optional<QString> names[2] = {c.connector1recordname(), c.connector2recordname()};
    const std::optional<QString> places[2] = {c.connector1pt(), c.connector2pt()};
    const std::shared_ptr<persistence::Annotation> targets[2] = {c.connector1_temp.lock(), c.connector2_temp.lock()};
    for (int k = 0; k < 2; ++k) {
        if (names[k] != recordName || !targets[k])
            continue;
        if (const auto end = attachedEnd(*targets[k], places[k]))
            ends[k] = *end;
    }
    // Runs even when neither end moved, so scale and rotation are reset and the frame rebuilt in
    // that case too.
    placeConnectorEnds(c, *shape, ends[0], ends[1]);
}

void updateConnectorEnds(persistence::Annotation &c, int e, ConnectorSnapping &selection)
{
    if (annotationKind(c) != AnnotationKind::Line || (e != 0 && e != 1))
        return;
    auto shape = customShape(c);
    if (!shape || shape->points.size() < 2)
        return;
    const QPointF P = shape->points[e];
    const QPointF O = shape->points[(e + 1) % 2];
    const auto target = selection.attachedConnectors(&c, P, kConnectorSnapTolerance);
    // A target without a record name is treated as no target, since the link is stored by name.
    const auto H = target && target->recordName() ? nearestPoint(boundPoints(*target, 5), P) : std::nullopt;
    if (!H) {
        // Returning before placeConnectorEnds leaves the line's geometry as dragged; only the link
        // is cleared.
        setEnd(c, e, std::nullopt, std::nullopt);
        selection.showConnectorFitIndicator(P, true);
        return;
    }
    const QRectF t = boundRect(*target);
    const auto corners = persistence::rotatedRectCorners(t.x(), t.y(), t.width(), t.height(),
                                                         target->rotateAngle().value_or(0.0f), 0);
    QString place = values::pointListString({quadFractionOfPoint(corners, *H)});
    QPointF R = *H;
    if (annotationKind(*target) == AnnotationKind::Line) {
        if (const auto line = customShape(*target); line && line->points.size() >= 2) {
            const QPointF A = line->points[0], B = line->points[1];
            const double span = length(B - A);
            // A target line stores one fraction along its length, matching what attachedEnd reads.
            // R is computed again from that fraction so that the end sits where a later
            // recomputation would put it. A line of no length uses 0, its start.
            const double along = span > 0 ? length(*H - A) / span : 0;
            place = values::pointListString({QPointF(along, 0)});
            R = A + along * (B - A);
        }
    }
    setEnd(c, e, target->recordName(), place);
    selection.showConnectorFitIndicator(R, false);
    // The ends are passed in stored order whichever was dragged, so end 0 stays points[0] and its
    // link fields still fit.
    placeConnectorEnds(c, *shape, e == 0 ? R : O, e == 0 ? O : R);
}

void detachConnectors(persistence::Annotation &a, store::ManagedObjectContext &context)
{
    // Any deleted object may have connectors hanging on it, not only a connector itself.
    const QString name = a.recordName().value_or(QString());
    // Walks backwards because removeAt shifts the later entries: removing index 2 moves only
    // entries already visited. Just the link fields are cleared, so the connector's line stays
    // where it is. An ID that does not resolve to an annotation remains in the list.
    for (qsizetype i = a.connectors_linked.size() - 1; i >= 0; --i) {
        auto c = std::dynamic_pointer_cast<persistence::Annotation>(context.objectWithID(a.connectors_linked[i]));
        if (!c)
            continue;
        if (c->connector1recordname().value_or(QString()) == name) {
            c->setConnector1recordname(std::nullopt);
            c->setConnector1pt(std::nullopt);
            a.connectors_linked.removeAt(i);
        } else if (c->connector2recordname().value_or(QString()) == name) {
            c->setConnector2recordname(std::nullopt);
            c->setConnector2pt(std::nullopt);
            a.connectors_linked.removeAt(i);
        }
    }
}

}  // namespace annotations
