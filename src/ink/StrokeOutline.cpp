#include "ink/StrokeOutline.h"

#include "ink/CubicCurve.h"
#include "ink/MyLine.h"

#include <cmath>
#include <vector>

namespace ink {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Joins sharper than this (about 149 degrees) get an arc in stored ink.
constexpr double kArcJoinThreshold = 2.6;

double angleAround(const QPointF &point, const QPointF &centre)
{
    double angle = std::atan2(point.y() - centre.y(), point.x() - centre.x());
    if (angle < 0)
        angle += kTwoPi;
    return angle;
}

double turn(double a1, double a2)
{
    return std::min(std::abs(a2 + kTwoPi - a1), std::abs(a2 - a1));
}

QPointF centreOf(const LinePoint &point)
{
    return QPointF(point.avx, point.avy);
}

QPointF directionOf(const LinePoint &from, const LinePoint &to)
{
    return QPointF(to.avx - from.avx, to.avy - from.avy);
}

LinePoint withSides(LinePoint point, const QPointF &direction)
{
    point.setSidePoints(direction.x(), direction.y());
    return point;
}

class OutlineWriter {
public:
    explicit OutlineWriter(QList<float> &list) : m_list(list) {}
    void point(const QPointF &p)
    {
        m_list.append(float(p.x()));
        m_list.append(float(p.y()));
    }
    void arc(const QPointF &from, const QPointF &centre, double radius, double start, double end)
    {
        point(from);
        m_list.append(kArcMarker);
        point(centre);
        m_list.append(float(radius));
        m_list.append(float(start));
        m_list.append(float(end));
    }

private:
    QList<float> &m_list;
};

// A joint's contribution to one side: the crossing of the two offset segments when they cross,
// otherwise an arc (near-reversals) or the bisector point on the circle of the sample.
struct SideJoin {
    bool isArc = false;
    QPointF point;
    double a1 = 0;
    double a2 = 0;
    QPointF centre;
    double radius = 0;
};

SideJoin joinSide(const MyLine &before, const MyLine &after, const QPointF &s1, const QPointF &s2,
                  const QPointF &centre, double radius)
{
    if (const auto crossing = before.segmentIntersection(after))
        return {false, *crossing, 0, 0, centre, radius};
    const double a1 = angleAround(s1, centre);
    const double a2 = angleAround(s2, centre);
    if (turn(a1, a2) > kArcJoinThreshold)
        return {true, QPointF(), a1, a2, centre, radius};
    const QPointF m = ((s1 - centre) + (s2 - centre)) / 2;
    const double length = std::hypot(m.x(), m.y());
    if (length == 0)
        return {false, s2, 0, 0, centre, radius};
    return {false, centre + radius * m / length, 0, 0, centre, radius};
}

}  // namespace

