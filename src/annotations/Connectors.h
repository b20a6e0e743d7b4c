#pragma once

#include "persistence/GeometryHelpers.h"
#include "persistence/entities/AnnotationEntities.h"
#include "platform/store/ManagedObjectContext.h"

#include <QPointF>

namespace annotations {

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
// Frees the connector ends attached to `annotation` (called before it is deleted), whatever its kind.
void detachConnectors(persistence::Annotation &annotation, store::ManagedObjectContext &context);

}  // namespace annotations
