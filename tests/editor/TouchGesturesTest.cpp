// Finger taps, multi-taps, two-finger taps, three-finger swipes and long presses from scripted touches.
#include "editor/TouchGestures.h"

#include <gtest/gtest.h>

namespace touchgesturestest {

using editor::TouchGestures;
using Kind = TouchGestures::Kind;
using Gesture = TouchGestures::Gesture;

// One touch event of a script: when, and the fingers down after it (none: all lifted). A negative time
// is a tick without an event at minus that time.
struct ScriptStep {
    // The sign picks the call, so a tick cannot be scripted at time 0; −0.49 means a tick at 0.49
    // seconds, and `down` is then ignored.
    double at;
    QList<TouchGestures::Finger> down;
};

// Ids count from 1 in the order of the points. A script must therefore list the same finger at the
// same place in each step, or its movement would be taken for another finger's.
QList<TouchGestures::Finger> fingersAt(std::initializer_list<QPointF> points)
{
    QList<TouchGestures::Finger> fingers;
    int id = 1;
    for (const QPointF &p : points)
        fingers.append({id++, p});
    return fingers;
}

// A quick one-finger tap at `p` starting at `t`.
QList<ScriptStep> tapAt(double t, QPointF p)
{
    // The finger is down for 0.08 seconds and does not move, so a following tap's pause is counted
    // from `t + 0.08`.
    return {{t, fingersAt({p})}, {t + 0.08, {}}};
}

// Three fingers moving together by `by` over `lasting` seconds.
QList<ScriptStep> threeFingerMove(double t, QPointF by, double lasting)
{
    // The fingers start 40 apart with their centre at (140, 100), the point the swipe rows expect.
    // They pass through half of `by` before reaching all of it, then lift 0.01 seconds later
    // without moving further.
    const QPointF a(100, 100), b(140, 100), c(180, 100);
    return {{t, fingersAt({a, b, c})},
            {t + lasting / 2, fingersAt({a + by / 2, b + by / 2, c + by / 2})},
            {t + lasting, fingersAt({a + by, b + by, c + by})},
            {t + lasting + 0.01, {}}};
}

// Each script gets a new recogniser, so no row of taps carries over from one script to the next.
// Gestures are collected in the order in which they are found, whether by a tick or by a touch
// event.
QList<Gesture> play(const QList<ScriptStep> &script)
{
    TouchGestures gestures;
    QList<Gesture> found;
    for (const ScriptStep &step : script)
        found += step.at < 0 ? gestures.tick(-step.at) : gestures.update(step.down, step.at);
    return found;
}

// Appends the parts from left to right without shifting their times, so each part must already
// start after the one before it ends.
template <typename... Parts>
QList<ScriptStep> joined(const Parts &...parts)
{
    QList<ScriptStep> all;
    (all.append(parts), ...);
    return all;
}

TEST(TouchGesturesTest, ScriptedTouchesGiveTheirGestures)
{
    const QPointF p(200, 150);
    // The rows sit on both sides of each limit. A second tap about 22 units away counts on, one 50
    // away does not; a pause of 0.22 seconds is short enough, 0.36 is too long. A finger that
    // strays by (6, 7), about 9 units, still taps, while 11 units is too far.
    const struct {
        const char *why;
        QList<ScriptStep> script;
        // Each gesture is a kind, a point and a count. The point is where the touch began: a
        // finger that drifts still reports `p`, and a second tap in a row reports the first tap's
        // point. With several fingers it is the centre of their starting points, such as (120,
        // 110) for (100, 100) and (140, 120).
        QList<Gesture> expected;
    } rows[] = {
        {"one quick tap", tapAt(0, p), {{Kind::Tap, p, 1}}},
        {"a second tap close by and soon counts on", joined(tapAt(0, p), tapAt(0.3, p + QPointF(20, 10))),
         {{Kind::Tap, p, 1}, {Kind::Tap, p, 2}}},
        {"a second tap too far away starts a new row", joined(tapAt(0, p), tapAt(0.3, p + QPointF(50, 0))),
         {{Kind::Tap, p, 1}, {Kind::Tap, p + QPointF(50, 0), 1}}},
        {"a second tap too late starts a new row", joined(tapAt(0, p), tapAt(0.08 + 0.36, p)),
         {{Kind::Tap, p, 1}, {Kind::Tap, p, 1}}},
        {"four taps in a row, then the fifth starts again",
         joined(tapAt(0, p), tapAt(0.2, p), tapAt(0.4, p), tapAt(0.6, p), tapAt(0.8, p)),
         {{Kind::Tap, p, 1}, {Kind::Tap, p, 2}, {Kind::Tap, p, 3}, {Kind::Tap, p, 4}, {Kind::Tap, p, 1}}},
        {"a finger that moves past the slop does not tap",
         {{0, fingersAt({p})}, {0.05, fingersAt({p + QPointF(11, 0)})}, {0.1, {}}}, {}},
        {"a finger that stays within the slop taps",
         {{0, fingersAt({p})}, {0.05, fingersAt({p + QPointF(6, 7)})}, {0.1, {}}}, {{Kind::Tap, p, 1}}},
        {"held past the long-press time: one long press, no tap",
         {{0, fingersAt({p})}, {-0.49, {}}, {-0.5, {}}, {-0.7, {}}, {0.9, {}}}, {{Kind::LongPress, p, 1}}},
        {"a long press is also found by a touch event that comes late",
         {{0, fingersAt({p})}, {0.6, fingersAt({p + QPointF(2, 0)})}, {0.9, {}}}, {{Kind::LongPress, p, 1}}},
        {"a slow tap without ticks is neither a tap nor a long press", {{0, fingersAt({p})}, {0.55, {}}}, {}},
        {"a tap after a long press starts a new row",
         joined(tapAt(0, p), QList<ScriptStep>{{0.2, fingersAt({p})}, {-0.75, {}}, {0.8, {}}}, tapAt(0.9, p)),
         {{Kind::Tap, p, 1}, {Kind::LongPress, p, 1}, {Kind::Tap, p, 1}}},
        {"two fingers tapping together",
         {{0, fingersAt({QPointF(100, 100), QPointF(140, 120)})}, {0.1, {}}},
         {{Kind::TwoFingerTap, QPointF(120, 110), 1}}},
        {"two fingers that pinch do not tap",
         {{0, fingersAt({QPointF(100, 100), QPointF(140, 120)})},
          {0.1, fingersAt({QPointF(90, 100), QPointF(160, 120)})},
          {0.2, {}}},
         {}},
        {"a second finger joining a tap makes it a two-finger tap",
         {{0, fingersAt({QPointF(100, 100)})}, {0.05, fingersAt({QPointF(100, 100), QPointF(140, 100)})}, {0.15, {}}},
         {{Kind::TwoFingerTap, QPointF(120, 100), 1}}},
        {"three fingers swiping left", threeFingerMove(0, QPointF(-80, 10), 0.3),
         {{Kind::SwipeLeft, QPointF(140, 100), 1}}},
        {"three fingers swiping right", threeFingerMove(0, QPointF(90, -20), 0.4),
         {{Kind::SwipeRight, QPointF(140, 100), 1}}},
        {"a swipe too short", threeFingerMove(0, QPointF(-50, 0), 0.3), {}},
        {"a swipe too slow", threeFingerMove(0, QPointF(-120, 0), 0.9), {}},
        {"a swipe too steep", threeFingerMove(0, QPointF(80, 45), 0.3), {}},
        {"three fingers that do not move do not tap", threeFingerMove(0, QPointF(0, 0), 0.1), {}},
    };
    // Whole lists are compared, so a surplus gesture fails as well as a missing one, and an empty
    // list demands that nothing is reported.
    for (const auto &row : rows)
        EXPECT_EQ(play(row.script), row.expected) << row.why;
}

TEST(TouchGesturesTest, ACancelledTouchReportsNothingAndEndsTheRowOfTaps)
{
    const QPointF p(50, 50);
    TouchGestures gestures;
    gestures.update({{1, p}}, 0);
    // A finger that is merely resting reports nothing; the tap appears only once it lifts.
    EXPECT_TRUE(gestures.update({{1, p}}, 0.05).isEmpty());
    ASSERT_EQ(gestures.update({}, 0.08), (QList<Gesture>{{Kind::Tap, p, 1}}));
    gestures.update({{1, p}}, 0.2);
    // The third argument marks the touch as cancelled. Without it, this lift would be the second
    // tap of the row.
    EXPECT_TRUE(gestures.update({}, 0.25, true).isEmpty()) << "cancelled";
    gestures.update({{1, p}}, 0.3);
    // This touch begins 0.22 seconds after the first tap lifted, at the same point, which is soon
    // enough to count as 2. The count of 1 therefore comes from the cancelled touch in between.
    EXPECT_EQ(gestures.update({}, 0.35), (QList<Gesture>{{Kind::Tap, p, 1}})) << "the row started again";
}

// The deadline is on the same clock as the event times: a finger down at 2.0 gives 2.5, half a
// second later, which is when a tick finds the long press.
TEST(TouchGesturesTest, TheNextDeadlineIsTheLongPressWhileOneStillFingerIsDown)
{
    TouchGestures gestures;
    EXPECT_FALSE(gestures.nextDeadline().has_value());
    gestures.update({{1, {10, 10}}}, 2.0);
    ASSERT_TRUE(gestures.nextDeadline().has_value());
    EXPECT_DOUBLE_EQ(*gestures.nextDeadline(), 2.5);
    // The first finger has neither moved nor lifted, so it is the second finger alone that removes
    // the deadline.
    gestures.update({{1, {10, 10}}, {2, {50, 10}}}, 2.1);
    EXPECT_FALSE(gestures.nextDeadline().has_value()) << "two fingers never press long";
}

}  // namespace touchgesturestest
