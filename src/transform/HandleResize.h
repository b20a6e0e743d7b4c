#pragma once

#include "annotations/AnnotationKinds.h"
#include "transform/AlignmentIndicatorViews.h"

#include <QPointF>
#include <QRectF>

#include <optional>

namespace transform {

// The dragged end of a line or arrow line, with the other end at `other`: within 5 points of vertical or
// horizontal it becomes exactly so; within 5 points of a 45-degree diagonal it snaps onto it, keeping
// about its length (factor 0.7072).
QPointF straightenedLineEnd(const QPointF &end, const QPointF &other);
// The bound of a line between two ends: each side at least 1.
QRectF lineEndsBound(const QPointF &a, const QPointF &b);

// Whether a frame-handle resize keeps the starting proportions: form fields and text boxes only with
// Shift, every other object unless Shift is held; the side handles 5 to 7 only with Shift.
bool keepsProportion(annotations::AnnotationKind kind, bool shift, int handle);

// One frame-handle resize of a selected object (handles 0 to 7; others leave the rectangle to the
// overlay's handle rule alone).
struct FrameResize {
    QRectF start;  // the bound when the drag began
    int handle = -1;
    bool keepProportion = false;
    bool isShape = false;
    bool isVideo = false;
    double lineWidth = 0;
    double angle = 0;  // degrees
    double zoom = 1;
    double overlayHeight = 0;
    std::optional<QString> recordName;
};

// The new rectangle for the pointer: the overlay's handle rule (`overlay::transformExpandingLine`),
// after the pointer was snapped (within 10 points) so that the turned rectangle's edge or centre lines
// up with what `guides` reports (with no other frames listed, only the overlay's centre lines count;
// centre checks count twice, as moving one edge by d moves the centre by d / 2). Leaves `guides` with
// the current frame set, no other frames and shouldDrawLine on.
QRectF resizeByFrameHandle(const FrameResize &resize, QPointF pointer, AlignmentIndicatorViews &guides);

// The scale factors after a resize: the start factors times the change of width and height, in 32-bit
// floats. A start size of 0 keeps the factor.
std::pair<float, float> resizedScales(const QRectF &start, float startScaleX, float startScaleY, const QRectF &resized);

}  // namespace transform
