/*
 * Each step is the eased position minus what was already applied, so the steps of one curve add up
 * to its whole distance however unevenly frames come.
 */
#include "platform/canvas/SmoothScroller.h"

#include <algorithm>
#include <cmath>

namespace canvas {

void SmoothScroller::add(const QPointF &distance, double nowMs)
{
    const QPointF left = m_active ? m_total - m_applied : QPointF();
    m_total = left + distance;
    m_applied = QPointF();
    m_startMs = nowMs;
    m_active = !m_total.isNull();
}

QPointF SmoothScroller::advance(double nowMs)
{
    if (!m_active)
        return {};
    const double t = std::clamp((nowMs - m_startMs) / kDurationMs, 0.0, 1.0);
    const double eased = 1 - std::pow(1 - t, 3);
    // With a total of 100, 70 ms in gives t = 0.5 and a target of 87.5.
    const QPointF target = t >= 1 ? m_total : m_total * eased;
    const QPointF step = target - m_applied;
    m_applied = target;
    if (t >= 1)
        m_active = false;
    return step;
}

}  // namespace canvas
