/*
 * Drives RepeatPress with a clock that the tests move by hand, so holding a button for two seconds
 * takes no real time. The press starts and stops a fake timer, advance runs the ticks that fall
 * due, and the rig counts the resulting actions. The tests expect one action per half second held
 * and one more for a release inside.
 */
#include "toolbars/toolbar/RepeatPress.h"

#include <gtest/gtest.h>

#include <vector>

namespace toolbars {
namespace {

// A clock that moves only when told, with the repeating timers started on it.
class FakeClock {
public:
    // The clock keeps a bare pointer to each timer and does not own it, so it must not be advanced
    // after one of its timers is gone.
    class Timer : public RepeatTimer {
    public:
        explicit Timer(FakeClock &clock) : m_clock(clock) { m_clock.m_timers.push_back(this); }
        // The first tick comes one full interval after the start. Starting again replaces the
        // interval and the callback, and starts counts both calls.
        void start(int intervalMs, std::function<void()> tick) override
        {
            m_interval = intervalMs;
            m_next = m_clock.m_now + intervalMs;
            m_tick = std::move(tick);
            m_active = true;
            ++starts;
        }
        void stop() override { m_active = false; }
        bool isActive() const override { return m_active; }
        int starts = 0;

    private:
        // A nested class may read its enclosing class's private members, but not the other way
        // round; advance needs this to reach the timer's fields.
        friend class FakeClock;
        FakeClock &m_clock;
        int m_interval = 0;
        long m_next = 0;
        bool m_active = false;
        std::function<void()> m_tick;
    };

    // Runs the due ticks one by one, earliest first, with the clock set to each tick's own time. A
    // tick that falls exactly on the end still runs: a 500 ms timer advanced by 2000 ticks four
    // times.
    void advance(long ms)
    {
        const long end = m_now + ms;
        for (;;) {
            Timer *due = nullptr;
            // The strict comparison lets the timer registered first go first when two are due at
            // the same time.
            for (Timer *timer : m_timers)
                if (timer->m_active && timer->m_next <= end && (!due || timer->m_next < due->m_next))
                    due = timer;
            if (!due)
                break;
            m_now = due->m_next;
            // The next time is set before the tick runs, so whatever the tick does to the timer
            // comes last.
            due->m_next += due->m_interval;
            due->m_tick();
        }
        // The time after the last tick counts too, so the next advance starts from the full span.
        m_now = end;
    }

private:
    long m_now = 0;
    std::vector<Timer *> m_timers;
};

// The clock is declared before the press, so it outlives the timer that the press owns and that
// refers to it. The bare timer pointer is taken before ownership moves away.
struct RepeatRig {
    RepeatRig()
    {
        auto owned = std::make_unique<FakeClock::Timer>(clock);
        timer = owned.get();
        press = std::make_unique<RepeatPress>(std::move(owned));
        press->setAction([this] { ++calls; });
    }
    FakeClock clock;
    FakeClock::Timer *timer = nullptr;
    std::unique_ptr<RepeatPress> press;
    int calls = 0;
};

TEST(RepeatPressTest, HoldingRepeatsEveryHalfSecondAndReleaseActsOnce)
{
    // Held for 1200 ms the ticks fall at 500 and 1000, and the release makes three; at 2000 the
    // fourth tick falls on the very end and still counts.
    const struct {
        const char *name;
        long holdMs;
        int calls;
    } rows[] = {
        {"a quick click acts once", 100, 1},
        {"just under half a second", 499, 1},
        {"held 1.2 s: at 0.5, 1.0 and the release", 1200, 3},
        {"held 2 s: four ticks and the release", 2000, 5},
    };
    for (const auto &row : rows) {
        RepeatRig rig;
        rig.press->pressed();
        rig.clock.advance(row.holdMs);
        rig.press->releasedInside();
        EXPECT_EQ(rig.calls, row.calls) << row.name;
        EXPECT_FALSE(rig.timer->isActive()) << row.name << ": the release stops the timer";
        // A timer left running would add ten more calls in these five seconds.
        rig.clock.advance(5000);
        EXPECT_EQ(rig.calls, row.calls) << row.name << ": nothing after the release";
    }
}

TEST(RepeatPressTest, ASecondPressWithinHalfASecondKeepsTheRate)
{
    // The second press comes at 200 ms. Two ticks follow within the next 1000 ms whether the rate
    // counts from the first press (500 and 1000) or from the second (700 and 1200), so the count
    // tells the number of timers, not their phase.
    RepeatRig rig;
    rig.press->pressed();
    rig.clock.advance(100);
    rig.press->releasedInside();  // 1
    rig.clock.advance(100);
    rig.press->pressed();
    rig.clock.advance(1000);      // two ticks of one timer, not four of two
    EXPECT_EQ(rig.calls, 3);
    rig.press->releasedInside();  // 4
    EXPECT_EQ(rig.calls, 4);
}

TEST(RepeatPressTest, ReleasingOutsideStopsWithoutActing)
{
    RepeatRig rig;
    rig.press->pressed();
    rig.clock.advance(300);
    rig.press->releasedOutside();
    rig.clock.advance(2000);
    EXPECT_EQ(rig.calls, 0);
    EXPECT_FALSE(rig.press->isTapped());

    // The tick at 500 ms has already acted and is not taken back; leaving the button just adds no
    // further call.
    RepeatRig held;
    held.press->pressed();
    held.clock.advance(700);  // one repetition while inside
    held.press->releasedOutside();
    held.clock.advance(2000);
    EXPECT_EQ(held.calls, 1);
}

TEST(RepeatPressTest, WithoutRepetitionOnlyTheReleaseActs)
{
    RepeatRig rig;
    rig.press->setRepeatable(false);
    rig.press->pressed();
    rig.clock.advance(3000);
    EXPECT_EQ(rig.calls, 0);
    // The timer is not started at all, rather than started with its ticks ignored.
    EXPECT_EQ(rig.timer->starts, 0);
    rig.press->releasedInside();
    EXPECT_EQ(rig.calls, 1);
}

}  // namespace
}  // namespace toolbars
