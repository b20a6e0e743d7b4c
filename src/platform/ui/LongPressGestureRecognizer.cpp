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
    if (state() == GestureState::possible && m_pressing && numberOfTouches() == numberOfTouchesRequired)
        return m_pressStart + minimumPressDuration;
    return std::nullopt;
}

void LongPressGestureRecognizer::touchBegan(const TouchInput &input)
{
    if (state() != GestureState::possible)
        return;  // extra touches after the press began do not end it
    m_touchStarts.insert(input.id, input.position);
    if (numberOfTouches() > numberOfTouchesRequired) {
        setState(GestureState::failed);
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
    if (state() == GestureState::possible) {
        if (QLineF(m_touchStarts.value(input.id, input.position), input.position).length() >
            allowableMovement)
            setState(GestureState::failed);
        return;
    }
    setState(GestureState::changed);
}

void LongPressGestureRecognizer::touchEnded(const TouchInput &input)
{
    if (state() == GestureState::possible) {
        touchMoved(input);
        if (state() == GestureState::possible)
            setState(GestureState::failed);  // lifted too early
        return;
    }
    if (numberOfTouches() == 0)
        setState(GestureState::ended);
}

void LongPressGestureRecognizer::timeAdvanced(double now)
{
    if (state() == GestureState::possible && m_pressing && numberOfTouches() == numberOfTouchesRequired &&
        now - m_pressStart >= minimumPressDuration)
        setState(GestureState::began);
}

}  // namespace ui
