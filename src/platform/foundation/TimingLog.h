#pragma once

#include <QString>

#include <mutex>
#include <optional>
#include <vector>

namespace foundation {

// Seconds on the monotonic media clock, the clock that animations use as well.
double mediaTime();

// A stack of start times. `logElapsedTime` uses the process-wide one; tests may make their own.
class TimingMarks {
public:
    void push(double startTime);
    // Pops the newest mark and returns the line label + " " + the seconds from it to `now` ("%0.4f");
    // nothing when the stack is empty.
    std::optional<QString> popLine(const QString &label, double now);
    std::size_t size() const;

    static TimingMarks &shared();

private:
    mutable std::mutex m_mutex;
    std::vector<double> m_marks;
};

// Pushes the current media time on the process-wide stack of timing marks.
void pushTimingMark();
// Prints (qInfo) how long ago the newest mark was pushed, after `label` and a blank, and pops it.
// Does nothing when no mark is left.
void logElapsedTime(const QString &label);

}  // namespace foundation
