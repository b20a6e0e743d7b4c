/*
 * Tracks the centre of the touching fingers from touch-down and decides on a swipe as soon as it
 * has travelled far enough. touchMoved() and touchEnded() both feed evaluate(), which recognises,
 * fails or waits; timeAdvanced() fails a stroke that takes too long without further events.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace ui {

// The start point and time may stay stale, because the next touchBegan() sets both while
// m_tracking is false.
void SwipeGestureRecognizer::resetTracking()
{
    m_tracking = false;
    m_recognized.reset();
}

std::optional<double> SwipeGestureRecognizer::nextDeadline() const
{
    if (state() == GestureState::Possible && m_tracking)
        return m_startTime + maximumDuration;
    return std::nullopt;
}

void SwipeGestureRecognizer::touchBegan(const TouchInput &input)
{
    if (numberOfTouches() > numberOfTouchesRequired) {
        setState(GestureState::Failed);
        return;
    }
    // Taken anew with each finger, since a new finger moves the centre: fingers at x = 100 and 200
    // shift it by 50, a whole minimumDistance. The clock keeps running from the first finger.
    m_start = centroid();
    if (!m_tracking) {
        m_tracking = true;
        m_startTime = input.timestamp;
    }
}

void SwipeGestureRecognizer::touchMoved(const TouchInput &input)
{
    evaluate(centroid(), input.timestamp, numberOfTouches());
}

void SwipeGestureRecognizer::evaluate(const QPointF &centre, double time, int touchCount)
{
    if (touchCount != numberOfTouchesRequired)
        return;
    const QPointF delta = centre - m_start;
    const bool horizontal = std::abs(delta.x()) >= std::abs(delta.y());
    const double along = horizontal ? std::abs(delta.x()) : std::abs(delta.y());
    const double across = horizontal ? std::abs(delta.y()) : std::abs(delta.x());
    // Too short to judge, so neither direction nor deviation can fail the gesture yet.
    if (along < minimumDistance)
        return;
    const SwipeDirection moved = horizontal ? (delta.x() > 0 ? SwipeDirection::Right : SwipeDirection::Left)
                                            : (delta.y() > 0 ? SwipeDirection::Down : SwipeDirection::Up);
    // With the defaults, a move of (60, -20) passes as Right, as 20 is within 60 · 0.5; (60, 40)
    // fails. Exactly maximumDuration is still in time.
    if (!direction.testFlag(moved) || across > along * maximumDeviation ||
        time - m_startTime > maximumDuration) {
        setState(GestureState::Failed);
        return;
    }
    // Stored before the state changes, so that code run by setState() can read the direction.
    m_recognized = moved;
    setState(kGestureRecognized);
}

// The lifted finger has left the count, hence the + 1 that lets the final position still complete
// a swipe.
void SwipeGestureRecognizer::touchEnded(const TouchInput &input)
{
    // location() still includes the touch that lifted.
    evaluate(location(), input.timestamp, numberOfTouches() + 1);
    if (state() == GestureState::Possible && numberOfTouches() == 0)
        setState(GestureState::Failed);
}

void SwipeGestureRecognizer::timeAdvanced(double now)
{
    if (state() == GestureState::Possible && m_tracking && now - m_startTime > maximumDuration)
        setState(GestureState::Failed);
}

}  // namespace ui
