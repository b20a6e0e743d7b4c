#pragma once

#include "annotations/AnnotationKinds.h"
#include "peninput/EraserOptions.h"
#include "values/BrushName.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace peninput {

inline constexpr double kEraserTolerance = 7.5;
inline constexpr double kErasePreviewOpacity = 0.3;

// The area one eraser move may touch: the box of the previous and current points grown by the tolerance.
QRectF eraserSweepRect(const QPointF &previous, const QPointF &current);

// Whether the sweep from `previous` to `current` hits the polyline: the current point within the
// tolerance of one of its segments, or the sweep crossing one. Fewer than two points never hit.
bool eraserSweepHits(const QList<QPointF> &polyline, const QPointF &previous, const QPointF &current);

// Whether the eraser may mark an object of this kind (and, for strokes, brush) under the options; no
// options means the editor has no options controller.
bool eraserMayMark(annotations::AnnotationKind kind, std::optional<values::BrushName> brush,
                   const std::optional<EraserOptions> &options);

// Whether the tool leaves the eraser after an erase: unless the auto-deselect option exists and is off.
bool eraserAutoDeselects(const std::optional<EraserOptions> &options);

}  // namespace peninput
