#include "ink/StrokeOutline.h"

#include "ink/CubicCurve.h"
#include "ink/MyLine.h"
#include "ink/OutlineArc_p.h"
#include "ink/OutlineWalk_p.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ink {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Joins sharper than this (about 149 degrees) get an arc in stored ink: only near-reversals are round.
// The turn is measured across angle 0 (turn() below), which is the right measure of a join; the live
// outline keeps its own threshold and its plain angle difference (see LiveStrokeOutline.cpp).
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

LinePoint withSides(LinePoint point, const QPointF &direction)
{
    point.setSidePoints(direction.x(), direction.y());
    return point;
}

// Writes the values of an outline into storage that the caller sized for the longest outline, so that
// no value needs a capacity check.
class OutlineWriter {
public:
    explicit OutlineWriter(float *values) : m_values(values), m_next(values) {}
    void point(const QPointF &p)
    {
        *m_next++ = float(p.x());
        *m_next++ = float(p.y());
    }
    void arc(const QPointF &from, const QPointF &centre, double radius, double start, double end)
    {
        point(from);
        *m_next++ = kArcMarker;
        point(centre);
        *m_next++ = float(radius);
        *m_next++ = float(start);
        *m_next++ = float(end);
    }
    void append(const float *values, qsizetype count)
    {
        std::copy_n(values, count, m_next);
        m_next += count;
    }
    // The start point again, which closes the outline.
    void close() { point(QPointF(double(m_values[0]), double(m_values[1]))); }
    qsizetype size() const { return m_next - m_values; }
    const float *values() const { return m_values; }
    QList<float> list() const { return QList<float>(m_values, m_next); }
    QByteArray data() const
    {
        QByteArray bytes(size() * qsizetype(sizeof(float)), Qt::Uninitialized);
        char *to = bytes.data();
        for (const float *value = m_values; value != m_next; ++value, to += sizeof(float))
            qToLittleEndian<float>(*value, to);
        return bytes;
    }

private:
    float *m_values;
    float *m_next;
};

// Whether the join of the side points s1 and s2 around the centre turns by more than the arc
// threshold, measured as the stored format does: d(a1, a2) of their angles in [0, 2π). When both points
// lie in the same half plane of the centre (y ≥ 0, or y < 0), or both left of it, the angles differ by
// at most π and d is simply the angle between the two directions, which a dot product gives without the
// two arc tangents; near the threshold, and when the directions straddle angle 0, the angles decide.
// a1 and a2 are set whenever the answer is yes.
bool turnsBeyondArcThreshold(const QPointF &s1, const QPointF &s2, const QPointF &centre, double &a1,
                             double &a2)
{
    static const double kCosThreshold = std::cos(kArcJoinThreshold);
    constexpr double kMargin = 1e-9;
    const QPointF u = s1 - centre, v = s2 - centre;
    const bool sameHalf = (u.y() >= 0) == (v.y() >= 0) || (u.x() < 0 && v.x() < 0);
    const double lengths = std::sqrt((u.x() * u.x() + u.y() * u.y()) * (v.x() * v.x() + v.y() * v.y()));
    if (sameHalf && lengths > 0) {
        const double cosine = (u.x() * v.x() + u.y() * v.y()) / lengths;
        if (cosine > kCosThreshold + kMargin)
            return false;
    }
    a1 = angleAround(s1, centre);
    a2 = angleAround(s2, centre);
    return turn(a1, a2) > kArcJoinThreshold;
}

