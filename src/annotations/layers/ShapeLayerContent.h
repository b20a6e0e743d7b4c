#pragma once

#include "annotations/VectorContent.h"

namespace persistence {
class Annotation;
}

namespace annotations {

class ShapeLayerItem;

// Filling a shape layer from its record with the content drawInContext draws (VectorContent.h). Each
// function reads the record (on its context's queue) and writes the layer; with `keepInkPath` an ink
// layer keeps its path and only takes the colours and line style again (shape paths are rebuilt either
// way).

// A PDF ink record: the first of its outline paths (none while contents is missing: nothing changes),
// stroked in `color` (black) with `linewidth` (1), round caps and joins, not filled.
void applyInkContent(const persistence::Annotation &annotation, ShapeLayerItem &layer, bool keepInkPath);

// A drawn stroke: its outline (unless kept) filled in the colour string (clear when missing), non-zero,
// round caps and joins, never stroked.
void applyBeautyInkContent(ShapeLayerItem &layer, const std::optional<QPainterPath> &outline,
                           const std::optional<QString> &color, bool keepInkPath);

// The same for a stroke whose outline is read from its stored `drawpaths` bytes only when the layer is
// first drawn (ShapeLayerItem::setDeferredPath); colours and line style are set at once.
void applyDeferredBeautyInkContent(ShapeLayerItem &layer, const QByteArray &drawpaths,
                                   const std::optional<QString> &color);

// A shape record whose model decodes: its path moved to the layer's origin, stroked in `color` (black)
// with `linewidth` (1) and filled with `overlaycolor` (clear); a Line is filled in its stroke colour
// with line width 0. Returns false, changing nothing, when the model does not decode.
bool applyShapeContent(const persistence::Annotation &annotation, ShapeLayerItem &layer);

}  // namespace annotations
