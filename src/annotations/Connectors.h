#pragma once

#include "persistence/GeometryHelpers.h"
#include "persistence/entities/AnnotationEntities.h"
#include "platform/store/ManagedObjectContext.h"

#include <QPointF>

namespace annotations {

class ConnectorSnapping;

// How far from a dragged connector end a record may lie and still take it.
inline constexpr double kConnectorSnapTolerance = 60;

// The point at fractions (u, v) of a rotated rectangle's corners; rotations 90, 180 and 270 turn the
// fractions, `flip` (rotation 0 only) counts v from the bottom.
QPointF quadPointAtFraction(const persistence::RectFramePoints &corners, bool flip, int rotation, double u,
                            double v);
// The inverse for rotation 0 without flip: the signed fractions of the point along the sides.
QPointF quadFractionOfPoint(const persistence::RectFramePoints &corners, const QPointF &point);

// Fills connectors_linked with the connectors attached to the record, in fetch order.
void fetchLinkedConnectors(persistence::Annotation &annotation, store::ManagedObjectContext &context);
// Moves every linked connector's attached ends after `moved` changed; returns those connectors.
QList<std::shared_ptr<persistence::Annotation>> updateLinkedConnectors(persistence::Annotation &moved,
                                                                       store::ManagedObjectContext &context);
// Recomputes the ends of `connector` attached to the record named `recordName`.
void followAttachedTargets(persistence::Annotation &connector, const QString &recordName);
// Snaps end `endIndex` (0 or 1) of a connector line after it was dragged. When `selection` offers a
// target, the end moves to the target's outline point (spacing 5) nearest to it and is attached there:
// at fractions of the target's rotated rectangle, or at a fraction along a target line; the fit marker
// shows the new end. Without a target (or when the target has no outline) the end is freed, the marker
// hidden and the line left where it was dragged. Records that are not lines with a shape, and end
// indices other than 0 and 1, are left alone.
void updateConnectorEnds(persistence::Annotation &connector, int endIndex, ConnectorSnapping &selection);
// Frees the connector ends attached to `annotation` (called before it is deleted), whatever its kind.
void detachConnectors(persistence::Annotation &annotation, store::ManagedObjectContext &context);

}  // namespace annotations
