/*
 * Lays recordings end to end on one time axis and finds which of them a position falls in.
 */
#include "media/recording/RecordingTimeline.h"

#include <algorithm>

namespace media {

RecordingTimeline::RecordingTimeline(const QList<double> &durations)
{
    m_durations.reserve(durations.size());
    m_starts.reserve(durations.size());
    for (double d : durations) {
        m_starts.append(m_total);
        m_durations.append(std::max(0.0, d));
        m_total += m_durations.last();
    }
}

std::optional<RecordingTimeline::Place> RecordingTimeline::locate(double position) const
{
    if (position < 0)
        return std::nullopt;
    // Ends are exclusive: from a total of 0, durations 5, 0 and 3 start at 0, 5 and 5, so position
    // 5 gives index 2 and position 8 gives none.
    for (int i = 0; i < count(); ++i)
        if (m_starts[i] <= position && position < m_starts[i] + m_durations[i])
            return Place{i, position - m_starts[i]};
    return std::nullopt;
}

}  // namespace media
