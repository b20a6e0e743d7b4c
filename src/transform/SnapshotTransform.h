#pragma once

#include "annotations/AnnotationKinds.h"
#include "platform/store/ObjectID.h"
#include "platform/text/AttributedString.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

namespace transform {

// The snapshot of one object at the start of a move, pinch or rotation of the selection; every change
// of the gesture is computed from it, so nothing accumulates.
struct PANPINCHSTRUCT {
    store::ObjectID objectID;
    QRectF bound;
    double angle = 0;  // degrees; 0 for a group
    double scalex = 1;
    double scaley = 1;
    QPointF cpt1, cpt2;  // a line's two ends
    std::optional<text::AttributedString> attrStr;  // a text box's text
};

// The running gesture: current and starting centre, angle in degrees and zoom.
struct GestureTransform {
    QPointF center;
    QPointF orgCenter;
    double angle = 0;
    double zoom = 1;
};

// The placement rule: p moved by center − orgCenter, then turned by the angle (pi taken as 3.141592) and
// scaled by the zoom about the centre. A pan (angle 0, zoom 1) is a pure translation.
QPointF placePoint(const QPointF &p, const GestureTransform &gesture);

// The snapshot's angle plus the gesture's, brought into [0, 360); with exactly one object in the gesture
// it snaps to the multiple of 45 degrees (from -360 to 360) less than 4 degrees away. So 357 becomes 360
// (not 0), 42 becomes 45, 40 stays.
double pinchedAngle(double snapshotAngle, double gestureAngle, bool snap);

// What a pinch or rotation makes of one object that is not a line.
struct PinchResult {
    QRectF bound;   // the height before text fitting for text boxes
    double angle = 0;
    bool scales = false;  // false for shapes: their drawing follows the bound
    float scalex = 1, scaley = 1;
    double fontFactor = 1;  // text boxes: how much the font sizes grow
};

struct PinchContext {
    annotations::AnnotationKind kind = annotations::AnnotationKind::None;
    bool snapAngle = false;  // exactly one snapshot in the gesture
    QSizeF overlaySize;
};

// The rule for one object: the angle as pinchedAngle; the zoom raised so that no side falls below 1
// point; scale factors (not for shapes) times the zoom, clamped to 0.1 … 8; the origin placed by turning
// and scaling it about the centre and kept inside the overlay. A text box is at least 30 points wide and
// at most as wide as the overlay (its height follows the width's factor), and its fonts grow with its
// width inside the 10-point insets.
PinchResult pinchObject(const PANPINCHSTRUCT &snapshot, const GestureTransform &gesture, const PinchContext &context);

// A line's ends under the gesture: attached ends keep `current`; free ends are turned (by the angle
// pinchedAngle gives, less the snapshot's) and scaled (zoom unclamped) about the centre.
std::pair<QPointF, QPointF> pinchLineEnds(const PANPINCHSTRUCT &snapshot, const GestureTransform &gesture,
                                          bool snapAngle, bool firstAttached, bool secondAttached,
                                          const std::pair<QPointF, QPointF> &current);

}  // namespace transform
