/*
 * Computes the position on demand from a base and the clock reading taken with it, so nothing has
 * to tick between calls.
 */
#include "media/replay/ReplayClock.h"

#include <QElapsedTimer>

#include <memory>

namespace media {

ReplayClock::ReplayClock(TimeSource now) : m_now(std::move(now))
{
    if (!m_now) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_now = [timer] { return timer->elapsed(); };
    }
}

double ReplayClock::position() const
{
    // A base of 10 s, read 2000 ms later at speed 1.5, gives 13 s.
    return m_playing ? m_base + (m_now() - m_baseTime) / 1000.0 * m_speed : m_base;
}

void ReplayClock::play()
{
    if (m_playing)
        return;
    m_baseTime = m_now();
    m_playing = true;
}

void ReplayClock::pause()
{
    m_base = position();
    m_playing = false;
}

void ReplayClock::seek(double seconds)
{
    m_base = seconds;
    m_baseTime = m_now();
}

void ReplayClock::setSpeed(double speed)
{
    // Taken before the speed changes, or the time already run would be rescaled.
    m_base = position();
    m_baseTime = m_now();
    m_speed = speed > 0 ? speed : 1;
}

}  // namespace media
