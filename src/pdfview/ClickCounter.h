#pragma once

#include <QPointF>

#include <optional>

namespace pdfview {

// Counts the presses of one multi-click: a press within the double-click interval of the one before it
// and near it continues the run (2, 3, 4, ...); any other press starts again at 1. Times in
// milliseconds, points in view pixels.
class ClickCounter {
public:
    // How far a press may stray from the one before and still continue the run.
    static constexpr double kSlop = 5;

    explicit ClickCounter(int intervalMs = 400) : m_interval(intervalMs) {}

    void setInterval(int intervalMs) { m_interval = intervalMs; }
    // The press at `point` at time `ms`: its count in the run.
    int press(const QPointF &point, qint64 ms);
    void reset() { m_last.reset(); }

private:
    struct Press {
        QPointF point;
        qint64 ms = 0;
        int count = 0;
    };
    int m_interval;
    std::optional<Press> m_last;
};

}  // namespace pdfview
