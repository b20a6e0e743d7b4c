#pragma once

#include "ink/BrushBase.h"
#include "persistence/entities/AnnotationEntities.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>

namespace annotations {

// Rewrites a stroke's ink with the brush: every sample takes the brush's size and opacity rule, the
// outline is rebuilt, and colour, brush name and line width follow the brush. Positions, force, tilt,
// time stamps, bounds and order stay. Saves nothing.
void applyBrush(persistence::Annotation &annotation, const ink::BrushBase &brush);

// The outline of the record in page space, `step` apart, rotation and scale applied; cached in
// tempBoundPoints until a change empties it.
QList<QPointF> boundPoints(persistence::Annotation &annotation, int step);

struct RenderedImage {
    QRectF rect;  // in page space
    QImage image;  // scale 4
};
// The record drawn, rotation included, into a picture at four times its size.
RenderedImage renderedImage(const persistence::Annotation &annotation);

}  // namespace annotations
