#include "ink/CubicCurve.h"

#include <QPainterPath>

namespace ink {

namespace {

// The pivots of the inner rows of the tridiagonal system after forward elimination: b₀ = 2 and
// bᵢ = 4 − 1/bᵢ₋₁. They depend only on the row, and from some row on they no longer change in double
// precision, so they are worked out once, by the very operations the elimination performs.
class InnerPivots {
public:
    InnerPivots()
    {
        // The sequence settles on 2 + √3 within a few dozen rows; the bound only guards the loop.
        m_pivots.push_back(2);
        for (int row = 1; row < 200; ++row) {
            const double m = 1 / m_pivots.back();
            const double next = 4 - m * 1;
            if (next == m_pivots.back())
                break;
            m_pivots.push_back(next);
        }
    }
    // bᵢ for the rows i below the last one.
    double operator[](qsizetype i) const
    {
        return i < qsizetype(m_pivots.size()) ? m_pivots[size_t(i)] : m_pivots.back();
    }

private:
    std::vector<double> m_pivots;
};

const InnerPivots &innerPivots()
{
    static const InnerPivots pivots;
    return pivots;
}

}  // namespace

void controlPointsInto(const QPointF *p, qsizetype count, std::vector<CubicCurveSegment> &segments)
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
    // Tridiagonal system in the first control points: row 0 is (0, 2, 1 | P0 + 2·P1), the inner rows
    // (1, 4, 1 | 4·Pi + 2·Pi+1) and the last (2, 7, 0 | 8·Pn−1 + Pn); solved by forward elimination and
    // back substitution. The pivots stay at least 2, so none can vanish. The right sides are kept in the
    // first control points until the back substitution replaces them.
    const InnerPivots &b = innerPivots();
    segments[0].controlPoint1 = p[0] + 2 * p[1];
    for (qsizetype i = 1; i < n - 1; ++i) {
        const double m = 1 / b[i - 1];
        segments[size_t(i)].controlPoint1 =
            (4 * p[i] + 2 * p[i + 1]) - m * segments[size_t(i - 1)].controlPoint1;
    }
    const double m = 2 / b[n - 2];
    const double lastPivot = 7 - m * 1;
    QPointF &last = segments[size_t(n - 1)].controlPoint1;
    last = (8 * p[n - 1] + p[n]) - m * segments[size_t(n - 2)].controlPoint1;
    last = last / lastPivot;
    for (qsizetype i = n - 2; i >= 0; --i)
        segments[size_t(i)].controlPoint1 =
            (segments[size_t(i)].controlPoint1 - 1 * segments[size_t(i + 1)].controlPoint1) / b[i];
    for (qsizetype i = 0; i < n - 1; ++i)
        segments[size_t(i)].controlPoint2 = 2 * p[i + 1] - segments[size_t(i + 1)].controlPoint1;
    segments[size_t(n - 1)].controlPoint2 = (p[n] + segments[size_t(n - 1)].controlPoint1) / 2;
}

std::vector<CubicCurveSegment> controlPointsFromPoints(const QPointF *p, qsizetype count)
{
    std::vector<CubicCurveSegment> segments;
    controlPointsInto(p, count, segments);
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
    controlPointsInto(points, count, segments);
    for (size_t i = 0; i < segments.size(); ++i)
        path.cubicTo(segments[i].controlPoint1, segments[i].controlPoint2, points[i + 1]);
}

void appendCubicCurves(QPainterPath &path, const QList<QPointF> &points)
{
    appendCubicCurves(path, points.constData(), points.size());
}

}  // namespace ink
