// Motion of the carousel: animated scrolling, fling deceleration, the settle value, the frame timer,
// and animated insertion and removal of items.

#include "ui/components/carousel/CircularCarousel.h"

#include "platform/ui/DisplayLink.h"
#include "ui/components/carousel/CarouselAnimator.h"
#include "ui/components/carousel/CarouselMotion.h"
#include "ui/components/carousel/CircularCarouselItemContainer.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace components {

using namespace carouselmotion;

// Records the start, end and duration that step() interpolates between. With a positive duration
// the row first moves when the frame timer next fires.
void CircularCarousel::scrollByOffset(double offset, double duration)
{
    // The negated test also catches NaN, which would slip through "duration <= 0". Zero, negative
    // and NaN durations all jump straight to the target.
    if (!(duration > 0)) {
        setScrollOffset(m_scrollOffset + offset);
        return;
    }
    // A fling still in progress is cancelled here. step() checks m_scrolling first, so otherwise
    // the fling would resume once this scroll had ended.
    m_decelerating = false;
    m_scrolling = true;
    m_startTime = now();
    m_startOffset = m_scrollOffset;
    m_endOffset = m_startOffset + offset;
    m_scrollDuration = duration;
    // A wrapping row keeps the raw target. With 5 items, a step forward from 4 has to aim at 5,
    // because aiming at 0 would run the row back through all the items.
    if (!m_wrapEnabled)
        m_endOffset = clampedOffset(m_endOffset);
    notifyWillBeginScrollingAnimation();
    startAnimation();
}

void CircularCarousel::scrollToOffset(double offset, double duration)
{
    scrollByOffset(shorterWay(m_scrollOffset, offset, m_numberOfItems, m_wrapEnabled), duration);
}

void CircularCarousel::scrollByNumberOfItems(qint64 count, double duration)
{
    if (duration > 0) {
        const double target = scrollByItemsTarget(m_scrollOffset, count);
        scrollByOffset(target - m_scrollOffset, duration);
    } else {
        // The jump counts from the item didScroll() last recorded, not from a fractional offset,
        // so the row lands on a whole item.
        setScrollOffset(double(clampedIndex(m_previousItemIndex + count)));
    }
}

// Observers hear of the target before anything moves, even when a zero duration makes the move a
// jump.
void CircularCarousel::scrollToItem(qint64 index, double duration)
{
    notifyWillScrollToItem(index);
    scrollByOffset(shorterWay(m_scrollOffset, double(index), m_numberOfItems, m_wrapEnabled), duration);
}

void CircularCarousel::scrollToItem(qint64 index, bool animated)
{
    scrollToItem(index, animated ? kScrollDuration : 0.0);
}

// Reports the timer rather than a scroll, so it is also true while a fling or the toggle value is
// settling.
bool CircularCarousel::isAnimationRunning() const
{
    return m_timer->isRunning();
}

// didScroll() calls this from inside a running step(), so a repeated call has to do nothing.
void CircularCarousel::startAnimation()
{
    if (m_timer->isRunning())
        return;
    qInfo().noquote() << "CircularCarousel+Animation startAnimation";
    m_timer->start();
}

void CircularCarousel::stopAnimation()
{
    m_timer->stop();
}

// Starting the timer with nothing to move is harmless: the first step() finds no motion and stops
// it again.
void CircularCarousel::didMoveToSuperview()
{
    if (parentWidget())
        startAnimation();
    else
        stopAnimation();
}

