#pragma once

#include "persistence/entities/AnnotationEntities.h"
#include "platform/text/AttributedString.h"

#include <QRectF>

namespace annotations {

// Each bound read on its own, 0 when missing.
QRectF groupBoundRect(const persistence::AnnotationGroup &group);
// Writes the bounds as 32-bit floats and empties the outline cache; saves nothing.
void setGroupBounds(persistence::AnnotationGroup &group, const QRectF &rect);
// The union of the members' rotated boxes (shapes grown by 0.85 × line width), at least 35 × 35 and
// centred on the members. Flash cards, covers and groups without members keep their bounds.
void fitBoundsToAnnotations(persistence::AnnotationGroup &group);
// The outline of the group's rectangle, `step` apart; stored in the cache.
QList<QPointF> groupBoundPoints(persistence::AnnotationGroup &group, int step);

text::AttributedString frontText(const persistence::AnnotationGroup &group);
text::AttributedString backText(const persistence::AnnotationGroup &group);

}  // namespace annotations
