/*
 * Decides what a press on the selection grabs: a move, a resize by a given handle, a rotation or
 * nothing. hitTestSelection first checks that the point is near enough to the object or its drawn
 * handles, and only then picks among the points from selectionCandidates. Both build their
 * outlines with outlineOf, so they agree on padding and angle, and a group is treated as unturned
 * in both.
 */
#include "transform/SelectionHitTest.h"

#include "annotations/Connectors.h"
#include "overlay/SelectionGeometry.h"

namespace transform {

namespace {

using annotations::AnnotationKind;

QList<QPointF> corners(const persistence::RectFramePoints &outline)
{
    return {outline[0], outline[1], outline[2], outline[3]};
}

persistence::RectFramePoints outlineOf(const FramedObject &object, double margin)
{
    const QRectF &r = object.bound;
    return persistence::rotatedRectCorners(r.x(), r.y(), r.width(), r.height(), float(object.isGroup ? 0 : object.angle),
                                           float(margin));
}

}  // namespace

double touchSlop(double zoom)
{
    // Dividing by the zoom keeps the reach constant on screen: 20 units at zoom 1, 10 at zoom 2.
    return 20 / (zoom > 0 ? zoom : 1);
}

QList<HandleCandidate> selectionCandidates(const FramedObject &object, double margin)
{
    const auto o = outlineOf(object, margin);
    const AnnotationKind kind = object.kind;
    const bool line = kind == AnnotationKind::Line;
    const bool framed = !line;
    QList<HandleCandidate> candidates;
    if (annotations::isShapeKind(kind) && !object.isGroup)
        for (int i = 0; i < object.shapeHandles.size(); ++i) {
            const QPointF &p = object.shapeHandles[i];
            const QPointF at = line ? p : annotations::quadPointAtFraction(o, false, 0, p.x(), p.y());
            // The offset of 100000 keeps a shape's own handles apart from the frame handles, which
            // use 0 to 7.
            candidates.append({at, 100000 + i, GrabKind::Resize});
        }
    if (framed) {
        candidates.append({o[5], 5, GrabKind::Resize});
        if (kind != AnnotationKind::FreeText)
            candidates.append({o[7], 7, GrabKind::Resize});
        candidates.append({o[2], 2, GrabKind::Resize});
        // The top-right corner moves the object instead of resizing it, so it carries no handle
        // number.
        candidates.append({o[1], -1, GrabKind::Move});
        candidates.append({o[0], 0, GrabKind::Resize});
        if (kind != AnnotationKind::Widget && kind != AnnotationKind::CustomStamp)
            candidates.append({o[3], 3, GrabKind::Rotate});
    }
    candidates.append({frameCentre(o), -1, GrabKind::Move});
    return candidates;
}

SelectionGrab hitTestSelection(const QList<FramedObject> &selected, const HandleRects &handles, const QPointF &point,
                               double zoom, bool lassoExists)
{
    if (lassoExists || selected.isEmpty())
        return {};
    const double slop = touchSlop(zoom);
    // With several objects selected, a press inside any of them can only move; this runs before
    // the kind checks below, so groups and markup count here as well.
    if (selected.size() > 1)
        for (const FramedObject &object : selected)
            if (overlay::quadContainsPoint(corners(outlineOf(object, object.pad + slop)), point))
                return {GrabKind::Move, 0, -1};

    const FramedObject &first = selected.first();
    if (annotations::isMarkupKind(first.kind))
        return {};
    if (first.isGroup && !first.isFlashCard)
        return {};
    if (!overlay::quadContainsPoint(corners(outlineOf(first, first.pad + slop)), point)) {
        // The drawn handles reach 27 / zoom beyond the outline but the slop only 20 / zoom, so
        // their outer part would be missed without this second test.
        bool onHandle = false;
        // A handle the frame did not draw stays a zero rectangle; grown, it would take touches near the
        // overlay's origin far from the object.
        for (const QRectF &r : {handles.lefttop, handles.righttop, handles.leftbottom, handles.rightbottom})
            onHandle = onHandle || (!r.isNull() && grown(r, slop).contains(point));
        if (!onHandle)
            return {};
    }
    // The slop only widens the area that accepts a press; the candidates sit on the outline with
    // the object's own padding, where the frame is drawn.
    const HandleCandidate best = nearestCandidate(selectionCandidates(first, first.pad), point);
    switch (best.kind) {
    case GrabKind::None:
        return {};
    case GrabKind::Move:
        return {GrabKind::Move, 0, -1};
    case GrabKind::Rotate:
        return {GrabKind::Rotate, 3, 0};
    case GrabKind::Resize:
        return {GrabKind::Resize, best.identifier, 0};
    }
    return {};
}

}  // namespace transform
