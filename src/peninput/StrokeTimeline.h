#pragma once

#include <QByteArray>
#include <QList>

namespace peninput {

// The time stamps of one stroke: seconds since the stroke began, one per sample, the first 0. Sample
// times come from the monotonic clock as doubles and are subtracted in double precision, so the stored
// 32-bit differences keep their millisecond resolution however long the machine has been up (a 32-bit
// uptime would be quantised to 1/16 s after six days). Never decreasing.
class StrokeTimeline {
public:
    // Starts the stroke at `startSeconds` (monotonic clock) with the stamp 0.
    void begin(double startSeconds);
    // Adds the stamp of a sample made at `sampleSeconds`.
    void add(double sampleSeconds);
    // Keeps only the first and the last stamp (a stroke made straight).
    void keepEnds();
    void clear() { m_stamps.clear(); }

    double startSeconds() const { return m_start; }
    const QList<float> &stamps() const { return m_stamps; }
    int size() const { return int(m_stamps.size()); }
    // The stored form (`drawingtimestamps`): raw little-endian 32-bit floats.
    QByteArray data() const;

private:
    double m_start = 0;
    QList<float> m_stamps;
};

}  // namespace peninput
