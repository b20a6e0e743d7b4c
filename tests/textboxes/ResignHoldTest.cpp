/*
 * Tests the short hold that keeps a text box from resigning, first with a clock the test moves by
 * hand for exact limits, then with the real one.
 */
#include "textboxes/ResignHold.h"

#include <gtest/gtest.h>

#include <thread>

using textboxes::ResignHold;
using namespace std::chrono_literals;

TEST(ResignHoldTest, AHoldLastsATenthOfASecondFromItsLatestStart)
{
    auto now = std::chrono::steady_clock::time_point{} + 1h;
    ResignHold hold([&] { return now; });
    EXPECT_TRUE(hold.canResign()) << "free at creation";

    hold.hold();
    EXPECT_FALSE(hold.canResign());
    now += 60ms;
    hold.hold();  // a second restyle within the first hold
    now += 60ms;
    EXPECT_FALSE(hold.canResign()) << "the later hold counts from its own start";
    // 60 + 39 is 99 ms after the second start, still held; one more makes 100 and frees it.
    now += 39ms;
    EXPECT_FALSE(hold.canResign());
    now += 1ms;
    EXPECT_TRUE(hold.canResign()) << "runs out by itself";

    hold.hold();
    hold.release();
    EXPECT_TRUE(hold.canResign()) << "released at once";
}

TEST(ResignHoldTest, WithoutAClockTheHoldRunsOutInRealTime)
{
    ResignHold hold;
    hold.hold();
    EXPECT_FALSE(hold.canResign());
    const auto start = std::chrono::steady_clock::now();
    // The two-second bound ends the loop even if the hold never runs out.
    while (!hold.canResign() && std::chrono::steady_clock::now() - start < 2s)
        std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(hold.canResign());
    // The start is read after hold(), so slightly under 100 ms may be measured.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 90ms);
}