// Writes a joint's contribution to one side: the crossing of the two offset segments when they cross,
// otherwise an arc (near-reversals) or the bisector point on the circle of the sample. s1 and s2 are
// the side points of the sample on the segment before and after the joint. The second side runs
// forwards, its arc from s1 through a1 to a2; the first side is written backwards, its arc from s2
// through a2 to a1.
void writeJoin(OutlineWriter &out, const MyLine &before, const MyLine &after, const QPointF &s1,
               const QPointF &s2, const QPointF &centre, double radius, bool backwards)
{
    if (const auto crossing = before.segmentIntersection(after)) {
        out.point(*crossing);
        return;
    }
    double a1 = 0, a2 = 0;
    if (turnsBeyondArcThreshold(s1, s2, centre, a1, a2)) {
        if (backwards)
            out.arc(s2, centre, radius, a2, a1);
        else
            out.arc(s1, centre, radius, a1, a2);
        return;
    }
    const QPointF m = ((s1 - centre) + (s2 - centre)) / 2;
    const double length = std::hypot(m.x(), m.y());
    out.point(length == 0 ? s2 : centre + radius * m / length);
}

}  // namespace

namespace {

// Writes the outline of two or more samples into `out` (sized for 16 values per sample and 16 more).
void writeOutline(OutlineWriter &out, const QList<LinePoint> &p)
{
    const qsizetype n = p.size();
    // The side points of both ends of every segment, taken with that segment's direction: segment i
    // runs from sample i to sample i + 1.
    struct SegmentSides {
        QPointF startFirst, startSecond, endFirst, endSecond;
    };
    thread_local std::vector<SegmentSides> segments;
    segments.resize(size_t(n - 1));
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const LinePoint &a = p[i];
        const LinePoint &b = p[i + 1];
        const SideDirection direction = SideDirection::of(b.avx - a.avx, b.avy - a.avy);
        SegmentSides &sides = segments[size_t(i)];
        direction.sidePoints(a.avx, a.avy, a.avsize, sides.startFirst, sides.startSecond);
        direction.sidePoints(b.avx, b.avy, b.avsize, sides.endFirst, sides.endSecond);
    }

    const QPointF start = centreOf(p[0]);
    const SegmentSides &first = segments.front();
    out.arc(first.startFirst, start, p[0].avsize / 2, angleAround(first.startFirst, start),
            angleAround(first.startSecond, start));

    // The first side runs backwards: its items are written to storage of their own, joint after joint,
    // and copied out in reverse order after the end cap.
    thread_local std::vector<float> backValues;
    thread_local std::vector<qsizetype> backStarts;
    backValues.resize(size_t(8 * n));
    backStarts.clear();
    OutlineWriter back(backValues.data());
    for (qsizetype b = 1; b < n - 1; ++b) {
        const SegmentSides &before = segments[size_t(b - 1)];
        const SegmentSides &after = segments[size_t(b)];
        const QPointF L1 = before.endFirst, R1 = before.endSecond, L2 = after.startFirst, R2 = after.startSecond;
        const QPointF c = centreOf(p[b]);
        const double r = p[b].avsize / 2;
        writeJoin(out, MyLine::withPoints(before.startSecond, R1), MyLine::withPoints(after.endSecond, R2),
                  R1, R2, c, r, false);
        backStarts.push_back(back.size());
        writeJoin(back, MyLine::withPoints(before.startFirst, L1), MyLine::withPoints(after.endFirst, L2), L1,
                  L2, c, r, true);
    }

    const SegmentSides &last = segments.back();
    const QPointF end = centreOf(p[n - 1]);
    out.arc(last.endSecond, end, p[n - 1].avsize / 2, angleAround(last.endSecond, end),
            angleAround(last.endFirst, end));

    qsizetype itemEnd = back.size();
    for (auto start = backStarts.rbegin(); start != backStarts.rend(); ++start) {
        out.append(back.values() + *start, itemEnd - *start);
        itemEnd = *start;
    }
    out.close();
}

// The outline of the samples in working storage reused by every call on the thread; valid until the
// thread's next call. An outline holds at most 8 values for each cap, 16 for each joint and 2 for the
// closing point.
OutlineWriter outlineInWorkingStorage(const QList<LinePoint> &p)
{
    const qsizetype n = p.size();
    thread_local std::vector<float> values;
    values.resize(size_t(16 * n + 16));
    OutlineWriter out(values.data());
    if (n == 1) {
        const LinePoint dot = withSides(p[0], QPointF(0, 1));
        out.point(dot.pt1);
        out.point(dot.pt2);
    } else if (n > 1) {
        writeOutline(out, p);
    }
    return out;
}

