#pragma once

#include <QPointF>

namespace canvas {

// Spreads a scroll distance (a wheel notch, a key press) over a short ease-out, so that a mouse wheel
// scrolls smoothly: add() the distance, then advance() once a frame for the part to apply. A new
// distance added during a scroll joins what is left of the old one and starts the curve again, so a
// quickly turned wheel accelerates instead of stuttering. Times in milliseconds of one clock.
class SmoothScroller {
public:
    static constexpr double kDurationMs = 140;

    void add(const QPointF &distance, double nowMs);
    // The part of the distance to apply since the last call; zero when idle.
    QPointF advance(double nowMs);
    bool isActive() const { return m_active; }
    // Drops what is left (a drag or a jump takes over).
    void stop() { m_active = false; }

private:
    bool m_active = false;
    double m_startMs = 0;
    QPointF m_total;    // distance of the current curve
    QPointF m_applied;  // part of it applied so far
};

}  // namespace canvas
