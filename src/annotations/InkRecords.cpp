/*
 * Repaints stored strokes with another brush, samples a record's outline in page space and renders
 * a record to an image. boundPoints keeps its result in the record's tempBoundPoints, with a hash
 * of the inputs beside it. applyBrush rewrites the ink data that this hash covers, so a changed
 * stroke is sampled afresh on the next call.
 */
#include "annotations/InkRecords.h"

#include "annotations/AnnotationKindTable.h"
#include "annotations/AnnotationValues.h"
#include "annotations/Connectors.h"
#include "annotations/DrawInContext.h"

#include "ink/StoredInk.h"
#include "ink/StrokeOutline.h"
#include "values/ColorStrings.h"
#include "values/FloatArrays.h"
#include "persistence/GeometryHelpers.h"
#include "values/RecordAngles.h"

#include <QHashFunctions>
#include <QPainter>

#include <cmath>

namespace annotations {

void applyBrush(persistence::Annotation &a, const ink::BrushBase &brush)
{
    const QList<ink::LinePoint> old = ink::samplesFromDrawPoints(a.drawpoints().value_or(QByteArray()));
    const bool stylus = a.drawispencil().value_or(false);
    QList<ink::LinePoint> fresh;
    fresh.reserve(old.size());
    for (const ink::LinePoint &sample : old) {
        ink::LinePoint next;
        next.x = sample.x;
        next.y = sample.y;
        next.avx = sample.avx;
        next.avy = sample.avy;
        next.azimuth = sample.azimuth;
        next.avazimuth = sample.avazimuth;
        next.altitude = sample.altitude;
        next.force = sample.force;
        next.speed = sample.speed;
        // Both sizes become the brush's, so width differences along the old stroke are lost;
        // opacity is worked out anew from each sample's force.
        next.size = next.avsize = brush.defaultBrushSize;
        next.opacity = brush.sampleOpacity(stylus, sample.force);
        fresh.append(next);
    }
    a.setDrawpoints(ink::drawPointsFromSamples(fresh));
    a.setDrawpaths(ink::drawPathsFromOutline(ink::outlineListFromPoints(fresh)));
    a.setColor(values::stringFromColor(brush.color));
    setBrushName(a, brush.name);
    a.setLinewidth(float(brush.defaultBrushSize));
}

QList<QPointF> boundPoints(persistence::Annotation &a, int step)
{
    const QRectF R = boundRect(a);
    const double sx = scaleX(a), sy = scaleY(a);
    const double angle = a.rotateAngle().value_or(0.0f);
    const bool outlinedShape = kindRow(annotationKind(a)).hitOutline == HitOutline::Shape;
    // Geometry, step and the shape or ink data go into the hash, so a move, turn, scale or edit
    // misses the cache without anyone clearing it. An empty result is never reused and is computed
    // again.
    const std::size_t source =
        qHashMulti(0, R.x(), R.y(), R.width(), R.height(), sx, sy, angle, step,
                   outlinedShape ? a.contents().value_or(QByteArray()) : a.drawpoints().value_or(QByteArray()));
    if (!a.tempBoundPoints.isEmpty() && a.tempBoundPointsSource == source)
        return a.tempBoundPoints;
    a.tempBoundPointsSource = source;
    QList<QPointF> points;
    if (outlinedShape) {
        MyCustomShape shape = customShape(a).value_or(MyCustomShape::initWithShapeType(ShapeType::kRectangle, R));
        shape.rotationAngle = angle;
        // The shape is built unscaled and its points are then scaled away from R's corner: with
        // width 200 and sx = 2 the frame is 100 wide, and a point 30 in ends up 60 in.
        shape.frame = QRectF(R.x(), R.y(), R.width() / sx, R.height() / sy);
        for (const QPointF &p : shape.outlinePoints(step))
            points.append(QPointF((p.x() - R.x()) * sx + R.x(), (p.y() - R.y()) * sy + R.y()));
        a.tempBoundPoints = points;
        return points;
    }
    const QList<float> values = values::floatArrayFromData(a.drawpoints().value_or(QByteArray()));
    QList<QPointF> samples;
    samples.reserve(values.size() / 8);
    points.reserve(values.size() / 8);
    // Eight floats make one sample, x and y first; an incomplete group at the end is ignored.
    for (qsizetype i = 0; i + 8 <= values.size(); i += 8)
        samples.append(QPointF(values[i] * sx + R.x(), values[i + 1] * sy + R.y()));
    for (qsizetype i = 0; i < samples.size(); ++i) {
        points.append(samples[i]);
        if (i + 1 == samples.size())
            break;
        const QPointF A = samples[i], B = samples[i + 1];
        const double L = std::hypot(B.x() - A.x(), B.y() - A.y());
        // Fills the gap strictly between A and B: L = 25 and step = 10 add points at 10 and 20,
        // and B itself follows in the next round.
        for (int k = 1; L > step && k * step < L; ++k)
            points.append(A + (B - A) * (k * step / L));
    }
    if (std::abs(angle) >= 1e-6) {
        // Ink points are still unrotated here. Each is expressed as a fraction of the upright
        // rectangle and read back at that fraction in the turned one. Shapes have returned
        // earlier, because their outline already carries the angle.
        const auto q0 = persistence::rotatedRectCorners(R.x(), R.y(), R.width(), R.height(), 0, 0);
        const auto q1 = persistence::rotatedRectCorners(R.x(), R.y(), R.width(), R.height(), float(angle), 0);
        for (QPointF &p : points) {
            const QPointF uv = quadFractionOfPoint(q0, p);
            p = quadPointAtFraction(q1, false, 0, uv.x(), uv.y());
        }
    }
    // Kept for every stroke of an open note: no room to spare.
    points.squeeze();
    a.tempBoundPoints = points;
    return points;
}

RenderedImage renderedImage(const persistence::Annotation &a)
{
    const double theta = values::recordRadians(a.rotateAngle().value_or(0.0f));
    const QRectF b = boundRect(a);
    const double x = b.x(), y = b.y(), w = b.width(), h = b.height();
    const double c = std::cos(theta), s = std::sin(theta);
    // The rectangle turns about (x, y) and may reach beyond it: with c = 0 and s = 1 a 40 × 20 box
    // spans x - 20 to x and y to y + 40.
    const QRectF corners = persistence::boundingRectOfPoints(
        {QPointF(x, y), QPointF(x + w * c, y + w * s), QPointF(x + w * c - h * s, y + w * s + h * c),
         QPointF(x - h * s, y + h * c)});
    const double grow = a.linewidth().value_or(0.0f) / 2;
    const QRectF r = corners.adjusted(-grow, -grow, grow, grow);
    constexpr double kScale = 4;
    // At least one pixel each way, since a null image cannot be painted on.
    QImage image(qMax(1, int(std::ceil(r.width() * kScale))), qMax(1, int(std::ceil(r.height() * kScale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(kScale);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-r.x(), -r.y());
        drawInContext(a, painter, DrawOptions{});
    }
    return {r, image};
}

}  // namespace annotations
