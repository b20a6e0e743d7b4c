/*
 * Measures nested spans with a last-in, first-out stack, so each logElapsedTime call pairs with
 * the newest remaining mark, whichever thread pushed it.
 */
#include "platform/foundation/TimingLog.h"

#include <QDebug>

#include <chrono>

namespace foundation {

double mediaTime()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void TimingMarks::push(double startTime)
{
    std::lock_guard lock(m_mutex);
    m_marks.push_back(startTime);
}

std::optional<QString> TimingMarks::popLine(const QString &label, double now)
{
    double start = 0;
    {
        // The empty check and the pop share one lock, so two threads cannot take the same mark.
        std::lock_guard lock(m_mutex);
        if (m_marks.empty())
            return std::nullopt;
        start = m_marks.back();
        m_marks.pop_back();
    }
    // For example, start 10.0 and now 12.5 with label "load" give "load 2.5000".
    return label + QLatin1Char(' ') + QString::asprintf("%0.4f", now - start);
}

std::size_t TimingMarks::size() const
{
    std::lock_guard lock(m_mutex);
    return m_marks.size();
}

TimingMarks &TimingMarks::shared()
{
    static TimingMarks marks;
    return marks;
}

void pushTimingMark()
{
    TimingMarks::shared().push(mediaTime());
}

void logElapsedTime(const QString &label)
{
    if (const auto line = TimingMarks::shared().popLine(label, mediaTime()))
        qInfo().noquote() << *line;
}

}  // namespace foundation
