/*
 * Counts overlapping waits that share one text, keeps the report separately, and chooses between
 * the two on each read.
 */
#include "mainwindow/StatusLine.h"

namespace mainwindow {

void StatusLine::waitStarted(const QString &name)
{
    ++m_waits;
    if (!name.isEmpty())
        m_waitText = QStringLiteral("Adding the pages of \u201c%1\u201d\u2026").arg(name);
}

void StatusLine::waitEnded()
{
    if (m_waits == 0)
        return;
    if (--m_waits == 0)
        m_waitText.clear();
}

bool StatusLine::report(const QStringList &lines)
{
    m_report = lines.join(QLatin1Char('\n'));
    return !m_report.isEmpty();
}

void StatusLine::reportExpired()
{
    m_report.clear();
}

QString StatusLine::text() const
{
    // A wait begun with no name and no earlier text lets the report show through.
    return m_waits > 0 && !m_waitText.isEmpty() ? m_waitText : m_report;
}

}  // namespace mainwindow
