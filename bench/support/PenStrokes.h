#pragma once

// Pen strokes as the pen's saver stores them, for benchmarks that fill a note with handwriting: each a
// wandering line of evenly spaced samples.

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/InkRecords.h"
#include "ink/BrushBase.h"
#include "ink/LinePoint.h"
#include "ink/StoredInk.h"
#include "persistence/entities/AnnotationEntities.h"

#include <QColor>
#include <QList>
#include <QRandomGenerator>
#include <QRectF>

#include <cmath>

namespace benchink {

// The blue two-point pen every stroke is drawn with.
inline ink::BrushBase benchPen()
{
    ink::BrushBase brush;
    brush.defaultBrushSize = 2;
    brush.color = QColor(20, 40, 160);
    brush.name = values::BrushName::Pen;
    return brush;
}

// `points` samples 1.5 pt apart from (x, y), turning a little at random each step; `bounds` grows to
// cover them.
inline QList<ink::LinePoint> wanderingLine(QRandomGenerator &random, double x, double y, int points, QRectF &bounds)
{
    double angle = random.bounded(6.28);
    QList<ink::LinePoint> samples;
    bounds = QRectF(x, y, 0, 0);
    for (int p = 0; p < points; ++p) {
        angle += random.bounded(0.6) - 0.3;
        x += 1.5 * std::cos(angle);
        y += 1.5 * std::sin(angle);
        ink::LinePoint point;
        point.x = point.avx = x;
        point.y = point.avy = y;
        point.size = point.avsize = 2;
        point.force = 1;
        samples.append(point);
        bounds = bounds.united(QRectF(x - 1, y - 1, 2, 2));
    }
    return samples;
}

// Fills `stroke` with `samples` (note points) drawn in `brush`, at `order` in the note. The stored
// samples are relative to the stroke's rectangle, as the pen stores them.
inline void writePenStroke(persistence::Annotation &stroke, const QList<ink::LinePoint> &samples, const QRectF &bounds,
                           const ink::BrushBase &brush, int order)
{
    stroke.setType(annotations::kinds::BeautyInk);
    stroke.setOrder(order);
    annotations::writeBounds(stroke, bounds);
    QList<ink::LinePoint> local = samples;
    for (ink::LinePoint &p : local) {
        p.x = p.avx = p.x - bounds.x();
        p.y = p.avy = p.y - bounds.y();
    }
    stroke.setDrawpoints(ink::drawPointsFromSamples(local));
    annotations::applyBrush(stroke, brush);
}

}  // namespace benchink
