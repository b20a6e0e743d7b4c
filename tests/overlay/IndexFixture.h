#pragma once

#include "overlay/RecordIndex.h"

#include <QRectF>

// Index entries made by hand: a record of a kind at a rectangle, its outline the rectangle's corners and
// edge middles (what a plain record's outline is) unless given.
inline overlay::IndexedRecord entry(const QString &name, annotations::AnnotationKind kind, const QRectF &bounds,
                                    double order = 0)
{
    overlay::IndexedRecord r;
    r.recordName = name;
    r.kind = kind;
    r.bounds = bounds;
    r.order = order;
    r.isGroup = kind == annotations::AnnotationKind::Group;
    r.drawingClass = annotations::drawingOrderClass(kind, std::nullopt);
    r.hasCoverAttributes = true;
    const QPointF c = bounds.center();
    r.outline = {bounds.topLeft(), bounds.topRight(), bounds.bottomRight(), bounds.bottomLeft(),
                 QPointF(bounds.left(), c.y()), QPointF(bounds.right(), c.y()), QPointF(c.x(), bounds.top()),
                 QPointF(c.x(), bounds.bottom())};
    return r;
}

inline overlay::IndexedRecord member(overlay::IndexedRecord r, const QString &group)
{
    r.groupRecordName = group;
    return r;
}

// A closed loop of `count` points around the rectangle.
inline QList<QPointF> loopAround(const QRectF &rect, int count = 12)
{
    QList<QPointF> points;
    for (int i = 0; i < count; ++i) {
        const double t = 2 * M_PI * i / count;
        points.append(rect.center() + QPointF(std::cos(t) * rect.width() * 0.75, std::sin(t) * rect.height() * 0.75));
    }
    return points;
}
