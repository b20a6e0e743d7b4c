/*
 * Times a press with touches held still and reports it as a gesture. touchBegan starts the clock
 * once the required touches are down, nextDeadline gives the time at which the press would be due,
 * and timeAdvanced begins the gesture when that time has passed. From then on movement reports
 * changes, and the lift of the last touch ends it.
 */
#include "platform/ui/LongPressGestureRecognizer.h"

#include <QLineF>

namespace ui {

void LongPressGestureRecognizer::resetTracking()
{
    m_pressing = false;
    m_touchStarts.clear();
}

std::optional<double> LongPressGestureRecognizer::nextDeadline() const
{
    if (state() == GestureState::Possible && m_pressing && numberOfTouches() == numberOfTouchesRequired)
        return m_pressStart + minimumPressDuration;
    return std::nullopt;
}

void LongPressGestureRecognizer::touchBegan(const TouchInput &input)
{
    if (state() != GestureState::Possible)
        return;  // extra touches after the press began do not end it
    m_touchStarts.insert(input.id, input.position);
    if (numberOfTouches() > numberOfTouchesRequired) {
        setState(GestureState::Failed);
        return;
    }
    // The press is timed from the moment all required touches are down.
    if (numberOfTouches() == numberOfTouchesRequired) {
        m_pressing = true;
        m_pressStart = input.timestamp;
    }
}

void LongPressGestureRecognizer::touchMoved(const TouchInput &input)
{
    if (state() == GestureState::Possible) {
        // Distance is taken from where the touch went down, so slow drift adds up. A touch with no
        // stored start measures 0 and cannot fail the press.
        if (QLineF(m_touchStarts.value(input.id, input.position), input.position).length() >
            allowableMovement)
            setState(GestureState::Failed);
        return;
    }
    setState(GestureState::Changed);
}

void LongPressGestureRecognizer::touchEnded(const TouchInput &input)
{
    if (state() == GestureState::Possible) {
        // A lift too far from the start already fails in this call, so the state is tested again
        // before failing it as too early.
        touchMoved(input);
        if (state() == GestureState::Possible)
            setState(GestureState::Failed);  // lifted too early
        return;
    }
    if (numberOfTouches() == 0)
        setState(GestureState::Ended);
}

void LongPressGestureRecognizer::timeAdvanced(double now)
{
    if (state() == GestureState::Possible && m_pressing && numberOfTouches() == numberOfTouchesRequired &&
        now - m_pressStart >= minimumPressDuration)
        setState(GestureState::Began);
}

}  // namespace ui
