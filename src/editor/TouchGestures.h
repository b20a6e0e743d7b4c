#pragma once

#include <QList>
#include <QPointF>

#include <optional>

namespace editor {

// The discrete finger gestures of a touch screen, read from the fingers down over time: taps counted
// into double, triple and four taps, a two-finger tap, three-finger swipes to the left and right, and a
// long press. Taps are reported when the finger lifts, with the count so far (a desktop's click and
// double click, rather than waiting to see whether another tap follows). A long press is reported once,
// while the finger is still down, and that touch then taps nothing. Plain logic over view coordinates and
// seconds; no widget, no timer (the caller asks `tick` at `nextDeadline`).
class TouchGestures {
public:
    enum class Kind { Tap, TwoFingerTap, SwipeLeft, SwipeRight, LongPress };
    struct Gesture {
        Kind kind = Kind::Tap;
        QPointF position;  // the first finger where it came down; the fingers' centre for several
        int taps = 1;      // Tap: 1 to 4, the taps in a row so far
        bool operator==(const Gesture &) const = default;
    };
    struct Finger {
        int id = 0;
        QPointF position;
    };

    // A finger that moves further than this (view pixels) no longer taps nor presses long.
    static constexpr double kTapSlop = 10;
    // A tap lasts at most this long (seconds); held this long without moving it is a long press.
    static constexpr double kLongPressDuration = 0.5;
    // The next tap of a row comes down within this time of the last lift, this close to the first.
    static constexpr double kMultiTapInterval = 0.35;
    static constexpr double kMultiTapDistance = 40;
    // Three fingers swipe by moving their centre this far sideways, at least twice as far as up or
    // down, within this time.
    static constexpr double kSwipeDistance = 60;
    static constexpr double kSwipeDuration = 0.75;

    // The fingers down after a touch event at time `now` (lifted ones left out; none when the last one
    // lifted or the touch was cancelled). `cancelled`: the system took the touch; nothing is reported.
    QList<Gesture> update(const QList<Finger> &down, double now, bool cancelled = false);
    // Time passed without a touch event: a long press may be due.
    QList<Gesture> tick(double now);
    // When `tick` should be called next; none while no long press can come.
    std::optional<double> nextDeadline() const;
    void reset();

private:
    struct Sequence {
        double began = 0;
        int mostFingers = 0;
        QList<Finger> start;  // each finger where it came down
        QPointF startCentre;
        QPointF lastCentre;
        bool moved = false;
        bool longPressed = false;
    };
    static QPointF centre(const QList<Finger> &fingers);

    std::optional<Sequence> m_sequence;
    // The row of one-finger taps: how many, where the first came down, when the last lifted.
    int m_taps = 0;
    QPointF m_tapsAt;
    double m_lastLift = 0;
};

}  // namespace editor
