#include "ink/CentreLine.h"

#include "ink/CubicCurve.h"
#include "ink/StoredInk.h"
#include "ink/StrokeOutline.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace ink {

namespace {

// A piece's segments keep within this share of its first segment's width.
constexpr double kWidthStep = 0.04;
// Outline values read back from samples stored in single precision differ from the stored ones by
// rounding alone.
constexpr double kOutlineSlack = 1e-3;

float storedFloat(const QByteArray &data, qsizetype index)
{
    return qFromLittleEndian<float>(data.constData() + index * qsizetype(sizeof(float)));
}

// Whether the samples' outline is the stored one, value by value within rounding: the samples are then
// the stroke the outline was made from, and its centre line draws what the outline fills.
bool outlineMatches(const QList<LinePoint> &samples, const QByteArray &drawpaths)
{
    const QByteArray rebuilt = outlineDataFromPoints(samples);
    if (rebuilt.size() != drawpaths.size() - drawpaths.size() % qsizetype(sizeof(float)))
        return false;
    const qsizetype count = rebuilt.size() / qsizetype(sizeof(float));
    for (qsizetype i = 0; i < count; ++i) {
        const double stored = storedFloat(drawpaths, i), made = storedFloat(rebuilt, i);
        if (!(std::fabs(stored - made) <= kOutlineSlack * std::max(1.0, std::fabs(stored))))
            return false;
    }
    return true;
}

// The largest distance of the cubic from a to b (control points c1, c2) from the chord a–b, sampled: with
// d1 and d2 the control points' signed distances from the chord's line, the curve's is
// 3t(1 − t)((1 − t)·d1 + t·d2). The distance of the farther control point from a when the chord has no
// length.
double distanceFromChord(const QPointF &a, const QPointF &c1, const QPointF &c2, const QPointF &b)
{
    const QPointF chord = b - a;
    const double length = std::sqrt(chord.x() * chord.x() + chord.y() * chord.y());
    const QPointF u = c1 - a, v = c2 - a;
    if (length == 0)
        return std::sqrt(std::max(u.x() * u.x() + u.y() * u.y(), v.x() * v.x() + v.y() * v.y()));
    const double d1 = (u.x() * chord.y() - u.y() * chord.x()) / length;
    const double d2 = (v.x() * chord.y() - v.y() * chord.x()) / length;
    constexpr int kSteps = 8;
    double most = 0;
    for (int k = 1; k < kSteps; ++k) {
        const double t = double(k) / kSteps;
        most = std::max(most, std::fabs(3 * t * (1 - t) * ((1 - t) * d1 + t * d2)));
    }
    return most;
}

}  // namespace

double straightnessTolerance(double width)
{
    return std::min(width / 2, kMostStraightnessTolerance);
}

std::optional<std::vector<CentreLinePiece>> centreLineOfStoredInk(const QByteArray &drawpoints,
                                                                 const QByteArray &drawpaths)
{
    // The samples the outline is made from, in storage kept for the thread's next stroke: the export
    // reads every stroke's.
    thread_local QList<LinePoint> samples;
    readSamplesFromDrawPoints(samples, drawpoints);
    const qsizetype n = samples.size();
    if (n < 2 || !outlineMatches(samples, drawpaths))
        return std::nullopt;
    std::vector<QPointF> centres;
    centres.reserve(size_t(n));
    for (const LinePoint &sample : samples)
        centres.emplace_back(sample.avx, sample.avy);
    std::vector<CubicCurveSegment> controls;
    controlPointsInto(centres.data(), n, controls);

    std::vector<CentreLinePiece> pieces;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const double width = (samples[i].avsize + samples[i + 1].avsize) / 2;
        if (!std::isfinite(width) || width <= 0)
            return std::nullopt;
        if (pieces.empty() || std::fabs(width - pieces.back().width) > kWidthStep * pieces.back().width) {
            pieces.push_back({width, QPainterPath(centres[size_t(i)])});
        }
        CentreLinePiece &piece = pieces.back();
        const CubicCurveSegment &segment = controls[size_t(i)];
        const QPointF &from = centres[size_t(i)], &to = centres[size_t(i) + 1];
        if (distanceFromChord(from, segment.controlPoint1, segment.controlPoint2, to) <=
            straightnessTolerance(piece.width))
            piece.path.lineTo(to);
        else
            piece.path.cubicTo(segment.controlPoint1, segment.controlPoint2, to);
    }
    return pieces;
}

}  // namespace ink
