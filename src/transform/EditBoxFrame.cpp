/*
 * Lays out what is drawn around the content-edit box, and the rectangles in which its handles can
 * be touched, without changing the box. Two sets of points come from the same rectangle: the
 * outline, which also carries the edge squares, and the handle anchors at margins of their own.
 * The elements are appended in the order outline, squares, handles, and form a single entry of the
 * layout.
 */
#include "transform/EditBoxFrame.h"

#include "persistence/GeometryHelpers.h"

namespace transform {

namespace {

QRectF squareAround(const QPointF &centre, double half)
{
    return {centre.x() - half, centre.y() - half, 2 * half, 2 * half};
}

}  // namespace

SelectionFrameLayout layoutEditBoxFrame(const PDFEditVariables &box, bool typing, double zoom)
{
    SelectionFrameLayout layout;
    if (!box.view)
        return layout;
    const double z = zoom > 0 ? zoom : 1;
    // Sizes are divided by the zoom so that they stay constant on screen: a handle is 27 units
    // wide at zoom 1 and 13.5 at zoom 2.
    const double half = 13.5 / z;
    const bool text = box.view->isTextView;
    const QRectF e = text ? box.view->frame : box.bound;
    const float pad = text ? float(editBoxInset) : 0.0f;
    const float angle = float(box.rotationAngle);
    const auto o = persistence::rotatedRectCorners(e.x(), e.y(), e.width(), e.height(), angle, pad);
    // The two margins differ: at zoom 1 they are -12 and 13.5 for an image, and -2 and 23.5 for a
    // text view with its pad of 10.
    const auto h = persistence::rotatedRectCornersWithMargins(e.x(), e.y(), e.width(), e.height(), angle,
                                                              pad - float(half) * 8.0f / 9.0f, pad + float(half));
    const FrameLook look = typing ? FrameLook::Grey : FrameLook::Blue;
    const QColor colour = typing ? QColor(Qt::gray) : selectionFrameColor();
    const double width = (typing ? 1 : 2) / z;

    FramedElements framed;
    framed.recordName = editBoxFrameName;
    QPainterPath outline(o[0]);
    outline.lineTo(o[1]);
    outline.lineTo(o[2]);
    outline.lineTo(o[3]);
    outline.closeSubpath();
    FrameElement line;
    line.path = outline;
    line.outline = true;
    line.color = colour;
    line.lineWidth = width;
    framed.elements.append(line);
    auto square = [&](const QPointF &centre) {
        FrameElement e;
        // The path is laid out upright around its centre; the box's turn travels separately in the
        // element's angle.
        e.path.addRect(squareAround(centre, 5 / z));
        e.whiteFill = true;
        e.color = colour;
        e.lineWidth = width;
        e.angle = box.rotationAngle;
        framed.elements.append(e);
    };
    auto handle = [&](int index, const QPointF &anchor) {
        FrameElement e;
        e.path.addRect(squareAround(anchor, half));
        e.handle = index;
        e.handleImage = handleImageName(index, look);
        e.angle = box.rotationAngle;
        framed.elements.append(e);
    };
    if (!typing) {
        if (!text)
            square(o[7]);
        square(o[5]);
    }
    handle(0, h[0]);
    handle(1, h[1]);
    layout.handles.lefttop = squareAround(h[0], half);
    layout.handles.righttop = squareAround(h[1], half);
    if (!typing) {
        handle(2, h[2]);
        layout.handles.rightbottom = squareAround(h[2], half);
        // For a text view no handle is drawn here, yet EditBoxDrag::begin accepts a touch in this
        // rectangle and then takes the nearest candidate.
        layout.handles.leftbottom = squareAround(h[3], half);
        if (!text)
            handle(3, h[3]);
    }
    layout.objects.append(framed);
    return layout;
}

}  // namespace transform
