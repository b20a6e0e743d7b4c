/*
 * Turns a drag into changes of the content-edit box. begin chooses what is grabbed and sets the
 * state; resize, rotate and move then act only in the state that belongs to them. A text view is
 * measured by its frame and an image by the box's bound, and every step updates both and raises
 * boundChanged. The state lasts until end or the next begin with an open edit.
 */
#include "transform/EditBoxDrag.h"

#include "overlay/HandleGeometry.h"
#include "overlay/SelectionGeometry.h"
#include "transform/RotateHandle.h"

namespace transform {

namespace {

persistence::RectFramePoints boxOutline(const QRectF &r, double angle, double margin)
{
    // Points 0 to 3 are the corners from top left clockwise, before turning; 4, 5 and 7 are the
    // middles of the left, right and bottom edges.
    return persistence::rotatedRectCorners(r.x(), r.y(), r.width(), r.height(), float(angle), float(margin));
}

QPointF cornerMean(const persistence::RectFramePoints &o)
{
    return (o[0] + o[1] + o[2] + o[3]) / 4;
}

}  // namespace

bool EditBoxDrag::begin(PDFEditVariables &box, const QPointF &point, double zoom, const HandleRects &handles)
{
    if (!box.view)
        return false;
    m_state = EditBoxDragState::None;
    m_mouseDownPoint = point;
    m_zoom = zoom > 0 ? zoom : 1;
    QRectF r = box.bound;
    double g = 0;
    if (box.view->isTextView) {
        r = box.view->frame;
        g = editBoxInset;
    }
    // A side under 5 is widened by 10 for this drag, so a width of 3 counts as 13 in originalSize
    // as well; the box itself is not changed.
    if (r.width() < 5)
        r.adjust(-5, 0, 5, 0);
    if (r.height() < 5)
        r.adjust(0, -5, 0, 5);
    // At zoom 2 this is 10 units. A text view adds its inset of 10, so its outline grows by 20,
    // and the candidates below lie on that grown outline.
    const double slop = 20 / m_zoom;
    const auto outline = boxOutline(r, box.rotationAngle, slop + g);
    if (!overlay::quadContainsPoint({outline[0], outline[1], outline[2], outline[3]}, point)) {
        bool onHandle = false;
        for (const QRectF &h : {handles.lefttop, handles.righttop, handles.leftbottom, handles.rightbottom})
            onHandle = onHandle || (!h.isNull() && grown(h, slop).contains(point));
        if (!onHandle)
            return false;
    }
    m_originalWidth = r.width();
    m_originalHeight = r.height();
    const bool text = box.view->isTextView;
    // The nearest place wins, wherever the touch lies: for an unturned 200 by 100 image at the
    // origin and zoom 1, a touch at (170, 50) is 50 from the right-edge point and 70 from the
    // centre, so it resizes, while (150, 60) moves the box. The earlier entry wins a tie, so the
    // order of this list matters.
    QList<HandleCandidate> candidates{{outline[5], 5, GrabKind::Resize}};
    if (!text)
        candidates.append({outline[7], 7, GrabKind::Resize});
    candidates.append({outline[2], 2, GrabKind::Resize});
    candidates.append({outline[1], -1, GrabKind::Move});
    candidates.append({outline[0], 0, GrabKind::Resize});
    if (!text)
        candidates.append({outline[3], 3, GrabKind::Rotate});
    candidates.append({frameCentre(outline), -1, GrabKind::Move});
    const HandleCandidate best = nearestCandidate(candidates, point);
    switch (best.kind) {
    case GrabKind::None:
        return false;
    case GrabKind::Rotate:
        m_handle = 3;
        m_state = EditBoxDragState::Rotating;
        return true;
    case GrabKind::Resize:
        m_handle = best.identifier;
        m_state = EditBoxDragState::Expanding;
        return true;
    case GrabKind::Move:
        // Each move starts again from this rectangle and the press point, so page corrections made
        // in one step do not carry over into the next.
        m_mouseDownRt = box.bound;
        m_state = EditBoxDragState::Moving;
        return true;
    }
    return false;
}

void EditBoxDrag::placeView(PDFEditVariables &box, const QRectF &rect, double inset)
{
    const QPointF centre = cornerMean(boxOutline(rect, box.rotationAngle, inset));
    box.view->frame = QRectF(QPointF(0, 0), rect.size());
    box.view->frame.moveCenter(centre);
}

void EditBoxDrag::resize(PDFEditVariables &box, const QPointF &point)
{
    if (m_state != EditBoxDragState::Expanding || !box.view)
        return;
    const bool text = box.view->isTextView;
    const QRectF r = text ? box.view->frame : box.bound;
    const double g = text ? editBoxInset : 0;
    overlay::HandleDrag drag;
    drag.handle = m_handle;
    drag.originalWidth = m_originalWidth;
    drag.originalHeight = m_originalHeight;
    drag.scale = m_zoom;
    overlay::HandleOptions options;
    // An image keeps its proportions at the corners and stretches freely from the edge handles 5
    // and 7; a text view is free at all of them but has a minimum size of 20.
    options.keepAspect = !text && m_handle < 4;
    options.minSize = text ? 2 * g : 0;
    options.angle = text ? 0 : box.rotationAngle;
    QPointF p = point;
    const QRectF resized = overlay::transformExpandingLine(p, drag, options, r);
    box.bound = resized;
    placeView(box, resized, g);
    if (box.view->isParagraphEditor && box.view->fittingHeight) {
        const double fitting = std::max(10.0, box.view->fittingHeight(box.view->frame.width()));
        if (fitting != box.view->frame.height()) {
            // setHeight keeps the top edge, so the centre has to be put back: a frame from 80 to
            // 120 that needs a height of 60 ends up from 70 to 130.
            const QPointF centre = box.view->frame.center();
            box.view->frame.setHeight(fitting);
            box.view->frame.moveCenter(centre);
        }
        box.bound = box.view->frame;
        // A line count taken at the former width may no longer hold.
        box.view->lineCount.reset();
    }
    box.boundChanged = true;
}

void EditBoxDrag::rotate(PDFEditVariables &box, const QPointF &point)
{
    if (m_state != EditBoxDragState::Rotating || !box.view)
        return;
    const HandleRotation turned = rotateByHandle(box.bound, box.rotationAngle, point, RotateSnap::EditBox);
    box.rotationAngle = turned.angle;
    box.bound = turned.bound;
    box.view->rotation = box.rotationAngle;
    placeView(box, box.bound, 0);
    box.boundChanged = true;
}

void EditBoxDrag::move(PDFEditVariables &box, const QPointF &point)
{
    if (m_state != EditBoxDragState::Moving || !box.view)
        return;
    QRectF r = m_mouseDownRt.translated(point - m_mouseDownPoint);
    if (keepInsidePages)
        r = keepInsidePages(r, box.rotationAngle);
    box.bound = r;
    // Only the centre is moved, because the frame's size may differ from the rectangle's and
    // placeView would overwrite it.
    const QPointF centre = cornerMean(boxOutline(r, box.rotationAngle, 0));
    box.view->frame.moveCenter(centre);
    box.boundChanged = true;
}

}  // namespace transform
