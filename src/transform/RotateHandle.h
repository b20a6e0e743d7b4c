#pragma once

#include <QPointF>
#include <QRectF>

namespace transform {

// The result of turning a rectangle about its centre so that its rotate handle follows the pointer.
struct HandleRotation {
    QRectF bound;      // same size; the origin moved so that the centre stays
    float angle = 0;   // degrees
};

// Which snap rule a rotate handle follows.
enum class RotateSnap {
    Object,   // selected objects: multiples of 45 degrees, k from -16 to 16
    EditBox,  // the content-edit box: the same from -15 to 16, after a first test at -4 pi
};

// Turns `bound` (rotated by `angle` degrees about its origin) about its centre K so that the rotate
// handle (its bottom-left corner) points at `pointer`; within 0.1 radian of a multiple of 45 degrees the
// angle snaps to it exactly. With the pointer on the handle of an unturned object the angle is 0. Pi is
// taken as 3.141592 throughout.
HandleRotation rotateByHandle(const QRectF &bound, double angle, const QPointF &pointer,
                              RotateSnap snap = RotateSnap::Object);

}  // namespace transform
