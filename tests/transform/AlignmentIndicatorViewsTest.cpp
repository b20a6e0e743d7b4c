// The alignment checks: tolerances, the before and after lists, guide lines.

#include "transform/AlignmentIndicatorViews.h"

#include <gtest/gtest.h>

using namespace transform;

namespace {

using SubView = AlignmentIndicatorViews::SubView;

SubView frame(const QString &name, const QRectF &f)
{
    auto v = std::make_shared<AlignmenntIndicatorSubView>(name, QRectF(), 0);
    v->frame = f;
    return v;
}

AlignmentIndicatorViews checker(const QRectF &current, QList<SubView> others = {})
{
    AlignmentIndicatorViews v;
    v.currentView = frame(QStringLiteral("current"), current);
    v.otherViews = others;
    v.parentView = GuideParent{{0, 0, 400, 1000}, {200, 500}};
    return v;
}

}  // namespace

TEST(AlignmentIndicatorViewsTest, SubViewFrameIsMirroredInTheOverlaysHeight)
{
    const AlignmenntIndicatorSubView v(QStringLiteral("a"), {10, 20, 30, 40}, 1000);
    EXPECT_EQ(v.frame, QRectF(10, 940, 30, 40));
}

TEST(AlignmentIndicatorViewsTest, ParentCentreToleranceDependsOnDrawing)
{
    struct Row {
        const char *name;
        bool draw;
        double offset;
        double expected;
    };
    const Row rows[] = {
        {"3.0 without lines matches", false, -3.0, -3.0},
        {"3.01 without lines does not", false, -3.01, noAlignmentOffset},
        {"1.0 with lines matches", true, -1.0, -1.0},
        {"1.01 with lines does not", true, -1.01, noAlignmentOffset},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto v = checker({200 + row.offset - 25, 0, 50, 10});
        v.shouldDrawLine = row.draw;
        EXPECT_NEAR(v.alignCenterXWithParent(), row.expected, 1e-9);
        EXPECT_EQ(v.layersLines.size(), row.draw && row.expected != noAlignmentOffset ? 1 : 0);
    }
    auto v = checker({0, 500 - 5 + 2, 50, 10});
    v.shouldDrawLine = false;
    EXPECT_NEAR(v.alignCenterYWithParent(), 2, 1e-9);
}

TEST(AlignmentIndicatorViewsTest, NoOtherFramesFindsNothing)
{
    auto v = checker({0, 0, 50, 10});
    for (double r : {v.alignCenterXWithCenterX(), v.alignRightWithCenterX(), v.alignLeftWithCenterX(),
                     v.alignCenterYWithCenterY(), v.alignTopWithCenterY(), v.alignBottomWithCenterY(),
                     v.alignLeftWithLeft(), v.alignRightWithRight(), v.alignLeftWithRight(), v.alignRightWithLeft(),
                     v.alignTopWithTop(), v.alignTopWithBottom(), v.alignBottomWithBottom(), v.alignBottomWithTop()})
        EXPECT_EQ(r, noAlignmentOffset);
    EXPECT_TRUE(v.layersLines.isEmpty());
}

TEST(AlignmentIndicatorViewsTest, BeforeListWinsAndEqualSplitKeysAreIgnored)
{
    const QRectF current(100, 300, 50, 20);
    const SubView above = frame("above", {100.5, 100, 50, 20});   // smaller top: before
    const SubView below = frame("below", {99.5, 600, 50, 20});    // greater top: after
    const SubView level = frame("level", {100.2, 300, 50, 20});   // same top: ignored
    auto v = checker(current, {below, level, above});
    EXPECT_NEAR(v.alignLeftWithLeft(), -0.5, 1e-9);
    auto onlyAfter = checker(current, {below, level});
    EXPECT_NEAR(onlyAfter.alignLeftWithLeft(), 0.5, 1e-9);
    auto onlyLevel = checker(current, {level});
    EXPECT_EQ(onlyLevel.alignLeftWithLeft(), noAlignmentOffset);
}

TEST(AlignmentIndicatorViewsTest, NearestEntriesAreChosen)
{
    const QRectF current(100, 300, 50, 20);
    auto v = checker(current, {frame("far", {100.8, 10, 50, 20}), frame("near", {100.3, 200, 50, 20})});
    EXPECT_NEAR(v.alignLeftWithLeft(), -0.3, 1e-9);
}

TEST(AlignmentIndicatorViewsTest, TheCurrentFrameItselfNeverMatches)
{
    auto v = checker({100, 300, 50, 20});
    v.otherViews = QList<SubView>{v.currentView};
    EXPECT_EQ(v.alignLeftWithLeft(), noAlignmentOffset);
}

TEST(AlignmentIndicatorViewsTest, SameRecordMatchesWithoutALine)
{
    auto v = checker({100, 300, 50, 20}, {frame("current", {100.5, 100, 50, 20})});
    EXPECT_NEAR(v.alignLeftWithLeft(), -0.5, 1e-9);
    EXPECT_TRUE(v.layersLines.isEmpty());
    auto other = checker({100, 300, 50, 20}, {frame("other", {100.5, 100, 50, 20})});
    EXPECT_NEAR(other.alignLeftWithLeft(), -0.5, 1e-9);
    ASSERT_EQ(other.layersLines.size(), 1);
    EXPECT_EQ(other.layersLines.first().line, QLineF(100.5, 100, 100, 320));
}

TEST(AlignmentIndicatorViewsTest, LinesFollowTheSideTheEntryCameFrom)
{
    const QRectF current(100, 300, 50, 20);
    auto before = checker(current, {frame("a", {75.5, 100, 50, 20})});  // centre x 100.5 against left 100
    EXPECT_NEAR(before.alignLeftWithCenterX(), -0.5, 1e-9);
    EXPECT_EQ(before.layersLines.first().line, QLineF(100.5, 100, 100, 320));
    auto after = checker(current, {frame("a", {75.5, 600, 50, 20})});
    after.alignLeftWithCenterX();
    EXPECT_EQ(after.layersLines.first().line, QLineF(100, 300, 100.5, 620));
}

TEST(AlignmentIndicatorViewsTest, DrawLineAndRemoveAllLines)
{
    AlignmentIndicatorViews v;
    v.shouldDrawLine = false;
    v.drawLine(Qt::red, 0, 0, 1, 1);
    EXPECT_TRUE(v.layersLines.isEmpty());
    v.shouldDrawLine = true;
    v.drawLine(Qt::red, 0, 0, 1, 1);
    EXPECT_EQ(v.layersLines.size(), 1);
    EXPECT_DOUBLE_EQ(v.layersLines.first().width, 0.6);
    v.removeAllLines();
    v.removeAllLines();
    EXPECT_TRUE(v.layersLines.isEmpty());
}

TEST(AlignmentIndicatorViewsTest, SharedIsOneInstance)
{
    EXPECT_EQ(&AlignmentIndicatorViews::shared(), &AlignmentIndicatorViews::shared());
}
