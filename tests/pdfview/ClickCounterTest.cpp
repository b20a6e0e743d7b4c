#include "pdfview/ClickCounter.h"

#include <gtest/gtest.h>

using pdfview::ClickCounter;

// Presses within the interval and 5 pixels of the one before continue the run; others start again.
TEST(ClickCounter, PressesCloseInTimeAndPlaceCountUp)
{
    struct Press {
        QPointF at;
        qint64 ms;
        int count;
    };
    const Press presses[] = {
        {{10, 10}, 1000, 1}, {{10, 10}, 1200, 2}, {{13, 14}, 1500, 3}, {{13, 14}, 1900, 4},
        {{13, 14}, 2301, 1},   // 401 ms after the one before
        {{13, 14}, 2400, 2}, {{30, 14}, 2450, 1},  // too far
        {{30, 14}, 2400, 1},   // a clock that went back starts again
    };
    ClickCounter counter(400);
    for (const Press &press : presses)
        EXPECT_EQ(counter.press(press.at, press.ms), press.count) << press.ms;
    counter.reset();
    EXPECT_EQ(counter.press({30, 14}, 2410), 1);
}
