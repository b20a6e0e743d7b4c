#pragma once

#include <QPointF>
#include <QRectF>

namespace overlay {

// What a handle drag is applied to: the dragged handle, the object's size when the drag began and the
// overlay's horizontal scale.
struct HandleDrag {
    // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left corner; 4 left, 5 right, 6 top, 7 bottom
    // edge middle. Any other id leaves the rectangle unchanged.
    int handle = -1;
    double originalWidth = 0;
    double originalHeight = 0;
    double scale = 1;
};

struct HandleOptions {
    bool keepAspect = false;
    bool insetForStroke = false;  // shapes: the point is pulled towards the centre by half the line width
    bool isVideo = false;         // videos are at least 150 wide on the bottom-right handle
    double minSize = 0;           // raises the minimum width (54 / scale) and height (10 / scale)
    double angle = 0;             // the rectangle's rotation in degrees, about its origin
};

// The rectangle (unrotated frame, rotation unchanged) of an object whose handle is dragged to `point`:
// the opposite corner or edge stays where it was and sizes are the perpendicular distances of the point
// from the fixed edges (without sign, so dragging across an edge grows the object again on the same
// side). `point` comes back as adjusted by the stroke inset and the aspect lock.
QRectF transformExpandingLine(QPointF &point, const HandleDrag &drag, const HandleOptions &options,
                              const QRectF &rect);

}  // namespace overlay
