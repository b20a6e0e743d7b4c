#include "toolbars/strips/StripWidths.h"

#include <gtest/gtest.h>

namespace {

TEST(StripWidths, EachStripGetsWhatItWantsOrAnEvenShareWithTheRestOfWhatOthersLeave)
{
    const struct {
        const char *what;
        QList<int> wanted;
        int available;
        QList<int> widths;
    } cases[] = {
        {"all fit", {210, 210, 472}, 1400, {210, 210, 472}},
        {"even shares", {210, 210, 472}, 300, {100, 100, 100}},
        {"a small strip leaves room to the others", {60, 210, 472}, 400, {60, 170, 170}},
        {"what the second round leaves", {60, 150, 472}, 400, {60, 150, 190}},
        {"an empty strip takes nothing", {0, 210, 472}, 300, {0, 150, 150}},
        {"no room", {210, 210, 472}, -40, {0, 0, 0}},
        {"nothing shown", {}, 500, {}},
    };
    for (const auto &c : cases) {
        const QList<int> widths = toolbars::fairStripWidths(c.wanted, c.available);
        EXPECT_EQ(widths, c.widths) << c.what;
        int sum = 0;
        for (const int width : widths)
            sum += width;
        EXPECT_LE(sum, std::max(0, c.available)) << c.what;
    }
}

}  // namespace
