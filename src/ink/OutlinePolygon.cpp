#include "ink/OutlinePolygon.h"

#include "ink/CubicCurve.h"
#include "ink/OutlineWalk_p.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ink {

namespace {

// No curve or arc is cut into more pieces than this, whatever its size: a damaged list cannot make
// the polygon grow without bound before the point limit is checked.
constexpr int kMostPiecesPerCurve = 512;
// Round caps and joins are small circles whose chords would show as corners at the curves' tolerance:
// they are flattened to this share of it, as finely as the painter flattens the path's arcs.
constexpr double kArcToleranceShare = 0.25;

// Appends the points of curves and arcs, each flattened into as few pieces as keep it within the
// tolerance.
class PolygonWriter {
public:
    // A curve whose larger second difference is no longer than 1 / m_curveFactor needs one piece, no
    // longer than 4 / m_curveFactor two: compared as squares, so that most curves need no root.
    PolygonWriter(std::vector<QPointF> &polygon, double tolerance)
        : m_polygon(polygon), m_arcTolerance(kArcToleranceShare * tolerance), m_curveFactor(0.75 / tolerance),
          m_onePiece(1 / (m_curveFactor * m_curveFactor)), m_twoPieces(16 / (m_curveFactor * m_curveFactor))
    {
    }

    bool full() const { return qsizetype(m_polygon.size()) > kMaxOutlinePolygonPoints; }
    void add(const QPointF &p) { m_polygon.push_back(p); }

    // The cubic from the polygon's last point p0 through c1 and c2 to p3, in pieces of equal parameter
    // steps. Their number follows Wang's bound: n pieces keep a cubic within 3/4 · M / n² of its chords,
    // M the larger length of its two second differences.
    void cubic(const QPointF &p0, const QPointF &c1, const QPointF &c2, const QPointF &p3)
    {
        const QPointF d1 = p0 - 2 * c1 + c2, d2 = c1 - 2 * c2 + p3;
        const double squared = std::max(QPointF::dotProduct(d1, d1), QPointF::dotProduct(d2, d2));
        if (squared <= m_onePiece) {
            m_polygon.push_back(p3);
            return;
        }
        int pieces = 2;
        if (squared > m_twoPieces) {
            const double needed = std::ceil(std::sqrt(m_curveFactor * std::sqrt(squared)));
            pieces = int(std::min<double>(kMostPiecesPerCurve, needed));
        }
        // Forward differences of p(t) = a·t³ + b·t² + c·t + p0 at steps of h.
        const double h = 1.0 / pieces, h2 = h * h, h3 = h2 * h;
        const QPointF a = (p3 - p0) + 3 * (c1 - c2), b = 3 * d1, c = 3 * (c1 - p0);
        QPointF p = p0;
        QPointF delta = a * h3 + b * h2 + c * h;
        QPointF delta2 = a * (6 * h3) + b * (2 * h2);
        const QPointF delta3 = a * (6 * h3);
        for (int i = 1; i < pieces; ++i) {
            p += delta;
            delta += delta2;
            delta2 += delta3;
            m_polygon.push_back(p);
        }
        m_polygon.push_back(p3);
    }

