/*
 * Compares each press with the one directly before it and then stores it, so a slow drift can keep
 * a run going.
 */
#include "pdfview/ClickCounter.h"

#include <QLineF>

namespace pdfview {

int ClickCounter::press(const QPointF &point, qint64 ms)
{
    const bool continues = m_last && ms >= m_last->ms && ms - m_last->ms <= m_interval &&
                           QLineF(m_last->point, point).length() <= kSlop;
    const int count = continues ? m_last->count + 1 : 1;
    m_last = Press{point, ms, count};
    return count;
}

}  // namespace pdfview
