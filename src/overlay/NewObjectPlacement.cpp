/*
 * Works out where a newly added object goes and how large it is. placeNewObject takes a start
 * point near the middle of the visible part, lets the caller's CentreWalk turn it into the placed
 * point within vertical limits, and builds the rectangle round that point by the rules of the
 * object's kind. Image sizing and the table of shapes are separate helpers that keep no state.
 */
#include "overlay/NewObjectPlacement.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/MyCustomShape.h"

#include <algorithm>

namespace overlay {

namespace {

double stepOf(const NewObjectRequest &request)
{
    // Only caller-filled objects heed noStep; the other kinds step by 15.
    if (request.kind == NewObjectKind::CallerFilled)
        return request.noStep ? 0 : 25;
    return 15;
}

// The height a repeat keeps free above the lower limit of the visible part.
double limitHeight(const NewObjectRequest &request)
{
    // The 50 and 100 match the heights rectAt gives text boxes and shapes, so they have to change
    // together.
    switch (request.kind) {
    case NewObjectKind::TextBox:
        return 50;
    case NewObjectKind::Shape:
        return 100;
    case NewObjectKind::Image:
    case NewObjectKind::CallerFilled:
        return request.size.height();
    }
    return 0;
}

QPointF startPoint(const NewObjectRequest &request, const AdditionView &view)
{
    const double W = view.overlay.width();
    const double H = view.overlay.height();
    const QPointF centre = view.visible.center();
    switch (request.kind) {
    case NewObjectKind::TextBox: {
        if (request.point)
            return *request.point;
        const QPointF start(centre.x(), centre.y() - view.keyboardHeight / 2);
        // In an overlay 800 wide, a centre at x = 700 is pulled back to 550, and the box then
        // spans 425 to 675.
        return QPointF(std::min(W - 250, std::max(0.0, start.x())), std::max(0.0, start.y()));
    }
    case NewObjectKind::Shape:
    case NewObjectKind::Image: {
        QPointF start = centre;
        // A centre above or below the overlay is replaced by half the visible height, counted from
        // the overlay's top: a visible part from -900 to -100 has its centre at -500 and gives
        // 400.
        if (start.y() < 0 || start.y() > H)
            start.setY(view.visible.height() / 2);
        return QPointF(std::min(view.visible.right(), std::max(0.0, start.x())), std::max(0.0, start.y()));
    }
    case NewObjectKind::CallerFilled:
        return QPointF(std::min(W - request.size.width(), std::max(0.0, centre.x())), std::max(0.0, centre.y()));
    }
    return centre;
}

QRectF rectAt(const NewObjectRequest &request, const QPointF &placed, double W, double H)
{
    const double x = placed.x();
    const double y = placed.y();
    switch (request.kind) {
    case NewObjectKind::TextBox:
        // The box is centred on the point and then held inside the overlay vertically: with H =
        // 1000 and y = 990, the top would be 965 and becomes 950.
        return QRectF(x - 125, std::min(H - 50, std::max(0.0, y - 25)), 250, 50);
    case NewObjectKind::Shape:
        // An overlay too small for the 100 by 100 shape is filled whole, and the placed point has
        // no effect on the rectangle.
        if (W < 100 || H < 100)
            return QRectF(0, 0, W, H);
        return QRectF(x - 50, y - 50, 100, 100);
    case NewObjectKind::Image:
        return QRectF(x - request.size.width() / 2, y - request.size.height() / 2, request.size.width(),
                      request.size.height());
    case NewObjectKind::CallerFilled: {
        const QSizeF size = request.size;
        return QRectF(x - request.leftOffset, std::min(H - size.height(), std::max(0.0, y - size.height() / 2)),
                      size.width(), size.height());
    }
    }
    return {};
}

}  // namespace

PlacedObject placeNewObject(const NewObjectRequest &request, const AdditionView &view, CentreWalk &walk)
{
    const double W = view.overlay.width();
    const double H = view.overlay.height();
    const double top = view.visible.top() + view.topInset;
    // For a visible part from 0 to 1000, an image 200 high and a bottom inset of 50, the limit is
    // 750.
    const double bottom = view.visible.top() + view.visible.height() - limitHeight(request) - view.bottomInset;
    QPointF placed = walk.next(startPoint(request, view), top, bottom, stepOf(request));
    // A given point replaces the walk's answer for shapes and images. For a text box it is the
    // walk's start instead, so the walk can still shift it.
    if (request.point && (request.kind == NewObjectKind::Shape || request.kind == NewObjectKind::Image))
        placed = *request.point;
    return {placed, rectAt(request, placed, W, H)};
}

QSizeF placedImageSize(const QSizeF &imageSize, double overlayWidth, double scale)
{
    // Also keeps the divisions below from meeting a zero side.
    if (imageSize.isEmpty())
        return {};
    // Both sides are measured against the overlay's width, so the longer one ends at 70% of it. An
    // image of 2000 by 500 on a width of 1000 gets min(1.4, 0.35) = 0.35, so 700 by 175; a small
    // image is enlarged.
    const double fit = std::min(0.7 * overlayWidth / imageSize.height(), 0.7 * overlayWidth / imageSize.width());
    // A scale of exactly 0.5 takes the place of the fit unless the fit is 0.2 or less: the image
    // above becomes 1000 by 250.
    const double factor = scale == 0.5 && fit > 0.2 ? 0.5 : fit;
    return imageSize * factor;
}

std::optional<ShapeChoice> shapeChoice(int index)
{
    namespace kinds = annotations::kinds;
    using annotations::ShapeType;
    // The numbers are what callers pass in, so reordering the cases changes the shape they get.
    // Any index outside 0 to 5, negative ones included, gives nothing.
    switch (index) {
    case 0:
        return ShapeChoice{kinds::Square, int(ShapeType::kRectangle)};
    case 1:
        return ShapeChoice{kinds::RoundRect, int(ShapeType::kRoundRect)};
    case 2:
        return ShapeChoice{kinds::Circle, int(ShapeType::kCircle)};
    case 3:
        return ShapeChoice{kinds::Line, int(ShapeType::kLine)};
    case 4:
        return ShapeChoice{kinds::Triangle, int(ShapeType::kRightTriangle)};
    case 5:
        return ShapeChoice{kinds::Bubble, int(ShapeType::kBubble)};
    default:
        return std::nullopt;
    }
}

}  // namespace overlay