// The path elements buildBezierPathFromOutlineList adds for a list of more than six values, read as it
// reads them: the move, three per curve between consecutive points, a line and three per piece for each
// arc, and the closing line unless the outline ends on its start. Exact but where QPainterPath drops a
// line or curve that does not move.
qsizetype outlinePathElementCount(const float *e, qsizetype m)
{
    struct Counter {
        qsizetype count = 1;
        qsizetype runPoints = 1;
        bool endsOnArc = false;
        QPointF start, last;
        void first(const QPointF &p) { start = last = p; }
        void point(const QPointF &p)
        {
            ++runPoints;
            endsOnArc = false;
            last = p;
        }
        void arc(const QPointF &, double, double, double sweep)
        {
            count += 3 * (runPoints - 1) + 1 + 3 * detail::quarterTurnPieces(sweep);
            runPoints = 1;
            endsOnArc = true;
        }
    } counter;
    detail::walkOutline(e, m, counter);
    const qsizetype count = counter.count + 3 * (counter.runPoints - 1);
    const bool endsOnStart = !counter.endsOnArc && counter.runPoints > 1 && counter.last.x() == counter.start.x()
                             && counter.last.y() == counter.start.y();
    return endsOnStart ? count : count + 1;
}

}  // namespace

QList<float> outlineListFromPoints(const QList<LinePoint> &points)
{
    if (points.isEmpty())
        return {};
    return outlineInWorkingStorage(points).list();
}

QByteArray outlineDataFromPoints(const QList<LinePoint> &points)
{
    if (points.isEmpty())
        return {};
    return outlineInWorkingStorage(points).data();
}

bool buildBezierPathFromOutlineList(QPainterPath &path, const float *e, qsizetype m)
{
    path.clear();
    path.setFillRule(Qt::OddEvenFill);
    if (m <= 1)
        return false;
    if (m == 6) {
        path.reserve(2);
        path.moveTo(e[0], e[1]);
        path.lineTo(e[2], e[3]);
        return true;
    }
    if (m == 4) {
        const QPointF a(e[0], e[1]), b(e[2], e[3]);
        const QPointF centre = (a + b) / 2;
        const double radius = std::hypot(b.x() - a.x(), b.y() - a.y()) / 2;
        path.reserve(13);  // a move and four quarter curves
        path.addEllipse(centre, radius, radius);
        return true;
    }
    path.reserve(int(outlinePathElementCount(e, m)));
    thread_local std::vector<QPointF> run;
    run.reserve(size_t(m / 2));
    struct PathBuilder {
        QPainterPath &path;
        std::vector<QPointF> &run;
        void first(const QPointF &p)
        {
            path.moveTo(p);
            run.clear();
            run.push_back(p);
        }
        void point(const QPointF &p) { run.push_back(p); }
        void arc(const QPointF &centre, double radius, double start, double sweep)
        {
            appendCubicCurves(path, run.data(), qsizetype(run.size()));
            detail::appendArc(path, centre, radius, start, sweep);
            run.clear();
            run.push_back(path.currentPosition());
        }
    } builder{path, run};
    detail::walkOutline(e, m, builder);
    appendCubicCurves(path, run.data(), qsizetype(run.size()));
    path.closeSubpath();
    path.setFillRule(Qt::WindingFill);
    return true;
}

std::optional<QPainterPath> bezierPathFromOutlineList(const float *values, qsizetype count)
{
    QPainterPath path;
    if (!buildBezierPathFromOutlineList(path, values, count))
        return std::nullopt;
    return path;
}

std::optional<QPainterPath> bezierPathFromOutlineList(const QList<float> &values)
{
    return bezierPathFromOutlineList(values.constData(), values.size());
}

}  // namespace ink