    // The arc round `centre` from `start` through `sweep` (as the path's arcs: a line to its start, then
    // along the circle), in equal steps whose chords stay within the arcs' tolerance: the sagitta of a
    // step θ is r · (1 − cos(θ/2)) ≤ r · θ²/8. Returns the arc's end, computed as the path computes it.
    QPointF arc(const QPointF &centre, double radius, double start, double sweep)
    {
        const auto at = [&](double angle) {
            return centre + radius * QPointF(std::cos(angle), std::sin(angle));
        };
        const QPointF from = at(start);
        m_polygon.push_back(from);
        if (!(sweep > 0))
            return from;
        sweep = std::min(sweep, 2 * std::numbers::pi);
        const double r = std::abs(radius);
        const double step = r > 0 ? std::sqrt(8 * m_arcTolerance / r) : sweep;
        const int pieces = int(std::clamp<double>(std::ceil(sweep / step), 1, kMostPiecesPerCurve));
        const double turn = sweep / pieces;
        const double cosine = std::cos(turn), sine = std::sin(turn);
        QPointF spoke = from - centre;
        for (int i = 1; i < pieces; ++i) {
            spoke = QPointF(spoke.x() * cosine - spoke.y() * sine, spoke.x() * sine + spoke.y() * cosine);
            m_polygon.push_back(centre + spoke);
        }
        const QPointF end = at(start + sweep);
        m_polygon.push_back(end);
        return end;
    }

private:
    std::vector<QPointF> &m_polygon;
    double m_arcTolerance;
    double m_curveFactor;
    double m_onePiece;
    double m_twoPieces;
};

// Walks an outline list into a polygon: each run of points becomes the smooth curve through them, as
// in the path.
class PolygonBuilder {
public:
    PolygonBuilder(std::vector<QPointF> &polygon, double tolerance, std::vector<QPointF> &run,
                   std::vector<CubicCurveSegment> &segments)
        : m_writer(polygon, tolerance), m_run(run), m_segments(segments)
    {
    }

    void first(const QPointF &p)
    {
        m_writer.add(p);
        m_run.clear();
        m_run.push_back(p);
    }
    void point(const QPointF &p) { m_run.push_back(p); }
    void arc(const QPointF &centre, double radius, double start, double sweep)
    {
        endRun();
        if (m_full)
            return;
        const QPointF end = m_writer.arc(centre, radius, start, sweep);
        m_full = m_writer.full();
        m_run.clear();
        m_run.push_back(end);
    }
    // Flattens the run so far, unless the polygon is full.
    void endRun()
    {
        if (m_full)
            return;
        controlPointsInto(m_run.data(), qsizetype(m_run.size()), m_segments);
        for (size_t i = 0; i < m_segments.size() && !m_full; ++i) {
            m_writer.cubic(m_run[i], m_segments[i].controlPoint1, m_segments[i].controlPoint2, m_run[i + 1]);
            m_full = m_writer.full();
        }
    }
    bool full() const { return m_full; }

private:
    PolygonWriter m_writer;
    std::vector<QPointF> &m_run;
    std::vector<CubicCurveSegment> &m_segments;
    bool m_full = false;
};

bool allFinite(const float *values, qsizetype count)
{
    bool finite = true;
    for (qsizetype i = 0; i < count; ++i)
        finite &= std::isfinite(values[i]);
    return finite;
}

}  // namespace

std::optional<double> outlineTolerance(const QTransform &toDevice)
{
    if (toDevice.type() == QTransform::TxProject)
        return std::nullopt;
    // The largest stretch of the linear part: its larger singular value.
    const double a = toDevice.m11(), b = toDevice.m12(), c = toDevice.m21(), d = toDevice.m22();
    const double squares = a * a + b * b + c * c + d * d;
    const double determinant = a * d - b * c;
    const double spread = std::sqrt(std::max(0.0, squares * squares - 4 * determinant * determinant));
    const double stretch = std::sqrt((squares + spread) / 2);
    if (!std::isfinite(stretch) || !(stretch > 0) || !std::isfinite(toDevice.dx()) ||
        !std::isfinite(toDevice.dy()))
        return std::nullopt;
    return kOutlineFlatness / stretch;
}

bool buildOutlinePolygon(std::vector<QPointF> &polygon, const float *values, qsizetype count,
                         double tolerance)
{
    polygon.clear();
    if (count <= 1 || count == 4 || count == 6 || !(tolerance > 0) || !std::isfinite(tolerance) ||
        !allFinite(values, count))
        return false;
    polygon.reserve(size_t(count / 2) + 64);
    thread_local std::vector<QPointF> run;
    thread_local std::vector<CubicCurveSegment> segments;
    PolygonBuilder builder(polygon, tolerance, run, segments);
    detail::walkOutline(values, count, builder);
    builder.endRun();
    if (builder.full()) {
        polygon.clear();
        return false;
    }
    return true;
}

}  // namespace ink
