#include "ink/CubicCurve.h"

#include <QPainterPath>

namespace ink {

namespace {

void fillControlPoints(const QPointF *p, qsizetype count, std::vector<CubicCurveSegment> &segments)
{
    segments.clear();
    const qsizetype n = count - 1;
    if (n < 1)
        return;
    segments.resize(size_t(n));
    if (n == 1) {
        const QPointF cp1 = (2 * p[0] + p[1]) / 3;
        segments[0] = {cp1, 2 * cp1 - p[0]};
        return;
    }
    // Tridiagonal system in the first control points, solved by forward elimination and back
    // substitution. The pivots stay at least 2, so none can vanish.
    const size_t count_ = static_cast<size_t>(n);
    // Working storage reused by every call on the thread: outlines are read for every stroke drawn.
    thread_local std::vector<double> a, b, c;
    thread_local std::vector<QPointF> r;
    a.resize(count_);
    b.resize(count_);
    c.resize(count_);
    r.resize(count_);
    a[0] = 0;
    b[0] = 2;
    c[0] = 1;
    r[0] = p[0] + 2 * p[1];
    for (qsizetype i = 1; i < n - 1; ++i) {
        a[size_t(i)] = 1;
        b[size_t(i)] = 4;
        c[size_t(i)] = 1;
        r[size_t(i)] = 4 * p[i] + 2 * p[i + 1];
    }
    a[size_t(n - 1)] = 2;
    b[size_t(n - 1)] = 7;
    c[size_t(n - 1)] = 0;
    r[size_t(n - 1)] = 8 * p[n - 1] + p[n];
    for (size_t i = 1; i < size_t(n); ++i) {
        const double m = a[i] / b[i - 1];
        b[i] -= m * c[i - 1];
        r[i] -= m * r[i - 1];
    }
    segments[size_t(n - 1)].controlPoint1 = r[size_t(n - 1)] / b[size_t(n - 1)];
    for (qsizetype i = n - 2; i >= 0; --i)
        segments[size_t(i)].controlPoint1
            = (r[size_t(i)] - c[size_t(i)] * segments[size_t(i + 1)].controlPoint1) / b[size_t(i)];
    for (qsizetype i = 0; i < n - 1; ++i)
        segments[size_t(i)].controlPoint2 = 2 * p[i + 1] - segments[size_t(i + 1)].controlPoint1;
    segments[size_t(n - 1)].controlPoint2 = (p[n] + segments[size_t(n - 1)].controlPoint1) / 2;
}

}  // namespace

std::vector<CubicCurveSegment> controlPointsFromPoints(const QPointF *p, qsizetype count)
{
    std::vector<CubicCurveSegment> segments;
    fillControlPoints(p, count, segments);
    return segments;
}

std::vector<CubicCurveSegment> controlPointsFromPoints(const QList<QPointF> &points)
{
    return controlPointsFromPoints(points.constData(), points.size());
}

void appendCubicCurves(QPainterPath &path, const QPointF *points, qsizetype count)
{
    if (count < 2)
        return;
    thread_local std::vector<CubicCurveSegment> segments;
    fillControlPoints(points, count, segments);
    for (size_t i = 0; i < segments.size(); ++i)
        path.cubicTo(segments[i].controlPoint1, segments[i].controlPoint2, points[i + 1]);
}

void appendCubicCurves(QPainterPath &path, const QList<QPointF> &points)
{
    appendCubicCurves(path, points.constData(), points.size());
}

}  // namespace ink
