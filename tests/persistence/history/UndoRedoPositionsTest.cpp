#include "persistence/history/UndoRedoPositions.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace persistence;

namespace {

constexpr HistoryStep C = HistoryStep::Change;
constexpr HistoryStep U = HistoryStep::Undo;
constexpr HistoryStep R = HistoryStep::Redo;

// The stacks played from the first row, written independently of the function under test: the undo
// stack is a cursor into the rows still live; redo moves the cursor up, a change cuts above it.
UndoRedoPositions replayed(const QList<HistoryStep> &steps)
{
    QList<int> live;
    int cursor = 0;
    for (int i = 0; i < steps.size(); ++i) {
        if (steps[i] == C) {
            live = live.mid(0, cursor);
            live.append(i);
            cursor = int(live.size());
        } else if (steps[i] == U) {
            cursor = std::max(cursor - 1, 0);
        } else {
            cursor = std::min(cursor + 1, int(live.size()));
        }
    }
    UndoRedoPositions positions;
    if (cursor > 0)
        positions.undo = live[cursor - 1];
    if (cursor < live.size())
        positions.redo = live[cursor];
    return positions;
}

}  // namespace

TEST(UndoRedoPositions, TheWholeHistoryAlwaysGivesTheAnswer)
{
    const struct {
        const char *why;
        QList<HistoryStep> steps;
        std::optional<int> undo;
        std::optional<int> redo;
    } cases[] = {
        {"no rows", {}, {}, {}},
        {"one change", {C}, 0, {}},
        {"undo of the only change", {C, U}, {}, 0},
        {"more undos than changes do nothing", {C, U, U, U, R}, 0, {}},
        {"redo with nothing undone does nothing", {C, R, C}, 2, {}},
        {"a change after an undo drops the redo", {C, C, U, C}, 3, {}},
        {"undo, undo, redo", {C, C, U, U, R}, 0, 1},
    };
    for (const auto &c : cases) {
        const std::optional<UndoRedoPositions> positions = undoRedoPositions(c.steps, true);
        ASSERT_TRUE(positions) << c.why;
        EXPECT_EQ(positions->undo, c.undo) << c.why;
        EXPECT_EQ(positions->redo, c.redo) << c.why;
    }
}

TEST(UndoRedoPositions, AWindowThatReachesBelowItsFirstChangeAsksForMore)
{
    EXPECT_FALSE(undoRedoPositions({U, R}, false));          // no change: the stacks are all older rows
    EXPECT_FALSE(undoRedoPositions({C, U}, false));          // the undo target lies below the window
    EXPECT_FALSE(undoRedoPositions({U, C, U, U, R}, false)); // the second undo pops an older row
    const auto settled = undoRedoPositions({U, U, C, C, U}, false);  // markers before the first change do not count
    ASSERT_TRUE(settled);
    EXPECT_EQ(settled->undo, 2);
    EXPECT_EQ(settled->redo, 3);
}

TEST(UndoRedoPositions, EveryWindowThatAnswersAgreesWithTheWholeReplay)
{
    QRandomGenerator random(20240611);
    int settledWindows = 0;
    for (int history = 0; history < 2000; ++history) {
        QList<HistoryStep> steps;
        const int length = int(random.bounded(40));
        const int undoWeight = int(random.bounded(1, 6));  // some histories undo a lot
        for (int i = 0; i < length; ++i) {
            const int roll = int(random.bounded(10));
            steps.append(roll < undoWeight ? U : roll < undoWeight + 2 ? R : C);
        }
        const UndoRedoPositions expected = replayed(steps);
        for (int start = 0; start <= steps.size(); ++start) {
            const std::optional<UndoRedoPositions> window = undoRedoPositions(steps.mid(start), start == 0);
            if (start == 0) {
                ASSERT_TRUE(window);
            }
            if (!window)
                continue;
            ++settledWindows;
            const auto shifted = [&](const std::optional<int> &p) -> std::optional<int> {
                return p ? std::optional<int>(*p + start) : std::nullopt;
            };
            ASSERT_EQ(shifted(window->undo), expected.undo) << history << " from " << start;
            ASSERT_EQ(shifted(window->redo), expected.redo) << history << " from " << start;
        }
    }
    EXPECT_GT(settledWindows, 4000);  // short windows settle often, or the comparison says little
}
