/*
 * Stateless arithmetic for the carousel's motion: the caller keeps offsets, velocities and times
 * and passes them in. The fling functions build on one another: the distance decides whether a
 * fling happens, and the duration is half-speed travel time, so the position curve ends on the end
 * offset.
 */
#include "ui/components/carousel/CarouselMotion.h"

#include <algorithm>
#include <cmath>

namespace components {

namespace carouselmotion {

double easeInOut(double t)
{
    if (t >= 1)
        return 1;
    if (t < 0.5)
        return 0.5 * std::pow(2 * t, 3);
    return 0.5 * std::pow(2 * t - 2, 3) + 1;
}

double shorterWay(double from, double to, qint64 numberOfItems, bool wrapEnabled)
{
    const double direct = to - from;
    if (!wrapEnabled)
        return direct;
    // From 9 to 1 among 10 items, direct is -8 and around is 10 + 1 - 9 = 2, so the row moves 2
    // forwards.
    double around = double(numberOfItems) + std::min(from, to) - std::max(from, to);
    if (from < to)
        around = -around;
    return std::abs(around) < std::abs(direct) ? around : direct;
}

double scrollByItemsTarget(double offset, qint64 count)
{
    // From 2.5, one forwards gives 3 and one backwards gives 2, so a partly scrolled row lands on
    // the adjacent item.
    if (count > 0)
        return std::floor(offset) + double(count);
    if (count < 0)
        return std::ceil(offset) + double(count);
    return std::round(offset);
}

double decelerationDistance(double velocity, double decelerationRate)
{
    if (velocity == 0)
        return 0;
    // Velocity 3 at rate 0.95 gives 9 / 18 = 0.5 items.
    return velocity * velocity / (2 * (1 - decelerationRate) * kDecelerationFramesPerSecond * velocity);
}

bool shouldDecelerate(double velocity, double decelerationRate)
{
    return std::abs(velocity) > kFlingSpeed &&
           std::abs(decelerationDistance(velocity, decelerationRate)) > kFlingDistance;
}

double decelerationDuration(double startOffset, double endOffset, double velocity)
{
    if (velocity == 0)
        return 0;
    const double duration = std::abs((endOffset - startOffset) / (velocity * 0.5));
    return std::isfinite(duration) ? duration : 0;
}

double deceleratedOffset(double startOffset, double velocity, double elapsed, double duration)
{
    // The negated test also catches a NaN duration.
    if (!(duration > 0))
        return startOffset;
    const double t = std::min(elapsed, duration);
    return startOffset + velocity * t - (velocity / (2 * duration)) * t * t;
}

double dragFollowFactor(double overscroll)
{
    return 1 - std::min(std::abs(overscroll), 1.0);
}

qint64 itemChangeDistance(qint64 previous, qint64 current, qint64 numberOfItems, bool wrapEnabled)
{
    qint64 diff = previous - current;
    if (wrapEnabled) {
        // With 10 items, 9 to 0 gives diff 9 and alt -1, one step forwards.
        const qint64 alt =
            current < previous ? previous - current - numberOfItems : previous + numberOfItems - current;
        if (std::abs(alt) < std::abs(diff))
            diff = alt;
    }
    return diff;
}

double toggleSettleDuration(double velocity)
{
    if (velocity == 0)
        return kScrollDuration;
    return 0.2 + 0.2 * std::min(1 / std::abs(velocity), 1.0);
}

double nearestItemDelta(double offset)
{
    double delta = std::round(offset) - offset;
    if (delta > 0.5)
        delta -= 1;
    else if (delta < -0.5)
        delta += 1;
    return delta;
}

}  // namespace carouselmotion

}  // namespace components
