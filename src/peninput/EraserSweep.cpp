/*
 * Decides what one eraser move touches and which records the options let it take. The sweep
 * rectangle is the cheap first test and the polyline test the exact one. Both use
 * kEraserTolerance: a rectangle grown by less than the exact test's reach would drop records
 * before their outlines are looked at.
 */
#include "peninput/EraserSweep.h"

#include "ink/MyLine.h"

#include <cmath>

namespace peninput {

using annotations::AnnotationKind;
using values::BrushName;

QRectF eraserSweepRect(const QPointF &p, const QPointF &c)
{
    return QRectF(std::min(p.x(), c.x()) - kEraserTolerance, std::min(p.y(), c.y()) - kEraserTolerance,
                  std::abs(c.x() - p.x()) + 2 * kEraserTolerance, std::abs(c.y() - p.y()) + 2 * kEraserTolerance);
}

bool eraserSweepHits(const QList<QPointF> &q, const QPointF &p, const QPointF &c)
{
    if (q.size() < 2)
        return false;
    const ink::MyLine sweep = ink::MyLine::withPoints(p, c);
    const bool sweepHasLength = p != c;
    for (qsizetype i = 0; i + 1 < q.size(); ++i) {
        const QPointF a = q[i], b = q[i + 1];
        const QPointF ab = b - a;
        const double length2 = ab.x() * ab.x() + ab.y() * ab.y();
        QPointF nearest = a;
        if (length2 > 0) {
            // The foot of the perpendicular from `c`, as a fraction of the way from `a` to `b`;
            // below 0 the nearest point stays `a`. For a (0,0), b (10,0) and c (4,3), t is 0.4,
            // the nearest point (4,0) and the distance 3, a hit.
            const double t = ((c.x() - a.x()) * ab.x() + (c.y() - a.y()) * ab.y()) / length2;
            if (t > 1)
                nearest = b;
            else if (t >= 0)
                nearest = a + t * ab;
        }
        if (std::hypot(c.x() - nearest.x(), c.y() - nearest.y()) < kEraserTolerance)
            return true;
        // A fast move can jump over a segment and end farther away than the tolerance, so a
        // crossing counts as well. Points without length are left to the distance test.
        if (sweepHasLength && length2 > 0 && ink::MyLine::withPoints(a, b).segmentIntersection(sweep))
            return true;
    }
    return false;
}

bool eraserMayMark(AnnotationKind kind, std::optional<BrushName> brush, const std::optional<EraserOptions> &options)
{
    // Defaults without options: pens and markers may be marked, nothing else.
    const auto on = [&](EraserOptionsEnum name, bool fallback) {
        return options ? options->isOn(name, fallback) : fallback;
    };
    switch (kind) {
    case AnnotationKind::Ink:
        return on(EraserOptionsEnum::erasePens, true);
    case AnnotationKind::BeautyInk:
        // A stroke whose brush is unknown follows the marker option.
        if (!brush || *brush == BrushName::HighlighterMarker)
            return on(EraserOptionsEnum::eraseMarkers, true);
        switch (*brush) {
        case BrushName::Pen:
        case BrushName::Pencil:
        case BrushName::FountainPen:
            return on(EraserOptionsEnum::erasePens, true);
        default:
            // Brushes not named above are taken whatever the options say.
            return true;
        }
    case AnnotationKind::Highlight:
        return on(EraserOptionsEnum::eraseTextHighlights, false);
    case AnnotationKind::Link:
        return on(EraserOptionsEnum::eraseHyperlinks, false);
    case AnnotationKind::Stamp:
        return on(EraserOptionsEnum::erasePhotos, false);
    case AnnotationKind::FreeText:
        return on(EraserOptionsEnum::eraseTextBoxes, false);
    default:
        if (annotations::isShapeKind(kind))
            return on(EraserOptionsEnum::eraseShapes, false);
        return false;
    }
}

bool eraserAutoDeselects(const std::optional<EraserOptions> &options)
{
    return !options || options->isOn(EraserOptionsEnum::autoDeselect, true);
}

}  // namespace peninput