// One frame of motion. A timed scroll goes before a fling, and a fling before the settling of the
// toggle value. When none of them is active the timer stops, so whoever sets one of these states
// must also call startAnimation().
void CircularCarousel::step()
{
    const double time = now();
    m_lastTime = time;
    if (m_scrolling && !m_dragging) {
        const double t = m_scrollDuration > 0 ? (time - m_startTime) / m_scrollDuration : 1.0;
        const double e = easeInOut(t);
        // Interpolates from the fixed start, not from the previous frame, so the wrapping or
        // clamping in didScroll() does not build up. From 2 to 6, an eased progress of 0.25 gives
        // 3.
        m_scrollOffset = m_startOffset + (m_endOffset - m_startOffset) * e;
        didScroll();
        if (t >= 1) {
            // Cleared before the observers are told, so a new scroll they start in the callback is
            // not cancelled on return.
            m_scrolling = false;
            depthSortViews();
            notifyDidEndScrollingAnimation();
        }
    } else if (m_decelerating) {
        // Capped at the duration, so a late frame lands exactly on the end and the test below
        // recognises it.
        const double t = std::min(time - m_startTime, m_scrollDuration);
        m_scrollOffset = deceleratedOffset(m_startOffset, m_startVelocity, t, m_scrollDuration);
        didScroll();
        if (std::abs(t - m_scrollDuration) < kEpsilon) {
            m_decelerating = false;
            const double offset = m_scrollOffset;
            // A bouncing row may come to rest beyond an end. It then springs back to the nearest
            // item, with the short duration when it is practically there already.
            if (std::abs(offset - clampedOffset(offset)) > kEpsilon) {
                const qint64 current = currentItemIndex();
                scrollToItem(current, std::abs(offset - double(current)) < kEpsilon ? kShortSettleDuration
                                                                                    : kScrollDuration);
            } else {
                const double delta = nearestItemDelta(offset);
                // The toggle takes over the remaining distance with its sign reversed, and its
                // clock is set back in proportion. A delta of 0.2 gives a toggle of -0.2 and a
                // head start of a fifth of kToggleHeadStartPerItem.
                m_toggleTime = time - kToggleHeadStartPerItem * std::abs(delta);
                m_toggle = std::clamp(-delta, -1.0, 1.0);
                scrollToItem(qint64(std::round(double(currentItemIndex()) + delta)), kScrollDuration);
            }
        }
    } else if (std::abs(m_toggle) > kEpsilon) {
        // Just the sign of the old toggle matters; its size follows from the time elapsed. At an
        // eased progress of 0.25 it is -0.75 or 0.75, and at 1 it is 0, which lets the next frame
        // stop the timer.
        const double e = easeInOut((time - m_toggleTime) / toggleSettleDuration(m_startVelocity));
        m_toggle = m_toggle < 0 ? e - 1 : 1 - e;
        didScroll();
    } else {
        stopAnimation();
    }
}

// Turns the release velocity into a fling that step() plays out. It may decline to start one, so
// the caller must look at m_decelerating afterwards.
void CircularCarousel::startDecelerating()
{
    const double v = m_startVelocity;
    m_startOffset = m_scrollOffset;
    m_endOffset = m_startOffset + decelerationDistance(v, m_decelerationRate);
    if (!m_wrapEnabled) {
        // With bounce the fling may run one slot past either end: 5 items allow offsets from -1 to
        // 5, although the last index is 4.
        if (m_bounceEnabled)
            m_endOffset = std::clamp(m_endOffset, -1.0, double(m_numberOfItems));
        else
            m_endOffset = clampedOffset(m_endOffset);
    }
    const double distance = m_endOffset - m_startOffset;
    m_startTime = now();
    m_scrollDuration = decelerationDuration(m_startOffset, m_endOffset, v);
    // A row already at its limit has no distance left to cover, and no fling is started.
    if (distance != 0 && m_scrollDuration > 0) {
        m_decelerating = true;
        startAnimation();
    }
}

// Both conditions are needed: a fast release that has hardly left the item, or a slow one far from
// it, does not move on to the neighbour.
bool CircularCarousel::shouldScroll() const
{
    return std::abs(m_startVelocity) > kFlingSpeed &&
           std::abs(m_scrollOffset - double(currentItemIndex())) > kFlingDistance;
}

