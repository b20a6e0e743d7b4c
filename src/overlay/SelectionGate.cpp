/*
 * Geometry that decides whether a gesture or tap concerns the selection, and where menus and
 * pasted objects go. Record boxes are turned into corner points first, and where a plain rectangle
 * is needed the bounding box of those corners is used.
 */
#include "overlay/SelectionGate.h"

#include "persistence/GeometryHelpers.h"

#include <cmath>

namespace overlay {

namespace {

QList<QPointF> turnedBox(const IndexedRecord &r, float margin)
{
    const auto c = persistence::rotatedRectCorners(r.bounds.x(), r.bounds.y(), r.bounds.width(), r.bounds.height(),
                                                   float(r.rotation), margin);
    return {c[0], c[1], c[2], c[3]};
}

QRectF grown(const QRectF &r)
{
    // The margins apply on both sides: a 100 by 20 box at (0, 0) becomes 160 by 120 at (-30, -50).
    return r.adjusted(-30, -50, 30, 50);
}

}  // namespace

bool manipulationRunning(EditState state)
{
    // Plain TextBoxMoving and CreateSelecting fall to the default, unlike PdfEditTextBoxMoving.
    switch (state) {
    case EditState::TextBoxExpanding:
    case EditState::PdfEditTextBoxExpanding:
    case EditState::PdfEditTextBoxMoving:
    case EditState::PdfEditTextBoxRotating:
        return true;
    default:
        return false;
    }
}

bool selectionIntersects(const QList<IndexedRecord> &selection, const QList<QPointF> &lasso, EditState state,
                         const QRectF &rect)
{
    if (manipulationRunning(state))
        return true;
    // The box is grown after turning, so the margins run along the page axes whatever the record's
    // rotation.
    for (const IndexedRecord &r : selection)
        if (grown(persistence::boundingRectOfPoints(turnedBox(r, 0))).intersects(rect))
            return true;
    return !lasso.isEmpty() && grown(persistence::boundingRectOfPoints(lasso)).intersects(rect);
}

std::optional<QList<QPointF>> gesturePolygon(const QList<IndexedRecord> &selection, const QList<QPointF> &lasso,
                                             double zoomScale)
{
    if (!lasso.isEmpty())
        return lasso;
    if (selection.isEmpty())
        return std::nullopt;
    const IndexedRecord &first = selection.first();
    // A shape 4 wide at zoom 2 gets 2 + 5 = 7 points of margin. A zoom of zero or less counts as
    // 1, which avoids dividing by zero.
    float margin = annotations::isShapeKind(first.kind) ? float(first.lineWidth * 0.5) : 0.f;
    margin += float(10 / (zoomScale > 0 ? zoomScale : 1));
    return turnedBox(first, margin);
}

QRectF tapMenuRect(const IndexedRecord &record, double overlayScale)
{
    // With t = 2 and a scale of 0.5, the box grows by 2 sideways and by 54 + 2 = 56 up and down
    // before it is turned.
    const double t = annotations::isShapeKind(record.kind) ? record.lineWidth * 0.5 : 2;
    const double s = overlayScale != 0 ? overlayScale : 1;
    const auto c = persistence::rotatedRectCornersWithMargins(record.bounds.x(), record.bounds.y(),
                                                              record.bounds.width(), record.bounds.height(),
                                                              float(record.rotation), float(t), float(27 / s + t));
    return persistence::boundingRectOfPoints({c[0], c[1], c[2], c[3]});
}

QPointF CentreWalk::next(const QPointF &centre, double top, double bottom, double step)
{
    // The comparison is with the centre of the previous call, which is replaced each time, so a
    // slow drift of under 3 points per call still counts as unchanged. The far-off initial value
    // makes a first call start at the centre.
    const bool sameCentre = std::abs(centre.x() - lastCentre.x()) < 3 && std::abs(centre.y() - lastCentre.y()) < 3;
    lastCentre = centre;
    // From y = 100 with top 40, bottom 130 and step 15, the calls give 100, 115 and then 40,
    // because 130 already reaches the bottom.
    if (sameCentre)
        lastPoint = lastPoint.y() + step >= bottom ? QPointF(lastPoint.x(), top) : lastPoint + QPointF(0, step);
    else
        lastPoint = centre;
    return lastPoint;
}

}  // namespace overlay
