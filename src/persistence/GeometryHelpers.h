#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>

namespace persistence {

// Plane geometry shared by the annotation, overlay, selection and editor code. Coordinates grow
// downwards; a positive angle turns clockwise on the screen.

// The frame points of a rotated rectangle, always ten:
//   0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left corner of the enlarged rectangle,
//   4 middle of the left edge, 5 of the right edge, 6 of the top edge, 7 of the bottom edge,
//   8 and 9 always (0, 0).
// The names are those of the unrotated rectangle; rotated corners keep their indices.
using RectFramePoints = std::array<QPointF, 10>;

// The rectangle (x, y, width, height) enlarged by the margin on every side and turned by the angle (in
// degrees) about its own origin (x, y), not about its centre. The corners are computed in single
// precision (with pi taken as 3.141592) and carry its rounding; the midpoints in double precision.
RectFramePoints rotatedRectCorners(double x, double y, double width, double height, float angle,
                                   float margin);

// As rotatedRectCorners, with the horizontal margin applied along the width and the vertical margin
// along the height.
RectFramePoints rotatedRectCornersWithMargins(double x, double y, double width, double height, float angle,
                                              float horizontalMargin, float verticalMargin);

// The smallest rectangle holding the first `count` points (-1: all of them). An empty list gives the
// zero rectangle; a count of 0 on a non-empty list a zero-size rectangle at the first point. A count
// beyond the list is taken as the whole list.
QRectF boundingRectOfPoints(const QList<QPointF> &points, qsizetype count = -1);

// The helpers below take width and height as magnitudes, so a rectangle with a negative size behaves
// like its normalised form anchored at its origin.
QPointF rectCenter(const QRectF &rect);
// A rectangle of the given size centred in `outer`.
QRectF rectCentered(const QSizeF &size, const QRectF &outer);
QPointF rectBottomLeft(const QRectF &rect);
QPointF rectBottomRight(const QRectF &rect);
QRectF offsetRect(double dx, double dy, const QRectF &rect);
// Origin and size multiplied by the factor; the result is normalised (a negative factor flips it).
QRectF scaleRect(double factor, const QRectF &rect);

}  // namespace persistence
