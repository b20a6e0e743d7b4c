#pragma once

#include <QtGlobal>

namespace components {

// The motion maths of the carousel: timing curve, the way to a target, fling deceleration and the
// settle value. Positions are in items, velocities in items per second, times in seconds.
namespace carouselmotion {

inline constexpr double kFrameInterval = 1.0 / 60.0;
inline constexpr double kScrollDuration = 0.4;
inline constexpr double kShortSettleDuration = 0.01;
inline constexpr double kEpsilon = 1e-6;
inline constexpr double kFlingSpeed = 2.0;
inline constexpr double kFlingDistance = 0.1;
inline constexpr double kDecelerationFramesPerSecond = 60.0;
inline constexpr double kToggleHeadStartPerItem = 0.4;
inline constexpr double kRemovalFadeDuration = 0.1;
inline constexpr double kRemovalSlideDuration = 0.4;
inline constexpr double kRemovalSlideDelay = 0.1;
inline constexpr double kInsertionDuration = 0.4;

// Cubic ease in and out: 0.5 x (2t)^3 below one half, 0.5 x (2t - 2)^3 + 1 above, 1 from t = 1 on.
double easeInOut(double t);

// The signed distance from `from` to `to`. With wrapping over `numberOfItems`, the way round the end
// is taken when it is strictly shorter; a tie keeps the direct way.
double shorterWay(double from, double to, qint64 numberOfItems, bool wrapEnabled);

// The target of scrolling by `count` whole items from `offset`: floor + count forwards, ceil + count
// backwards, the nearest item for 0.
double scrollByItemsTarget(double offset, qint64 count);

// How far a fling at `velocity` travels before it stops: v / (120 x (1 - rate)) in the direction of v.
double decelerationDistance(double velocity, double decelerationRate);
// Whether a drag released at `velocity` flings: fast enough and far enough.
bool shouldDecelerate(double velocity, double decelerationRate);
// Seconds a deceleration from `startOffset` to `endOffset` lasts at a starting `velocity`; 0 when
// either is zero.
double decelerationDuration(double startOffset, double endOffset, double velocity);
// The position `elapsed` seconds into a deceleration that stops after `duration` seconds.
double deceleratedOffset(double startOffset, double velocity, double elapsed, double duration);

// The fraction of the finger's movement the row follows when dragged `overscroll` items past an end
// (bouncing without wrapping): 1 at the end, 0 from one item beyond it.
double dragFollowFactor(double overscroll);

// The change of the current item from `previous` to `current` as the settle value counts it
// (previous - current, the way round the end when shorter with wrapping): forwards is negative.
qint64 itemChangeDistance(qint64 previous, qint64 current, qint64 numberOfItems, bool wrapEnabled);

// Seconds the settle value takes to ease back to 0 after a drag at `velocity`.
double toggleSettleDuration(double velocity);

// Distance from `offset` to its nearest item, brought into -0.5 ... 0.5.
double nearestItemDelta(double offset);

}  // namespace carouselmotion

}  // namespace components
