/*
 * Runs a callback from a repeating precise timer, stamping each tick with the clock's time just
 * before the callback sees it.
 */
#include "platform/ui/DisplayLink.h"

#include "platform/foundation/TimingLog.h"

#include <cmath>

namespace ui {

DisplayLink::DisplayLink(Callback callback, QObject *parent)
    : QObject(parent), m_callback(std::move(callback)), m_clock(&foundation::mediaTime)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &DisplayLink::fire);
    setFrameInterval(kDefaultFrameInterval);
}

void DisplayLink::setFrameInterval(double seconds)
{
    // Zero, negative and NaN intervals all fall back to the default.
    m_frameInterval = seconds > 0 ? seconds : kDefaultFrameInterval;
    // QTimer takes whole milliseconds: 1/60 s becomes 17 ms, while frameInterval() still reports
    // the exact value.
    m_timer.setInterval(std::max(1, static_cast<int>(std::lround(m_frameInterval * 1000.0))));
}

void DisplayLink::start()
{
    // Starting an active QTimer would restart its current interval and delay the next frame.
    if (!m_timer.isActive())
        m_timer.start();
}

void DisplayLink::stop()
{
    m_timer.stop();
}

void DisplayLink::fire()
{
    m_timestamp = m_clock ? m_clock() : foundation::mediaTime();
    if (m_callback)
        m_callback(m_timestamp);
}

}  // namespace ui
