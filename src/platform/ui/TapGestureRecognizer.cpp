/*
 * Counts a tap when the last of its touches lifts, and recognises the gesture once enough taps
 * have followed one another. The touch handlers keep the count and the start and lift times, which
 * nextDeadline turns into the moment a wait runs out and timeAdvanced uses to fail a gesture that
 * took too long.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include <QLineF>

namespace ui {

void TapGestureRecognizer::resetTracking()
{
    m_tapCount = 0;
    m_touchesInTap = 0;
    m_tapInProgress = false;
    m_touchStarts.clear();
}

bool TapGestureRecognizer::isAwaitingDecision() const
{
    return GestureRecognizer::isAwaitingDecision() || m_tapCount > 0;
}

std::optional<double> TapGestureRecognizer::nextDeadline() const
{
    if (state() != GestureState::Possible)
        return std::nullopt;
    if (m_tapInProgress)
        return m_tapStart + maximumTapDuration;
    if (m_tapCount > 0)
        return m_lastLift + maximumTapInterval;
    return std::nullopt;
}

void TapGestureRecognizer::touchBegan(const TouchInput &input)
{
    if (!m_tapInProgress) {
        // Measured from the first tap, not the previous one, so a series cannot drift: taps at x =
        // 0, 30 and 60 fail at the third, 60 being over 45.
        if (m_tapCount > 0 && QLineF(m_firstTapPosition, input.position).length() > maximumTapSeparation) {
            setState(GestureState::Failed);
            return;
        }
        if (m_tapCount == 0)
            m_firstTapPosition = input.position;
        m_tapInProgress = true;
        m_tapStart = input.timestamp;
        m_touchesInTap = 0;
        m_touchStarts.clear();
    }
    m_touchStarts.insert(input.id, input.position);
    // Keeps the peak, because fingers land and lift one by one and the count is back at zero when
    // the tap is judged.
    m_touchesInTap = std::max(m_touchesInTap, numberOfTouches());
    if (m_touchesInTap > numberOfTouchesRequired)
        setState(GestureState::Failed);
}

void TapGestureRecognizer::touchMoved(const TouchInput &input)
{
    // A touch with no recorded start falls back to its own position, giving distance 0.
    if (QLineF(m_touchStarts.value(input.id, input.position), input.position).length() > allowableMovement)
        setState(GestureState::Failed);
}

void TapGestureRecognizer::touchEnded(const TouchInput &input)
{
    // The lift position counts as a last move, so a touch that ends too far away fails here.
    touchMoved(input);
    if (state() != GestureState::Possible || numberOfTouches() > 0)
        return;
    m_tapInProgress = false;
    if (m_touchesInTap != numberOfTouchesRequired) {
        setState(GestureState::Failed);
        return;
    }
    ++m_tapCount;
    m_lastLift = input.timestamp;
    if (m_tapCount >= numberOfTapsRequired)
        setState(kGestureRecognized);
}

void TapGestureRecognizer::timeAdvanced(double now)
{
    if (state() != GestureState::Possible || isPendingFailureRequirement())
        return;
    if (m_tapInProgress && now - m_tapStart > maximumTapDuration)
        setState(GestureState::Failed);
    else if (!m_tapInProgress && m_tapCount > 0 && now - m_lastLift > maximumTapInterval)
        setState(GestureState::Failed);
}

}  // namespace ui
