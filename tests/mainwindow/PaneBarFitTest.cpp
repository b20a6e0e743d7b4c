#include "mainwindow/panes/PaneBarFit.h"

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

// The notes flavour's bar: Close (stays), the title (makes do with nothing), Draw Tools (moves last),
// Pages, the pen's tools (move first); 6 points apart. Whole it needs 60+0+85+60+300 and 4 spacings = 529.
TEST(PaneBarFitTest, ControlsMoveByRankUntilTheRestAndTheButtonFit)
{
    const QList<BarControl> bar{{60, std::nullopt}, {0, std::nullopt}, {85, 2}, {60, 1}, {300, 0}};
    constexpr int kButton = 20;
    const struct {
        const char *name;
        int available;
        QList<bool> stays;
    } rows[] = {
        {"room to spare", 800, {true, true, true, true, true}},
        {"exactly its width", 529, {true, true, true, true, true}},
        {"a point less: the pen's tools move", 528, {true, true, true, true, false}},
        {"with the button they still fit", 60 + 85 + 60 + 3 * 6 + 6 + kButton, {true, true, true, true, false}},
        {"a point less: the page grid goes too", 60 + 85 + 60 + 3 * 6 + 6 + kButton - 1, {true, true, true, false, false}},
        {"only what stays", 60 + 6 + 6 + kButton, {true, true, false, false, false}},
        {"not even that fits: everything that may move has", 30, {true, true, false, false, false}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(controlsThatStay(bar, 6, row.available, kButton), row.stays) << row.name;
    EXPECT_TRUE(controlsThatStay({}, 6, 0, kButton).isEmpty());
}

}  // namespace
}  // namespace mainwindow
