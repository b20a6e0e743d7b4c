/*
 * Maps a time fraction to progress, and progress to a value between two variants. The options
 * select a spring or a timing curve for the first step; interpolateValue does the second according
 * to the type of the end value. Curve progress stays within 0 to 1, but a spring can leave that
 * range, so the interpolation also has to work beyond its end points. The functions keep no state,
 * and equal arguments give equal results.
 */
#include "platform/ui/AnimationCurve.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

// The two inner control points of a cubic curve; the outer ones are fixed at (0,0) and (1,1).
struct Bezier {
    double x1, y1, x2, y2;
};

// One coordinate of the curve at parameter s. The first end point is 0, so its term drops out, and
// the last is 1, which leaves s cubed. For s = 0.5, p1 = 0.42 and p2 = 0.58 the sum is 0.1575 +
// 0.2175 + 0.125 = 0.5.
double bezierComponent(double s, double p1, double p2)
{
    const double u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

// y of a timing Bezier through (0,0) and (1,1) at the given x, found by bisection on the curve's x.
double solveBezier(const Bezier &b, double x)
{
    // Bisection needs x to grow with s, which holds while x1 and x2 lie in 0 to 1, as in the
    // curves below. Sixty halvings narrow the interval to 2^-60, so no convergence test is needed.
    double low = 0, high = 1, s = x;
    for (int i = 0; i < 60; ++i) {
        s = (low + high) / 2;
        if (bezierComponent(s, b.x1, b.x2) < x)
            low = s;
        else
            high = s;
    }
    return bezierComponent(s, b.y1, b.y2);
}

// A p outside 0 to 1 extrapolates: from 10 to 20 at 1.1 gives 21.
double lerp(double a, double b, double p)
{
    return a + (b - a) * p;
}

}  // namespace

double curveProgress(AnimationCurve curve, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    // The ends are returned exactly, without the small error of the bisection.
    if (t == 0.0 || t == 1.0)
        return t;
    switch (curve) {
    case AnimationCurve::Linear:
        return t;
    case AnimationCurve::EaseIn:
        // Halfway through the time, EaseIn has covered about 0.315 of the way; EaseOut, its mirror
        // image, about 0.685.
        return solveBezier({0.42, 0.0, 1.0, 1.0}, t);
    case AnimationCurve::EaseOut:
        return solveBezier({0.0, 0.0, 0.58, 1.0}, t);
    case AnimationCurve::EaseInOut:
        return solveBezier({0.42, 0.0, 0.58, 1.0}, t);
    }
    return t;
}

double springProgress(const SpringParameters &spring, double t, double duration)
{
    // The formulas below only come close to 1: a ratio of 1 without initial velocity reaches about
    // 0.992 as t nears 1. This line closes the gap.
    if (t >= 1.0)
        return 1.0;
    if (t <= 0.0)
        return 0.0;
    // The envelope has shrunk to a thousandth of the distance at the end of the animation.
    const double zeta = std::max(spring.dampingRatio, 0.01);
    // A velocity of 2 distances per second over 0.25 s becomes 0.5 distances per time fraction,
    // which is the slope of the formulas at t = 0.
    const double v0 = spring.initialVelocity * std::max(duration, 0.0);  // per unit of time fraction
    const double decay = std::log(1000.0);
    // Ratios above 1 use the critically damped formula with the same rate, so 1 and 3 give the
    // same motion.
    if (zeta >= 1.0) {
        const double omega = decay;
        return 1.0 - std::exp(-omega * t) * (1.0 + (omega - v0) * t);
    }
    // This makes zeta * omega equal decay, so the envelope is the same for every ratio and a lower
    // one only swings faster. The floor of 0.01 on zeta keeps the division finite. With zeta = 0.5
    // and no initial velocity, progress peaks at about 1.163 near t = 0.26.
    const double omega = decay / zeta;
    const double omegaD = omega * std::sqrt(1.0 - zeta * zeta);
    return 1.0 - std::exp(-zeta * omega * t) *
                     (std::cos(omegaD * t) + ((zeta * omega - v0) / omegaD) * std::sin(omegaD * t));
}

double animationProgress(const AnimationOptions &options, double t)
{
    if (options.spring)
        return springProgress(*options.spring, t, options.duration);
    return curveProgress(options.curve, t);
}

QVariant interpolateValue(const QVariant &from, const QVariant &to, double p)
{
    // The end value's type decides the case and the type of the result; the start value is
    // converted to it, so an Int start with a Double end moves in doubles.
    const int type = to.metaType().id();
    switch (type) {
    case QMetaType::Double:
    case QMetaType::Float:
        return lerp(from.toDouble(), to.toDouble(), p);
    case QMetaType::Int:
        // Rounds to the nearest integer rather than truncating: from 0 to 3 at 0.5 gives 2, not 1.
        return static_cast<int>(std::lround(lerp(from.toDouble(), to.toDouble(), p)));
    case QMetaType::QPointF: {
        const QPointF a = from.toPointF(), b = to.toPointF();
        return QPointF(lerp(a.x(), b.x(), p), lerp(a.y(), b.y(), p));
    }
    // Integer geometry goes through its floating-point case and is rounded once at the end, so the
    // fractions of p are not lost on the way.
    case QMetaType::QPoint:
        return interpolateValue(QVariant(QPointF(from.toPoint())), QVariant(QPointF(to.toPoint())), p)
            .toPointF()
            .toPoint();
    case QMetaType::QSizeF: {
        const QSizeF a = from.toSizeF(), b = to.toSizeF();
        return QSizeF(lerp(a.width(), b.width(), p), lerp(a.height(), b.height(), p));
    }
    case QMetaType::QSize:
        return interpolateValue(QVariant(QSizeF(from.toSize())), QVariant(QSizeF(to.toSize())), p)
            .toSizeF()
            .toSize();
    case QMetaType::QRectF: {
        const QRectF a = from.toRectF(), b = to.toRectF();
        return QRectF(lerp(a.x(), b.x(), p), lerp(a.y(), b.y(), p), lerp(a.width(), b.width(), p),
                      lerp(a.height(), b.height(), p));
    }
    case QMetaType::QRect:
        return interpolateValue(QVariant(QRectF(from.toRect())), QVariant(QRectF(to.toRect())), p)
            .toRectF()
            .toRect();
    case QMetaType::QColor: {
        // Both colours are brought to RGB first, since either may be stored in another colour
        // model such as HSV.
        const QColor a = from.value<QColor>().toRgb(), b = to.value<QColor>().toRgb();
        const auto channel = [p](double x, double y) { return std::clamp(lerp(x, y, p), 0.0, 1.0); };
        return QColor::fromRgbF(static_cast<float>(channel(a.redF(), b.redF())),
                                static_cast<float>(channel(a.greenF(), b.greenF())),
                                static_cast<float>(channel(a.blueF(), b.blueF())),
                                static_cast<float>(channel(a.alphaF(), b.alphaF())));
    }
    default:
        return p >= 1.0 ? to : from;
    }
}

}  // namespace ui
