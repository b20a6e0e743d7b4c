#pragma once

#include "transform/HandleCandidates.h"
#include "transform/SelectionFrame.h"

#include <QList>
#include <QPointF>

namespace transform {

// What a drag that starts at a point grabbed of the selection.
struct SelectionGrab {
    GrabKind kind = GrabKind::None;
    int handle = 0;        // the handle id for a resize (0 to 7, or 100000 + i); 3 for a rotation
    int objectIndex = -1;  // which selected object's handle was grabbed (resize and rotate)
    bool taken() const { return kind != GrabKind::None; }
};

// The touch slop around a selected object: 20 points on screen at any zoom.
double touchSlop(double zoom);

// The candidates of one selected object on its outline grown by `margin` (see the table in the .cpp):
// shape handles (resize), right edge 5, bottom edge 7, far corner 2 (resize), top right corner (move),
// origin corner 0 (resize), bottom left corner 3 (rotate) and the centre (move), less what the kind
// leaves out.
QList<HandleCandidate> selectionCandidates(const FramedObject &object, double margin);

// Decides what a drag starting at `point` grabs, as the overlay's hit test does: nothing while a lasso
// path exists or nothing is selected; with several objects, a point inside any of them (grown by the
// slop) moves the selection; otherwise the first object's candidates decide, when the point lies in its
// grown outline or in one of the handle rectangles (grown by the slop). Markup, and plain groups that are
// not flash cards, are never grabbed by their handles.
SelectionGrab hitTestSelection(const QList<FramedObject> &selected, const HandleRects &handles, const QPointF &point,
                               double zoom, bool lassoExists);

}  // namespace transform
