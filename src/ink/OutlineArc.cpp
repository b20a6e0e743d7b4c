/*
 * Adds circular arcs to a painter path as cubic curves and measures their sweeps. The piece count
 * is a function of its own because StrokeOutline.cpp reserves path elements with it, so it must
 * match what appendArc adds.
 */
#include "ink/OutlineArc_p.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ink::detail {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

}  // namespace

int quarterTurnPieces(double sweep)
{
    // Written as a negation so that a NaN sweep also gives no pieces.
    if (!(sweep > 0))
        return 0;
    constexpr double kQuarterTurn = kTwoPi / 4;
    // The small subtraction keeps rounding just above a quarter turn from costing another piece;
    // the lower bound still gives a tiny sweep one.
    return std::clamp(int(std::ceil(std::min(sweep, kTwoPi) / kQuarterTurn - 1e-9)), 1, 4);
}

void appendArc(QPainterPath &path, const QPointF &centre, double radius, double start, double sweep)
{
    const auto at = [&](double angle) { return centre + radius * QPointF(std::cos(angle), std::sin(angle)); };
    path.lineTo(at(start));
    if (!(sweep > 0))
        return;
    sweep = std::min(sweep, kTwoPi);
    const int pieces = quarterTurnPieces(sweep);
    const double step = sweep / pieces;
    // A quarter turn at radius 10 gives a handle of about 5.523.
    const double handle = 4.0 / 3.0 * std::tan(step / 4) * radius;
    double angle = start;
    QPointF from(std::cos(angle), std::sin(angle));
    for (int piece = 1; piece <= pieces; ++piece) {
        angle = piece == pieces ? start + sweep : start + piece * step;
        const QPointF to(std::cos(angle), std::sin(angle));
        // The tangent of increasing angle at (cos a, sin a) is (−sin a, cos a).
        path.cubicTo(centre + radius * from + handle * QPointF(-from.y(), from.x()),
                     centre + radius * to - handle * QPointF(-to.y(), to.x()), centre + radius * to);
        from = to;
    }
}

double sweepBetween(double start, double end)
{
    // fmod keeps the sign of the difference: from 6 to 1 it gives −5, which becomes about 1.283.
    double sweep = std::fmod(end - start, kTwoPi);
    if (sweep < 0)
        sweep += kTwoPi;
    return sweep;
}

}  // namespace ink::detail