QList<float> outlineListFromPoints(const QList<LinePoint> &p)
{
    QList<float> list;
    const qsizetype n = p.size();
    if (n == 0)
        return list;
    OutlineWriter out(list);
    if (n == 1) {
        const LinePoint dot = withSides(p[0], QPointF(0, 1));
        out.point(dot.pt1);
        out.point(dot.pt2);
        return list;
    }
    list.reserve(n * 4 + 20);
    // The side points of both ends of every segment, taken with that segment's direction: segment i
    // runs from sample i to sample i + 1.
    struct SegmentSides {
        QPointF startFirst, startSecond, endFirst, endSecond;
    };
    std::vector<SegmentSides> segments(size_t(n - 1));
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const QPointF direction = directionOf(p[i], p[i + 1]);
        LinePoint a = p[i];
        a.setSidePoints(direction.x(), direction.y());
        LinePoint b = p[i + 1];
        b.setSidePoints(direction.x(), direction.y());
        segments[size_t(i)] = {a.pt1, a.pt2, b.pt1, b.pt2};
    }

    const QPointF start = centreOf(p[0]);
    const SegmentSides &first = segments.front();
    out.arc(first.startFirst, start, p[0].avsize / 2, angleAround(first.startFirst, start),
            angleAround(first.startSecond, start));

    // The first side runs backwards; its items are collected and written after the end cap.
    std::vector<SideJoin> back;
    back.reserve(size_t(n));
    for (qsizetype b = 1; b < n - 1; ++b) {
        const SegmentSides &before = segments[size_t(b - 1)];
        const SegmentSides &after = segments[size_t(b)];
        const QPointF L1 = before.endFirst, R1 = before.endSecond, L2 = after.startFirst, R2 = after.startSecond;
        const QPointF c = centreOf(p[b]);
        const double r = p[b].avsize / 2;

        const SideJoin second = joinSide(MyLine::withPoints(before.startSecond, R1),
                                         MyLine::withPoints(after.endSecond, R2), R1, R2, c, r);
        if (second.isArc)
            out.arc(R1, c, r, second.a1, second.a2);
        else
            out.point(second.point);

        SideJoin firstSide = joinSide(MyLine::withPoints(before.startFirst, L1),
                                      MyLine::withPoints(after.endFirst, L2), L1, L2, c, r);
        if (firstSide.isArc)
            firstSide.point = L2;  // the arc record starts at L2 and runs from a2 to a1
        back.push_back(firstSide);
    }

    const SegmentSides &last = segments.back();
    const QPointF end = centreOf(p[n - 1]);
    out.arc(last.endSecond, end, p[n - 1].avsize / 2, angleAround(last.endSecond, end),
            angleAround(last.endFirst, end));

    for (auto join = back.rbegin(); join != back.rend(); ++join) {
        if (join->isArc)
            out.arc(join->point, join->centre, join->radius, join->a2, join->a1);
        else
            out.point(join->point);
    }
    list.append(list[0]);
    list.append(list[1]);
    return list;
}

std::optional<QPainterPath> bezierPathFromOutlineList(const float *e, qsizetype m)
{
    if (m <= 1)
        return std::nullopt;
    QPainterPath path;
    path.reserve(int(2 * m));  // a cubic element per point takes three entries
    if (m == 6) {
        path.moveTo(e[0], e[1]);
        path.lineTo(e[2], e[3]);
        return path;
    }
    if (m == 4) {
        const QPointF a(e[0], e[1]), b(e[2], e[3]);
        const QPointF centre = (a + b) / 2;
        const double radius = std::hypot(b.x() - a.x(), b.y() - a.y()) / 2;
        path.addEllipse(centre, radius, radius);
        return path;
    }
    path.moveTo(e[0], e[1]);
    thread_local std::vector<QPointF> run;
    run.clear();
    run.reserve(size_t(m / 2));
    run.emplace_back(e[0], e[1]);
    qsizetype i = 2;
    while (i < m) {
        if (e[i] < kArcMarkerBound) {
            if (i + 5 >= m)
                break;  // an arc record cut short: keep what came before it
            appendCubicCurves(path, run.data(), qsizetype(run.size()));
            const double cx = e[i + 1], cy = e[i + 2], radius = e[i + 3];
            const double startAngle = e[i + 4];
            double sweep = double(e[i + 5]) - startAngle;
            while (sweep < 0)
                sweep += kTwoPi;
            // Angles grow clockwise on screen (y down); Qt's grow anticlockwise, hence the signs.
            path.arcTo(QRectF(cx - radius, cy - radius, 2 * radius, 2 * radius), -startAngle * 180 / M_PI,
                       -sweep * 180 / M_PI);
            run.clear();
            run.push_back(path.currentPosition());
            i += 6;
        } else {
            if (i + 1 >= m)
                break;  // a point without its y value
            run.emplace_back(e[i], e[i + 1]);
            i += 2;
        }
    }
    appendCubicCurves(path, run.data(), qsizetype(run.size()));
    path.closeSubpath();
    path.setFillRule(Qt::WindingFill);
    return path;
}

std::optional<QPainterPath> bezierPathFromOutlineList(const QList<float> &values)
{
    return bezierPathFromOutlineList(values.constData(), values.size());
}

}  // namespace ink
