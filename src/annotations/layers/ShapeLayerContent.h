#pragma once

#include <QByteArray>
#include <QPainterPath>
#include <QString>

#include <optional>

namespace persistence {
class Annotation;
}

namespace annotations {

class ShapeLayerItem;

// Filling a shape layer from its record. Each function reads the record (on its context's queue) and
// writes the layer; with `keepInkPath` an ink layer keeps its path and only takes the colours and line
// style again (shape paths are rebuilt either way).

// A PDF ink record: the first of its outline paths (none while contents is missing: nothing changes),
// stroked in `color` (black) with `linewidth` (1), round caps and joins, not filled.
void applyInkContent(const persistence::Annotation &annotation, ShapeLayerItem &layer, bool keepInkPath);

// The closed outline stored in a stroke's `drawpaths`; nothing when it holds no path.
std::optional<QPainterPath> beautyInkOutline(const QByteArray &drawpaths);
// A drawn stroke: its outline (unless kept) filled in the colour string (clear when missing), non-zero,
// round caps and joins, never stroked.
void applyBeautyInkContent(ShapeLayerItem &layer, const std::optional<QPainterPath> &outline,
                           const std::optional<QString> &color, bool keepInkPath);

// A shape record whose model decodes: its path moved to the layer's origin, stroked in `color` (black)
// with `linewidth` (1) and filled with `overlaycolor` (clear); a Line is filled in its stroke colour
// with line width 0. Returns false, changing nothing, when the model does not decode.
bool applyShapeContent(const persistence::Annotation &annotation, ShapeLayerItem &layer);

}  // namespace annotations
