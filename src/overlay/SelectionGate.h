#pragma once

#include "overlay/IndexedRecord.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace overlay {

// The kinds of direct manipulation that make every gesture act on the selection, and the lasso.
enum class EditState {
    None = 0,
    TextBoxMoving = 1,
    TextBoxExpanding = 3,
    PdfEditTextBoxExpanding = 6,
    PdfEditTextBoxMoving = 7,
    PdfEditTextBoxRotating = 8,
    CreateSelecting = 9,
};

// Whether a manipulation is running that takes every gesture (states 3, 6, 7, 8).
bool manipulationRunning(EditState state);

// Whether the selection, each record's turned box grown by 30 points left and right and 50 above and
// below (and the lasso's box the same way), touches `rect`. Always true while a manipulation runs.
bool selectionIntersects(const QList<IndexedRecord> &selection, const QList<QPointF> &lasso, EditState state,
                         const QRectF &rect);

// The polygon a gesture must start in to act on the selection: the lasso when there is one, else the
// first selected record's turned box grown by half its line width (shapes) plus 10 / zoom. Nothing for
// an empty selection without lasso.
std::optional<QList<QPointF>> gesturePolygon(const QList<IndexedRecord> &selection, const QList<QPointF> &lasso,
                                             double zoomScale);

// Where the selection menu of a tapped record points: its box grown by t sideways and 27 / s + t up and
// down (t is half the line width for shapes, else 2; s the overlay's horizontal scale), turned, and then
// the bounding rectangle of that.
QRectF tapMenuRect(const IndexedRecord &record, double overlayScale);

// The next point of pastes and additions at the visible centre: a centre that moved by 3 points or more
// starts again at the centre; an unchanged one steps 15 points down from the last point, and back up to
// `top` (keeping x) once the step reaches `bottom`.
struct CentreWalk {
    QPointF lastCentre{-1e9, -1e9};
    QPointF lastPoint;
    QPointF next(const QPointF &centre, double top, double bottom, double step = 15);
};

}  // namespace overlay
