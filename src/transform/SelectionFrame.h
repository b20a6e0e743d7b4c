#pragma once

#include "annotations/AnnotationKinds.h"
#include "transform/AlignmentIndicatorViews.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace transform {

// The two looks of a framed object: blue with handles, or grey (a text box whose text is being typed,
// and the passive objects shown beside the selection).
enum class FrameLook { Blue, Grey };

// One object to frame, copied out of its record (the overlay's index and its shape) so that the frame is
// computed without the store.
struct FramedObject {
    QString recordName;
    QRectF bound;
    double angle = 0;  // degrees; 0 for groups
    double pad = 0;    // half the line width of a shape kind (0.5 without one), else 0
    annotations::AnnotationKind kind = annotations::AnnotationKind::None;
    bool isGroup = false;
    bool isFlashCard = false;
    bool active = true;       // passive objects get a grey outline only
    bool textEditing = false;  // a text box whose text view has the keyboard
    // The shape's editing handles: absolute points for a line, fractions of the outline otherwise.
    QList<QPointF> shapeHandles;
};

// One drawn element of an object's frame. `handle` is -1 for the outline, the edge squares and the shape
// dots, 0 to 3 for the corner handles (drawn with the image `handleImage`).
struct FrameElement {
    QPainterPath path;
    bool outline = false;
    int handle = -1;
    bool dashed = false;     // the outline of a plain group: dash pattern 4, 12
    bool whiteFill = false;  // edge squares and shape dots
    QColor color;
    double lineWidth = 0;
    QString handleImage;  // corner handles only
    // Squares, dots and handles turn by the object's angle about the centre of their own box.
    double angle = 0;
};

struct FramedElements {
    QString recordName;
    QList<FrameElement> elements;
};

// The corner handle rectangles of the last framed object that has handles (zero when none): what the
// hit test of a drag asks to decide whether a handle was grabbed.
struct HandleRects {
    QRectF lefttop, righttop, rightbottom, leftbottom;
    bool operator==(const HandleRects &) const = default;
};

struct SelectionFrameLayout {
    QList<FramedElements> objects;
    HandleRects handles;
    // The alignment guide lines drawn and not yet removed, in the overlay's coordinates.
    QList<GuideLine> guides;
};

// The colour of the blue look: red 0, green 82/255, blue 238/255.
QColor selectionFrameColor();
// The handle image of a corner handle in a look: index 0 "b_select_threedot" (grey look
// "b_select_threedot_gray"), 1 "b_select_drag" ("b_select_drag_gray"), 2 "b_select_resize",
// 3 "b_select_rotate"; empty for other indices.
QString handleImageName(int index, FrameLook look);

// Lays out the frames of `objects`, in order, at the overlay's zoom (handles and lines keep their size on
// screen): outline (none for lines), edge squares on the bottom and right edge midpoints (blue look,
// annotations and flash cards, no bottom square for text boxes), corner handles 12 / zoom inside the left
// and right edges just above and below the object (no rotate handle for form fields and custom stamps;
// only handles 0 and 1 for lines and the grey look, none for passive objects), and a dot on each editing
// handle of a shape. A zoom of 0 or less counts as 1.
SelectionFrameLayout layoutSelectionFrame(const QList<FramedObject> &objects, double zoom);

}  // namespace transform
