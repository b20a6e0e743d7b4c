#pragma once

#include <QVariant>

#include <optional>

namespace ui {

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

// A spring that settles on the end value within the animation's duration. A damping ratio below 1
// overshoots and oscillates; 1 or more settles without overshoot. The initial velocity is in units of
// the whole distance per second.
struct SpringParameters {
    double dampingRatio = 1.0;
    double initialVelocity = 0.0;
};

struct AnimationOptions {
    double duration = 0.25;  // seconds
    double delay = 0.0;      // seconds before the animation starts
    AnimationCurve curve = AnimationCurve::EaseInOut;
    std::optional<SpringParameters> spring;  // replaces the curve when set
};

// Progress (0 at the start, 1 at the end) of a timing curve at time fraction t; t is clamped to 0...1.
double curveProgress(AnimationCurve curve, double t);
// Progress of a spring at time fraction t of an animation lasting `duration` seconds; exactly 1 at t >= 1.
double springProgress(const SpringParameters &spring, double t, double duration);
// Progress under the options' spring, or else their curve.
double animationProgress(const AnimationOptions &options, double t);

// The value `progress` of the way from `from` to `to`. Numbers, points, sizes, rectangles and colours
// are interpolated (colour channels are kept in range when a spring overshoots); any other type jumps
// to `to` once progress reaches 1.
QVariant interpolateValue(const QVariant &from, const QVariant &to, double progress);

}  // namespace ui
