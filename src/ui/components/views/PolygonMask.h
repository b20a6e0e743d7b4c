#pragma once

#include <QList>
#include <QPolygonF>
#include <QRectF>

class QWidget;

namespace components {

// The outline of a vertical stack of rectangles (for example pages of differing widths laid out one
// under the other), given from top to bottom. The outline runs clockwise from the top-left corner of
// the first rectangle: down the right side, adding step corners where the right edge changes or a gap
// opens between two rectangles, then back up the left side the same way. The last vertex is the first
// one again. Right and bottom edges are the origin plus the width or height as magnitudes; the
// comparisons are exact. An empty list gives an empty outline.
QPolygonF polygonMaskOutline(const QList<QRectF> &rects);

// Masks the view with the outline of the rectangles, in its own coordinates, replacing any earlier
// mask. An empty list leaves the view unmasked.
void applyPolygonMask(QWidget *view, const QList<QRectF> &rects);

}  // namespace components
