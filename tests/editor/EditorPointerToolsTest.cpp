// The editor's pointer tools, each driven alone with stand-ins for the overlay parts it is given.

#include "editor/LassoTool.h"
#include "editor/TextTool.h"

#include <gtest/gtest.h>

using namespace editor;

namespace {

ui::PointerSample sampleAt(const QPointF &point, Qt::KeyboardModifiers modifiers = {})
{
    ui::PointerSample sample;
    sample.position = point;
    sample.pressure = 1;
    sample.modifiers = modifiers;
    return sample;
}

struct LassoFixture {
    QList<QPointF> points;
    QList<QList<QPointF>> selected;  // the loops handed to the selection
    QStringList caught;              // what the selection catches
    QList<std::pair<QPointF, Qt::KeyboardModifiers>> taps;
    int repaints = 0;
    LassoTool tool{LassoTool::Parts{
        &points,
        [this](const QList<QPointF> &loop) {
            selected.append(loop);
            return overlay::LassoOutcome{caught, std::nullopt};
        },
        [this](const QPointF &point, Qt::KeyboardModifiers modifiers) { taps.append({point, modifiers}); },
        [this] { ++repaints; }}};

    // A press at (0, 0) and `moves` moves along x, one sample each.
    void drag(int moves)
    {
        tool.press(sampleAt(QPointF(0, 0)));
        for (int i = 1; i <= moves; ++i)
            tool.move({sampleAt(QPointF(i, i % 3))});
    }
};

TEST(LassoToolTest, ALoopGathersEveryMovedSampleAndIsSelectedOnRelease)
{
    LassoFixture f;
    f.caught = {QStringLiteral("a")};
    f.tool.press(sampleAt(QPointF(5, 5)));
    EXPECT_TRUE(f.tool.isDrawing());
    // Several samples of one frame all join the loop, oldest first.
    f.tool.move({sampleAt(QPointF(6, 5)), sampleAt(QPointF(7, 6)), sampleAt(QPointF(8, 8))});
    EXPECT_EQ(f.points, (QList<QPointF>{{5, 5}, {6, 5}, {7, 6}, {8, 8}}));
    EXPECT_EQ(f.repaints, 2);
    f.tool.release();
    EXPECT_FALSE(f.tool.isDrawing());
    ASSERT_EQ(f.selected.size(), 1);
    EXPECT_EQ(f.selected.first(), (QList<QPointF>{{5, 5}, {6, 5}, {7, 6}, {8, 8}}));
    EXPECT_TRUE(f.taps.isEmpty());
    EXPECT_EQ(f.repaints, 3);
    // A second release of the same press selects nothing more.
    f.tool.release();
    EXPECT_EQ(f.selected.size(), 1);
}

// A loop is a tap only when it is too short and caught nothing; the tap lies at the release, with the
// release's modifiers.
TEST(LassoToolTest, OnlyAShortLoopThatCaughtNothingIsATap)
{
    struct Case {
        int moves;
        bool caughtSomething;
        bool tap;
    };
    const Case cases[] = {
        {0, false, true},
        {overlay::kMinimumLassoPoints - 2, false, true},
        {overlay::kMinimumLassoPoints - 1, false, false},  // press + moves reach the minimum
        {0, true, false},
        {40, false, false},
        {40, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.moves << " moves, caught " << c.caughtSomething);
        LassoFixture f;
        if (c.caughtSomething)
            f.caught = {QStringLiteral("a")};
        f.drag(c.moves);
        f.tool.releaseAt(sampleAt(QPointF(70, 80), Qt::ShiftModifier));
        ASSERT_EQ(f.selected.size(), 1);
        EXPECT_EQ(f.selected.first().size(), c.moves + 1);
        ASSERT_EQ(f.taps.size(), c.tap ? 1 : 0);
        if (c.tap) {
            EXPECT_EQ(f.taps.first().first, QPointF(70, 80));
            EXPECT_EQ(f.taps.first().second, Qt::ShiftModifier);
        }
    }
}

TEST(LassoToolTest, ACancelDropsTheLoopWithoutSelectingAndTheReleaseThatFollowsDoesNothing)
{
    LassoFixture f;
    f.drag(20);
    f.tool.cancel();
    EXPECT_FALSE(f.tool.isDrawing());
    EXPECT_TRUE(f.points.isEmpty());
    f.tool.release();
    EXPECT_TRUE(f.selected.isEmpty());
    EXPECT_TRUE(f.taps.isEmpty());
    // Moves with no loop begun add nothing; a cancel then repaints nothing either.
    const int repaints = f.repaints;
    f.tool.move({sampleAt(QPointF(1, 1))});
    f.tool.cancel();
    EXPECT_TRUE(f.points.isEmpty());
    EXPECT_EQ(f.repaints, repaints);
}

TEST(LassoToolTest, AResetForgetsTheLoopButLeavesTheSharedPoints)
{
    LassoFixture f;
    f.drag(3);
    f.tool.reset();
    EXPECT_FALSE(f.tool.isDrawing());
    EXPECT_EQ(f.points.size(), 4);
    f.tool.release();
    EXPECT_TRUE(f.selected.isEmpty());
}

TEST(TextToolTest, APressAddsATextBoxThereAndTypingBeginsOnlyInOneThatWasSaved)
{
    QList<QPointF> placedAt;
    std::function<void(std::optional<QString>)> pending;
    QStringList editing;
    TextTool tool{TextTool::Parts{
        [&](const QPointF &point, std::function<void(std::optional<QString>)> completion) {
            placedAt.append(point);
            pending = std::move(completion);
        },
        [&](const QString &made) { editing.append(made); }}};

    tool.press(sampleAt(QPointF(30, 40)));
    tool.move({sampleAt(QPointF(35, 45))});
    tool.release();
    EXPECT_EQ(placedAt, QList<QPointF>{QPointF(30, 40)});
    EXPECT_TRUE(editing.isEmpty());  // not yet saved
    ASSERT_TRUE(pending);
    pending(QStringLiteral("box-1"));
    EXPECT_EQ(editing, QStringList{QStringLiteral("box-1")});

    // Nothing was added (no note open): no typing begins.
    tool.press(sampleAt(QPointF(1, 2)));
    ASSERT_TRUE(pending);
    pending(std::nullopt);
    EXPECT_EQ(editing.size(), 1);
    EXPECT_EQ(placedAt.size(), 2);
}

}  // namespace
