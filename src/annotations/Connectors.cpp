#include "annotations/Connectors.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"

#include "ink/MyLine.h"
#include "persistence/PointListStrings.h"
#include "persistence/fetch/FetchHelpers.h"

#include <cmath>

namespace annotations {

namespace {

double cross(const QPointF &a, const QPointF &b)
{
    return a.x() * b.y() - a.y() * b.x();
}

double length(const QPointF &v)
{
    return std::hypot(v.x(), v.y());
}

// The place of an attached end on its target, or nothing when the target or the place is missing.
std::optional<QPointF> attachedEnd(const persistence::Annotation &target, const std::optional<QString> &place)
{
    if (!place || place->isEmpty())
        return std::nullopt;
    const QPointF uv = persistence::pointsFromListString(*place).value(0);
    if (target.type() == kinds::Line) {
        const auto line = customShape(target);
        if (!line || line->points.size() < 2)
            return std::nullopt;
        return line->points[0] + uv.x() * (line->points[1] - line->points[0]);
    }
    const QRectF r = boundRect(target);
    const auto corners = persistence::rotatedRectCorners(r.x(), r.y(), r.width(), r.height(),
                                                         target.rotateAngle().value_or(0.0f), 0);
    return quadPointAtFraction(corners, false, 0, uv.x(), uv.y());
}

}  // namespace

QPointF quadPointAtFraction(const persistence::RectFramePoints &c, bool flip, int rotation, double u, double v)
{
    double s = u, t = v;
    switch (rotation) {
    case 90:
        s = v;
        t = 1 - u;
        break;
    case 180:
        s = 1 - u;
        t = 1 - v;
        break;
    case 270:
        s = 1 - v;
        t = u;
        break;
    default:
        if (flip)
            t = 1 - v;
        break;
    }
    const QPointF a = c[0] + s * (c[1] - c[0]);
    const QPointF b = c[3] + s * (c[2] - c[3]);
    return a + t * (b - a);
}

QPointF quadFractionOfPoint(const persistence::RectFramePoints &c, const QPointF &p)
{
    double width = length(c[1] - c[0]);
    double height = length(c[3] - c[0]);
    if (width == 0)
        width = 1;
    if (height == 0)
        height = 1;
    const double dl = ink::MyLine::withPoints(c[0], c[3]).projectPoint(p.x(), p.y()).distance;
    const double dt = ink::MyLine::withPoints(c[0], c[1]).projectPoint(p.x(), p.y()).distance;
    const double u = cross(c[0] - p, c[3] - p) < 0 ? dl / width : -dl / width;
    const double v = cross(c[0] - p, c[1] - p) > 0 ? dt / height : -dt / height;
    return QPointF(u, v);
}

void fetchLinkedConnectors(persistence::Annotation &a, store::ManagedObjectContext &context)
{
    const QString name = a.recordName().value_or(QString());
    const auto connectors = persistence::fetchObjects<persistence::Annotation>(
        persistence::predicateFor(QStringLiteral("connector1recordname = %@ OR connector2recordname = %@"),
                                  {name, name}),
        context);
    a.connectors_linked.clear();
    for (const auto &connector : connectors)
        a.connectors_linked.append(connector->objectID());
}

QList<std::shared_ptr<persistence::Annotation>> updateLinkedConnectors(persistence::Annotation &moved,
                                                                       store::ManagedObjectContext &context)
{
    QList<std::shared_ptr<persistence::Annotation>> connectors;
    const QString name = moved.recordName().value_or(QString());
    const auto self = std::dynamic_pointer_cast<persistence::Annotation>(context.objectWithID(moved.objectID()));
    for (const auto &id : moved.connectors_linked) {
        auto connector = std::dynamic_pointer_cast<persistence::Annotation>(context.objectWithID(id));
        if (!connector)
            continue;
        if (connector->connector1recordname() == name)
            connector->connector1_temp = self;
        if (connector->connector2recordname() == name)
            connector->connector2_temp = self;
        followAttachedTargets(*connector, name);
        connectors.append(connector);
    }
    return connectors;
}

void followAttachedTargets(persistence::Annotation &c, const QString &recordName)
{
    auto shape = customShape(c);
    if (!shape || shape->points.size() < 2)
        return;
    QPointF ends[2] = {shape->points[0], shape->points[1]};
    const std::optional<QString> names[2] = {c.connector1recordname(), c.connector2recordname()};
    const std::optional<QString> places[2] = {c.connector1pt(), c.connector2pt()};
    const std::shared_ptr<persistence::Annotation> targets[2] = {c.connector1_temp.lock(), c.connector2_temp.lock()};
    for (int k = 0; k < 2; ++k) {
        if (names[k] != recordName || !targets[k])
            continue;
        if (const auto end = attachedEnd(*targets[k], places[k]))
            ends[k] = *end;
    }
    const QRectF r(std::min(ends[0].x(), ends[1].x()), std::min(ends[0].y(), ends[1].y()),
                   std::max(1.0, std::abs(ends[0].x() - ends[1].x())),
                   std::max(1.0, std::abs(ends[0].y() - ends[1].y())));
    c.setScalex(1.0f);
    c.setScaley(1.0f);
    shape->frame = r;
    writeBounds(c, r);
    c.setRotateAngle(0.0f);
    shape->points[0] = ends[0];
    shape->points[1] = ends[1];
    setCustomShape(c, *shape);
}

void detachConnectors(persistence::Annotation &a, store::ManagedObjectContext &context)
{
    // Any deleted object may have connectors hanging on it, not only a connector itself.
    const QString name = a.recordName().value_or(QString());
    for (qsizetype i = a.connectors_linked.size() - 1; i >= 0; --i) {
        auto c = std::dynamic_pointer_cast<persistence::Annotation>(context.objectWithID(a.connectors_linked[i]));
        if (!c)
            continue;
        if (c->connector1recordname().value_or(QString()) == name) {
            c->setConnector1recordname(std::nullopt);
            c->setConnector1pt(std::nullopt);
            a.connectors_linked.removeAt(i);
        } else if (c->connector2recordname().value_or(QString()) == name) {
            c->setConnector2recordname(std::nullopt);
            c->setConnector2pt(std::nullopt);
            a.connectors_linked.removeAt(i);
        }
    }
}

}  // namespace annotations
