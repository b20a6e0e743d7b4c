/*
 * Follows the centre of the touches and turns its movement into a pan with a translation and a
 * velocity. Touch events update m_lastCentroid first and then add a sample, because addSample
 * reads the position from there. When the set of touches changes, rebase shifts the stored points
 * so that neither value jumps.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include <QLineF>

namespace ui {

void PanGestureRecognizer::resetTracking()
{
    m_samples.clear();
    m_velocity = {};
    m_reference = m_start = m_lastCentroid = {};
}

// When a touch joins or leaves, the centre jumps; move the reference with it so the translation does not.
void PanGestureRecognizer::rebase()
{
    // If the centre jumps from x 10 to 30 with the reference at 4, all points shift by 20 and the
    // translation stays 30 - 24 = 6.
    const QPointF centre = centroid();
    const QPointF shift = centre - m_lastCentroid;
    m_reference += shift;
    m_start += shift;
    m_lastCentroid = centre;
    for (Sample &sample : m_samples)
        sample.position += shift;
}

void PanGestureRecognizer::addSample(double time)
{
    m_samples.push_back({time, m_lastCentroid});
    // With a window of 0.1, samples at 0, 0.05 and 0.12 s lose the first. Two are kept however
    // old, as a velocity needs both ends.
    while (m_samples.size() > 2 && time - m_samples.front().time > velocityWindow)
        m_samples.pop_front();
    if (m_samples.size() < 2) {
        m_velocity = {};
        return;
    }
    const double span = m_samples.back().time - m_samples.front().time;
    // Samples with equal times keep the earlier velocity, which avoids a division by zero.
    if (span > 0)
        m_velocity = (m_samples.back().position - m_samples.front().position) / span;
}

void PanGestureRecognizer::touchBegan(const TouchInput &input)
{
    if (numberOfTouches() == 1 && state() == GestureState::Possible) {
        m_start = m_reference = m_lastCentroid = centroid();
        m_samples.clear();
        m_velocity = {};
    } else {
        rebase();
    }
    addSample(input.timestamp);
    // Too many touches fail a pan only before it begins.
    if (numberOfTouches() > maximumNumberOfTouches) {
        if (state() == GestureState::Possible)
            setState(GestureState::Failed);
    }
}

void PanGestureRecognizer::touchMoved(const TouchInput &input)
{
    m_lastCentroid = centroid();
    addSample(input.timestamp);
    if (state() == GestureState::Possible) {
        if (numberOfTouches() >= minimumNumberOfTouches && numberOfTouches() <= maximumNumberOfTouches &&
            QLineF(m_start, m_lastCentroid).length() >= beginDistance)
            setState(GestureState::Began);
        return;
    }
    setState(GestureState::Changed);
}

void PanGestureRecognizer::touchEnded(const TouchInput &input)
{
    // The lift position counts as the last movement.
    m_lastCentroid = location();
    addSample(input.timestamp);
    if (numberOfTouches() > 0) {
        // This follows the sample, so the lift is measured with the old centre.
        rebase();
        if (numberOfTouches() < minimumNumberOfTouches && state() != GestureState::Possible)
            setState(GestureState::Ended);
        return;
    }
    if (state() == GestureState::Possible)
        setState(GestureState::Failed);
    else
        setState(GestureState::Ended);
}

}  // namespace ui
