/*
 * Keeps a flag and a deadline: hold() sets both, release() drops just the flag, and canResign()
 * refuses while the flag stands and the deadline lies ahead.
 */
#include "textboxes/ResignHold.h"

namespace textboxes {

ResignHold::ResignHold(Clock clock) : m_clock(std::move(clock))
{
}

std::chrono::steady_clock::time_point ResignHold::now() const
{
    return m_clock ? m_clock() : std::chrono::steady_clock::now();
}

void ResignHold::hold()
{
    m_until = now() + kSpan;
    m_held = true;
}

void ResignHold::release()
{
    m_held = false;
}

bool ResignHold::canResign() const
{
    return !m_held || now() >= m_until;
}

}  // namespace textboxes
