// Input of the carousel: the tap, pan and swipe recognisers on its content view and their handlers.

#include "ui/components/carousel/CircularCarousel.h"

#include "platform/ui/GestureEventFilter.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "ui/components/carousel/CarouselMotion.h"

#include <cmath>

namespace components {

using namespace carouselmotion;

// The recogniser pointer doubles as the enabled flag, so there is no separate state to keep in
// step.
bool CircularCarousel::tapEnabled() const
{
    return m_tapGesture != nullptr;
}

void CircularCarousel::setTapEnabled(bool enabled)
{
    // Enabling twice must not add a second recogniser, or one tap would be handled twice.
    if (enabled && !m_tapGesture) {
        auto tap = std::make_unique<ui::TapGestureRecognizer>();
        tap->addAction([this](ui::GestureRecognizer &recognizer) {
            if (recognizer.state() == ui::kGestureRecognized)
                didTapWithGesture(recognizer.location());
        });
        // Ownership moves to m_gestures; the member keeps a plain pointer for the later removal.
        m_tapGesture = m_gestures->addRecognizer(std::move(tap));
    } else if (!enabled && m_tapGesture) {
        // The member is cleared before the recogniser goes, so it is not left pointing at a
        // removed object.
        m_gestures->removeRecognizer(std::exchange(m_tapGesture, nullptr));
    }
}

bool CircularCarousel::panEnabled() const
{
    return m_panGesture != nullptr;
}

void CircularCarousel::setPanEnabled(bool enabled)
{
    if (enabled && !m_panGesture) {
        auto pan = std::make_unique<ui::PanGestureRecognizer>();
        // The callbacks receive the base type, which is why the pan recogniser is captured for its
        // translation and velocity. The pointer stays valid because the lambdas belong to the
        // recogniser itself.
        ui::PanGestureRecognizer *raw = pan.get();
        ui::GestureRecognizer::Delegate delegate;
        delegate.shouldBegin = [this, raw](const ui::GestureRecognizer &) {
            return panGestureShouldBegin(raw->translation());
        };
        pan->setDelegate(delegate);
        // All states are passed on, unlike for taps and swipes, because a drag needs its start,
        // its changes and its end.
        pan->addAction([this, raw](ui::GestureRecognizer &recognizer) {
            didPanWithGesture(recognizer.state(), raw->translation(), raw->velocity());
        });
        m_panGesture = m_gestures->addRecognizer(std::move(pan));
    } else if (!enabled && m_panGesture) {
        m_gestures->removeRecognizer(std::exchange(m_panGesture, nullptr));
    }
}

bool CircularCarousel::swipeEnabled() const
{
    return m_swipeLeftGesture && m_swipeRightGesture;
}

void CircularCarousel::setSwipeEnabled(bool enabled)
{
    // A recogniser handles a single direction, so two are made. The direction is captured by
    // value, as the callback outlives this call.
    const auto makeSwipe = [this](ui::SwipeDirection direction) {
        auto swipe = std::make_unique<ui::SwipeGestureRecognizer>();
        swipe->direction = direction;
        swipe->addAction([this, direction](ui::GestureRecognizer &recognizer) {
            if (recognizer.state() == ui::kGestureRecognized)
                didSwipeWithGesture(direction);
        });
        return m_gestures->addRecognizer(std::move(swipe));
    };
    if (enabled) {
        if (m_swipeLeftGesture)
            return;
        if (!m_swipeRightGesture) {
            m_swipeLeftGesture = makeSwipe(ui::SwipeDirection::Left);
            m_swipeRightGesture = makeSwipe(ui::SwipeDirection::Right);
        }
        return;
    }
    // The two are checked separately, so either one can be removed without the other.
    if (m_swipeRightGesture)
        m_gestures->removeRecognizer(std::exchange(m_swipeRightGesture, nullptr));
    if (m_swipeLeftGesture)
        m_gestures->removeRecognizer(std::exchange(m_swipeLeftGesture, nullptr));
}

// Accepts mainly horizontal movement and leaves vertical movement to others. A tie counts as
// horizontal: (10, -10) begins a pan, (3, 8) does not.
bool CircularCarousel::panGestureShouldBegin(const QPointF &translation) const
{
    return std::abs(translation.x()) >= std::abs(translation.y());
}

// Follows the finger while it moves and, on release, hands over to a fling or to
// settleAfterDrag().
void CircularCarousel::didPanWithGesture(ui::GestureState state, const QPointF &translation,
                                         const QPointF &velocity)
{
    if (!m_scrollEnabled || m_numberOfItems < 1)
        return;
    switch (state) {
    case ui::GestureState::Began:
        m_dragging = true;
        // Touching the row stops a running scroll or fling, which would otherwise fight the finger
        // over m_scrollOffset.
        m_scrolling = false;
        m_decelerating = false;
        // The translation counts from the start of the gesture, so the last value is kept to
        // obtain the movement between two events.
        m_previousTranslation = translation.x();
        break;
    case ui::GestureState::Changed: {
        const double tx = translation.x();
        const double vx = velocity.x();
        const double offset = m_scrollOffset;
        double factor = 1;
        // Beyond an end of a bouncing row the finger's movement is scaled by how far out the row
        // already is.
        if (!m_wrapEnabled && m_bounceEnabled)
            factor = dragFollowFactor(offset - clampedOffset(offset));
        // A slot of no width cannot turn points into items: the row then stays where it is.
        if (m_itemWidth != 0) {
            // Dragging left raises the offset, hence the minus signs. With a slot of 200 and both
            // factors 1, a translation going from -20 to -70 adds 0.25 items, and a velocity of
            // -400 becomes 2 items per second.
            m_startVelocity = -vx * factor / m_itemWidth;
            m_scrollOffset =
                offset - (tx - m_previousTranslation) * factor * m_offsetMultiplier / m_itemWidth;
        }
        // Stored even when the width is zero, so the movement missed meanwhile does not arrive as
        // one jump later.
        m_previousTranslation = tx;
        didScroll();
        break;
    }
    // A cancelled or failed pan is finished like a normal release; otherwise the row could stay
    // between two items.
    case ui::GestureState::Ended:
    case ui::GestureState::Cancelled:
    case ui::GestureState::Failed:
        // Must come before the settling scroll, since step() does not advance a timed scroll
        // during a drag.
        m_dragging = false;
        m_didDrag = true;
        if (shouldDecelerate(m_startVelocity, m_decelerationRate)) {
            m_didDrag = false;
            startDecelerating();
        }
        // Tests the result rather than the velocity, because startDecelerating() may find no
        // distance to cover. The row then settles below.
        if (m_decelerating) {
            depthSortViews();
            return;
        }
        settleAfterDrag();
        break;
    case ui::GestureState::Possible:
        break;
    }
}

// Brings a row released without a fling to rest on a whole item.
void CircularCarousel::settleAfterDrag()
{
    const double offset = m_scrollOffset;
    const qint64 current = currentItemIndex();
    const bool outside = std::abs(offset - clampedOffset(offset)) > kEpsilon;
    if (outside) {
        // Released beyond an end: spring back onto the nearest item, at once when already on it.
        scrollToItem(current,
                     std::abs(offset - double(current)) < kEpsilon ? kShortSettleDuration : kScrollDuration);
    } else if (shouldScroll()) {
        // A flick too weak for a fling still moves one item on: from item 3, a positive velocity
        // leads to 4 and a negative one to 2. Without wrapping, scrollByOffset() limits the target
        // at the ends.
        scrollToItem(current + (m_startVelocity > 0 ? 1 : -1), kScrollDuration);
    } else {
        scrollToItem(current, kScrollDuration);
    }
}

void CircularCarousel::didTapWithGesture(const QPointF &location)
{
    QWidget *view = itemViewAtPoint(location);
    const std::optional<qint64> index = view ? indexOfItemView(view) : std::nullopt;
    if (!index) {
        // A tap beside the items brings the row back to its current item and selects nothing.
        scrollToItem(currentItemIndex(), kScrollDuration);
        return;
    }
    // A refusal prevents the scroll as well as the notification.
    if (!askShouldSelectItem(*index))
        return;
    if (currentItemIndex() != *index)
        scrollToItem(*index, kScrollDuration);
    // Sent also for the item that is already current, and without waiting for the scroll to
    // finish.
    notifyDidSelectItem(*index);
}

void CircularCarousel::didSwipeWithGesture(ui::SwipeDirection direction)
{
    // Swipes during a running motion are dropped, so quick repeats do not pile up.
    if (!m_scrollEnabled || m_numberOfItems < 2 || m_scrolling || m_decelerating)
        return;
    qint64 target;
    // Swiping left pulls the next item in, in line with the sign used for dragging.
    if (direction == ui::SwipeDirection::Left)
        target = currentItemIndex() + 1;
    else if (direction == ui::SwipeDirection::Right)
        target = currentItemIndex() - 1;
    else
        return;
    scrollToItem(clampedIndex(target), kScrollDuration);
}

}  // namespace components
