#pragma once

#include <QList>

#include <optional>

namespace media {

// The recordings of a note laid end to end on one timeline, in their order, without gaps: recording i
// covers [start(i), start(i) + duration(i)). Negative durations count as 0.
class RecordingTimeline {
public:
    RecordingTimeline() = default;
    explicit RecordingTimeline(const QList<double> &durations);

    int count() const { return int(m_durations.size()); }
    double total() const { return m_total; }
    double duration(int index) const { return m_durations.value(index); }
    // 0 for an index out of range.
    double start(int index) const { return m_starts.value(index); }

    struct Place {
        int index = -1;
        double offset = 0;  // seconds into that recording
    };
    // The recording whose interval holds the position; nothing before 0, at or past the total, or
    // without recordings. A recording of no length holds no position.
    std::optional<Place> locate(double position) const;

private:
    QList<double> m_durations;
    QList<double> m_starts;
    double m_total = 0;
};

}  // namespace media
