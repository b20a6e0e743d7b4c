#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <functional>
#include <vector>

class QPainter;

namespace persistence {
class Annotation;
}

namespace annotations {

struct DrawOptions;

// The drawings of the kinds, as the kind table holds them (AnnotationKindTable.h). Each draws one record
// of its kind into a painter turned about the record's origin; R is the record's rectangle moved by the
// page offset. Only drawInContext calls them, through the table.
void drawInkKind(const persistence::Annotation &a, QPainter &painter, const QRectF &R, const DrawOptions &o);
// Places itself: turns and scales the painter's transform itself and puts it back.
void drawBeautyInkKind(const persistence::Annotation &a, QPainter &painter, const QRectF &R, const DrawOptions &o);
std::function<void(QPainter &)> detachBeautyInkKind(const persistence::Annotation &a, const QRectF &R,
                                                    const DrawOptions &o);
void drawShapeKind(const persistence::Annotation &a, QPainter &painter, const QRectF &R, const DrawOptions &o);
void drawFreeTextKind(const persistence::Annotation &a, QPainter &painter, const QRectF &R, const DrawOptions &o);
void drawImageKind(const persistence::Annotation &a, QPainter &painter, const QRectF &R, const DrawOptions &o);
void drawWidgetKind(const persistence::Annotation &a, QPainter &painter, const QRectF &R, const DrawOptions &o);
void drawCustomStampKind(const persistence::Annotation &a, QPainter &painter, const QRectF &R,
                         const DrawOptions &o);

// Where drawBeautyInkKind puts a record's outline: turned about R's origin, then scaled from it (scale ·
// rotation · translation to R), before the painter's own transform.
QTransform inkPlacement(const persistence::Annotation &a, const QRectF &R);
// Moves an outline's polygon to where `placement` puts it, so that it is filled through the painter's own
// transform: changing the transform for each of many strokes costs more than moving their points.
void placeInkPolygon(std::vector<QPointF> &polygon, const QTransform &placement);

}  // namespace annotations
