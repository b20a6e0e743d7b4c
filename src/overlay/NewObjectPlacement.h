#pragma once

#include "overlay/SelectionGate.h"

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

namespace overlay {

// What the overlay's additions are placed against: the part of the note the user sees and the
// overlay's whole size (both in note points), the heights covered at the top and bottom of the visible
// part, and the height of the keyboard last reported (zero until one was shown).
struct AdditionView {
    QRectF visible;
    QSizeF overlay;
    double topInset = 0;
    double bottomInset = 0;
    double keyboardHeight = 0;
};

// What a hovering drag would do: replace the picture of the image stamp under it (and where that
// stamp lies), land on the overlay, or nothing (outside it).
struct DropFeedback {
    enum Result { OverStamp = 0, Inside = 1, Outside = 2 };
    Result result = Outside;
    std::optional<QRectF> stampRect;
};

enum class NewObjectKind { TextBox, Shape, Image, CallerFilled };

// One addition to place: its kind, the point the caller gave (text boxes, shapes and images may get
// one), its size (images: the placed size; caller-filled: the given size), the caller-filled
// annotation's distance from the placed point to its left edge, and whether repeats stay in place.
struct NewObjectRequest {
    NewObjectKind kind = NewObjectKind::Shape;
    std::optional<QPointF> point;
    QSizeF size;
    double leftOffset = 0;
    bool noStep = false;
};

// Where an addition goes: the start point (the given point for a text box, else the visible centre,
// clamped as each kind clamps it), stepped down a column by the walk on repeats (15 points, 25 for
// caller-filled ones, none with noStep) and wrapped to the top below the visible part's lower limit;
// a shape or image with a given point then goes to that point; the rectangle follows from the placed
// point by kind (text boxes 250 x 50 kept inside the overlay's height, shapes 100 x 100 or the whole
// overlay when it is smaller than that, images centred, caller-filled ones from their left offset
// and kept inside the overlay's height). The walk is shared by every kind and by pastes.
struct PlacedObject {
    QPointF point;  // the placed point (where a flash card under it is looked for)
    QRectF rect;
};
PlacedObject placeNewObject(const NewObjectRequest &request, const AdditionView &view, CentreWalk &walk);

// The longest side an added image keeps, in points.
inline constexpr double kMaximumImageSide = 2048;
// The size an image of `imageSize` (already capped) is placed at on an overlay `overlayWidth` wide: its
// longer side 70 % of the overlay's width (small images enlarged too); half size instead when `scale`
// is exactly 0.5 and that fit is above 0.2.
QSizeF placedImageSize(const QSizeF &imageSize, double overlayWidth, double scale);

// The six shapes an addition makes, by index (0-5): their stored type and shape kind. None outside.
struct ShapeChoice {
    QString type;
    int shapeType = 0;
};
std::optional<ShapeChoice> shapeChoice(int index);

}  // namespace overlay
