/*
 * The press itself runs no action: a click acts on release, and a repeatable button held for 1.2 s
 * acts at 0.5 s, 1.0 s and on release.
 */
#include "toolbars/toolbar/RepeatPress.h"

namespace toolbars {

RepeatPress::RepeatPress(std::unique_ptr<RepeatTimer> timer) : m_timer(std::move(timer)) {}

void RepeatPress::pressed()
{
    m_tapped = true;
    if (m_repeatable)
        m_timer->start(kIntervalMs, [this] { tick(); });
}

void RepeatPress::tick()
{
    // A tick that arrives after the release just stops the timer.
    if (!m_tapped) {
        m_timer->stop();
        return;
    }
    if (m_action)
        m_action();
}

void RepeatPress::releasedInside()
{
    m_tapped = false;
    m_timer->stop();
    if (m_action)
        m_action();
}

void RepeatPress::releasedOutside()
{
    m_tapped = false;
    m_timer->stop();
}

}  // namespace toolbars