// Has to follow a change of m_scrollOffset. It brings the offset into range, starts the toggle
// when the current item changes, refreshes the views and informs the observers.
void CircularCarousel::didScroll()
{
    // A NaN or infinite offset would spread to all the geometry, so the last good one is restored.
    if (!std::isfinite(m_scrollOffset))
        m_scrollOffset = m_prevScrollOffset;
    if (m_wrapEnabled || !m_bounceEnabled) {
        m_scrollOffset = clampedOffset(m_scrollOffset);
    } else {
        // The inner max keeps the limit at 1 for an empty row, where the count minus one would be
        // negative.
        const double upper = double(std::max<qint64>(m_numberOfItems - 1, 0)) + 1;
        if (m_scrollOffset < -1) {
            m_scrollOffset = -1;
            // With the velocity gone, a release at the limit does not pass for a fling in
            // shouldScroll().
            m_startVelocity = 0;
        } else if (m_scrollOffset > upper) {
            m_scrollOffset = upper;
            m_startVelocity = 0;
        }
    }
    const qint64 current = currentItemIndex();
    const qint64 diff = itemChangeDistance(m_previousItemIndex, current, m_numberOfItems, m_wrapEnabled);
    if (diff != 0) {
        m_toggleTime = now();
        // A jump over several items counts as one step: a distance of 3 gives 1, and -2 gives -1.
        m_toggle = std::clamp(double(diff), -1.0, 1.0);
        startAnimation();
    }
    // Loading comes first, because transformItemViews() places just the views already in the map.
    loadUnloadItemViews();
    transformItemViews();
    // The index is read again, since loading and placing call out to the delegate.
    // m_previousItemIndex still holds the old item while the observers run.
    if (m_previousItemIndex != currentItemIndex())
        notifyCurrentItemIndexDidChange(currentItemIndex());
    m_prevScrollOffset = m_scrollOffset;
    m_previousItemIndex = currentItemIndex();
}

void CircularCarousel::insertItem(qint64 index, bool animated)
{
    m_numberOfItems += 1;
    m_wrapEnabled = optionBool(CircularCarouselOption::Wrap, m_wrapEnabled);
    updateNumberOfVisibleItems();
    const qint64 j = clampedIndex(index);
    // A null entry holds the place in the map until loadItemView() supplies the real view.
    insertView(nullptr, j);
    loadItemView(j);
    if (std::abs(m_itemWidth) < kEpsilon)
        updateItemWidth();
    if (animated) {
        // The completion runs later, when the carousel may already be destroyed, so it holds a
        // guarded pointer.
        QPointer<CircularCarousel> self(this);
        m_animator->animate(
            kInsertionDuration, 0, ui::AnimationCurve::EaseInOut, [this] { transformItemViews(); },
            [self] {
                if (self)
                    self->didScroll();
            });
    } else {
        didScroll();
    }
    if (m_scrollOffset > 0)
        scrollToItem(qint64(0), animated ? kScrollDuration : 0.0);
}

void CircularCarousel::removeItem(qint64 index, bool animated)
{
    const qint64 j = clampedIndex(index);
    QWidget *view = itemViewAtIndex(j);
    if (!view)
        return;
    QPointer<CircularCarouselItemContainer> container = containerOf(view);
    QPointer<CircularCarousel> self(this);
    QPointer<QWidget> removed(view);
    // Shared by both paths below. The wrap option is asked for again because the answer may depend
    // on the number of items.
    const auto bookkeeping = [this, j] {
        removeViewAtIndex(j);
        m_numberOfItems -= 1;
        m_wrapEnabled = optionBool(CircularCarouselOption::Wrap, m_wrapEnabled);
    };
    if (!animated) {
        queueWithItemView(view);
        detachContainer(container);
        bookkeeping();
        // Runs after the bookkeeping, so the rounded offset is limited by the reduced count.
        setScrollOffset(double(clampedIndex(qint64(std::round(m_scrollOffset)))));
        didScroll();
        depthSortViews();
        return;
    }
    // The animated removal has two parts: the item fades out, then the remaining ones slide
    // together after a delay.
    m_animator->animate(
        kRemovalFadeDuration, 0, ui::AnimationCurve::EaseInOut,
        [&] {
            // The view is queued for reuse after the fade, since a view reused earlier would be
            // pulled out of the container still showing it.
            m_animator->performAfter(kRemovalFadeDuration, [self, removed] {
                if (self && removed)
                    self->queueWithItemView(removed);
            });
            if (container)
                container->setOpacity(0, m_transition.get());
        },
        [self, container] {
            if (self && container)
                self->detachContainer(container);
        });
    m_animator->animate(
        kRemovalSlideDuration, kRemovalSlideDelay, ui::AnimationCurve::Linear,
        [&] {
            // Captures locals by reference, so animate() must run this block before removeItem()
            // returns. The same holds for the fade block above.
            bookkeeping();
            updateNumberOfVisibleItems();
            setScrollOffset(double(clampedIndex(qint64(std::round(m_scrollOffset)))));
            didScroll();
        },
        [self] {
            if (self)
                self->depthSortViews();
        });
}

}  // namespace components
