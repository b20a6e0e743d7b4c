/*
 * Turns copies of the selected objects into drawable frame elements, and into the handle
 * rectangles that the hit test takes as input. For an object the elements are appended in the
 * order outline, edge squares, corner handles, shape dots, and they are painted in that order, so
 * later ones cover earlier ones. Sizes are divided by the zoom to stay constant on screen.
 */
#include "transform/SelectionFrame.h"

#include "annotations/Connectors.h"
#include "persistence/GeometryHelpers.h"

namespace transform {

namespace {

using annotations::AnnotationKind;

QRectF squareAt(const QPointF &centre, double half)
{
    return {centre.x() - half, centre.y() - half, 2 * half, 2 * half};
}

QPainterPath rectPath(const QRectF &rect)
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

}  // namespace

QColor selectionFrameColor()
{
    return QColor(0, 82, 238);
}

QString handleImageName(int index, FrameLook look)
{
    const bool grey = look == FrameLook::Grey;
    switch (index) {
    case 0:
        return grey ? QStringLiteral("b_select_threedot_gray") : QStringLiteral("b_select_threedot");
    case 1:
        return grey ? QStringLiteral("b_select_drag_gray") : QStringLiteral("b_select_drag");
    // Images 2 and 3 have no grey variant, since the grey look gets only handles 0 and 1.
    case 2:
        return QStringLiteral("b_select_resize");
    case 3:
        return QStringLiteral("b_select_rotate");
    default:
        return {};
    }
}

SelectionFrameLayout layoutSelectionFrame(const QList<FramedObject> &objects, double zoom)
{
    // The comparison is also false for NaN, so nothing below is divided by zero or NaN.
    const double z = zoom > 0 ? zoom : 1;
    const double half = 13.5 / z;
    const double squareHalf = 5 / z;
    const double dotRadius = 5 / z;
    SelectionFrameLayout layout;
    for (const FramedObject &object : objects) {
        const QRectF &r = object.bound;
        const float angle = float(object.angle);
        const auto o = persistence::rotatedRectCorners(r.x(), r.y(), r.width(), r.height(), angle, float(object.pad));
        // 8/9 of 13.5 is 12: at zoom 1 without padding, handle 0 is centred 12 inside the left
        // edge and 13.5 above the top, so its lower side rests on the outline.
        const float horizontal = float(object.pad) - float(half) * 8.0f / 9.0f;
        const float vertical = float(object.pad) + float(half);
        const auto h = persistence::rotatedRectCornersWithMargins(r.x(), r.y(), r.width(), r.height(), angle,
                                                                  horizontal, vertical);
        const bool isLine = object.kind == AnnotationKind::Line;
        const bool isText = object.kind == AnnotationKind::FreeText;
        const FrameLook look = (!object.active || (isText && object.textEditing)) ? FrameLook::Grey : FrameLook::Blue;
        const QColor colour = look == FrameLook::Blue ? selectionFrameColor() : QColor(Qt::gray);
        const double width = (look == FrameLook::Blue ? 2 : 1) / z;

        FramedElements framed;
        framed.recordName = object.recordName;
        auto plain = [&](QPainterPath path, bool outline, bool white) {
            FrameElement e;
            e.path = std::move(path);
            e.outline = outline;
            e.whiteFill = white;
            e.color = colour;
            e.lineWidth = width;
            // The outline is built from corners that are already turned, so an angle here would
            // turn it twice; squares and dots are built upright and turned when painted.
            e.angle = outline ? 0 : object.angle;
            framed.elements.append(e);
        };
        if (!isLine) {
            QPainterPath outline(o[0]);
            outline.lineTo(o[1]);
            outline.lineTo(o[2]);
            outline.lineTo(o[3]);
            outline.closeSubpath();
            plain(outline, true, false);
            // Relies on the call above having just appended the outline as the last element.
            framed.elements.last().dashed = object.isGroup && !object.isFlashCard;
        }
        if (look == FrameLook::Blue && !isLine && (!object.isGroup || object.isFlashCard)) {
            // Text boxes get no bottom square, matching selectionCandidates, which offers them no
            // handle 7.
            if (!isText)
                plain(rectPath(squareAt(o[7], squareHalf)), false, true);
            plain(rectPath(squareAt(o[5], squareHalf)), false, true);
        }
        auto handle = [&](int index, const QPointF &anchor) {
            FrameElement e;
            e.path = rectPath(squareAt(anchor, half));
            e.handle = index;
            e.handleImage = handleImageName(index, look);
            e.angle = object.angle;
            framed.elements.append(e);
        };
        if (look == FrameLook::Blue && !isLine) {
            handle(0, h[0]);
            handle(1, h[1]);
            handle(2, h[2]);
            if (object.kind != AnnotationKind::Widget && object.kind != AnnotationKind::CustomStamp)
                handle(3, h[3]);
            // Assigned as a whole, so a later object with a full set of handles replaces the
            // rectangles of an earlier one.
            layout.handles = {squareAt(h[0], half), squareAt(h[1], half), squareAt(h[2], half), squareAt(h[3], half)};
        } else if (object.active) {
            // Reached by an active line and by a text box being typed into; a passive object
            // matches neither branch and gets no handles.
            handle(0, h[0]);
            handle(1, h[1]);
            layout.handles.lefttop = squareAt(h[0], half);
            layout.handles.righttop = squareAt(h[1], half);
        }
        if (annotations::isShapeKind(object.kind) && !object.isGroup) {
            for (const QPointF &p : object.shapeHandles) {
                // A line's handles are already overlay points; other shapes hold fractions, placed
                // here on the padded, turned outline so that the dots follow it.
                const QPointF centre = isLine ? p : annotations::quadPointAtFraction(o, false, 0, p.x(), p.y());
                QPainterPath dot;
                dot.addEllipse(centre, dotRadius, dotRadius);
                plain(dot, false, true);
            }
        }
        layout.objects.append(framed);
    }
    return layout;
}

}  // namespace transform
