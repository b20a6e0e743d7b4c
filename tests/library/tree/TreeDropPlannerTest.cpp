/*
 * Checks where a dragged folder would land in a fixed sidebar of eight rows. The pointer's y picks
 * the gap between two rows and its x the wanted depth; the planner limits that depth, finds the
 * parent and returns the orders of the siblings on either side. planFor() assembles the input from
 * the tables here, and an empty result means the drop is refused.
 */
#include "library/tree/TreeDropPlanner.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

using librarytree::FolderDropPlan;
using librarytree::ShownRow;
using librarytree::TreeDropPlanner;

namespace {

constexpr double kRowHeight = 44;
constexpr double kIndent = 20;
constexpr double kOrigin = 30;
// Larger than any order in the table, so it can serve as the upper bound when no sibling lies
// above the gap.
constexpr double kNow = 2e9;

// Folders            row 0
//   All Notes        row 1
//   A     (order 50) row 2
//     A1  (order 40) row 3
//     A2  (order 30) row 4
//   B     (order 20) row 5
// Tags               row 6
//   a tag            row 7
std::vector<ShownRow> sidebarRows()
{
    const std::vector<std::tuple<const char *, int, const char *>> rows = {
        {"Folders", 0, ""}, {"allnotebook", 1, "Folders"}, {"A", 1, "Folders"}, {"A1", 2, "A"},
        {"A2", 2, "A"},     {"B", 1, "Folders"},           {"tag", 0, ""},      {"tag.1", 1, "tag"}};
    std::vector<ShownRow> shown;
    for (const auto &[id, level, parent] : rows) {
        // The number of rows so far gives the position: the row at index 3 starts at 3 * 44 = 132.
        const double top = double(shown.size()) * kRowHeight;
        shown.push_back({QString::fromLatin1(id), level, QString::fromLatin1(parent), QRectF(0, top, 300, kRowHeight)});
    }
    return shown;
}

// A pointer just below the boundary under `rowAbove`, at the x that asks for `depth`.
QPointF pointerAt(int rowAbove, int depth)
{
    // For row 3 and depth 2 this gives x = 30 + 1.5 * 20 + 1 = 61 and y = 4 * 44 + 2 = 178, just
    // past the boundary at 176.
    return {kOrigin + (depth - 0.5) * kIndent + 1, (rowAbove + 1) * kRowHeight + 2};
}

std::optional<FolderDropPlan> planFor(QPointF pointer, const QSet<QString> &draggedAndBelow)
{
    // Static so that the lambda below can use it without a capture. Rows not listed, such as All
    // Notes, read as order 0.
    static const QHash<QString, double> orders = {{"A", 50}, {"A1", 40}, {"A2", 30}, {"B", 20}};
    TreeDropPlanner::Input input;
    input.rows = sidebarRows();
    input.pointer = pointer;
    input.indentationWidth = kIndent;
    input.depthOriginX = kOrigin;
    input.draggedFolderContains = [draggedAndBelow](const QString &id) { return draggedAndBelow.contains(id); };
    input.orderOf = [](const QString &id) { return orders.value(id); };
    input.now = kNow;
    return TreeDropPlanner::plan(input);
}

struct DropCase {
    const char *why;
    QPointF pointer;
    QSet<QString> dragged;  // the dragged folder and everything below it
    int depth;
    // An empty string stands for the top level; the plan does not name the "Folders" row as
    // parent.
    const char *parent;
    double orderAbove;
    double orderBelow;
};

class FolderDropTable : public ::testing::TestWithParam<DropCase> {};

}  // namespace

TEST_P(FolderDropTable, PlansDepthParentAndNeighbourOrders)
{
    const DropCase &c = GetParam();
    const auto plan = planFor(c.pointer, c.dragged);
    ASSERT_TRUE(plan) << c.why;
    EXPECT_EQ(plan->depth, c.depth) << c.why;
    EXPECT_EQ(plan->parent, QString::fromLatin1(c.parent)) << c.why;
    EXPECT_DOUBLE_EQ(plan->orderAbove, c.orderAbove) << c.why;
    EXPECT_DOUBLE_EQ(plan->orderBelow, c.orderBelow) << c.why;
}

// A missing sibling above gives kNow and a missing one below gives 0. In the last case A and its
// children are dragged, so depths 3 and 2 would put A inside itself. Depth 1 remains, where A is
// skipped as a neighbour, leaving kNow above and B's 20 below.
INSTANTIATE_TEST_SUITE_P(
    Drops, FolderDropTable,
    ::testing::Values(
        DropCase{"first at the top level: the order above is now", pointerAt(1, 1), {"B"}, 1, "", kNow, 50},
        DropCase{"far right is limited to one more than the row above", pointerAt(4, 9), {"B"}, 3, "A2", kNow, 0},
        DropCase{"far left is limited to the depth of the row below", pointerAt(4, -5), {"A1"}, 1, "", 50, 20},
        DropCase{"between two siblings takes both their orders", pointerAt(3, 2), {"B"}, 2, "A", 40, 30},
        DropCase{"last of the folders at the top level: order between B and 0", pointerAt(5, 1), {"A", "A1", "A2"}, 1, "",
                 20, 0},
        DropCase{"the dragged folder's own row is no neighbour", pointerAt(4, -5), {"B"}, 1, "", 50, 0},
        DropCase{"below its own sub-folder the depth drops until the parent is outside", pointerAt(3, 3),
                 {"A", "A1", "A2"}, 1, "", kNow, 20}));

TEST(TreeDropPlannerTest, RefusesAboveAllNotesAndAtOrBelowTheTagsRow)
{
    struct Case {
        const char *why;
        QPointF pointer;
    };
    // The Tags row spans 264 to 308, so y = 294 is nearer its lower edge and falls among the tags.
    // Its upper half still counts as the end of the folders, which the table above uses for
    // dropping after B.
    const Case cases[] = {
        {"above the Folders row", {40, 2}},
        {"between Folders and All Notes", pointerAt(0, 1)},
        {"in the lower half of the Tags row", {40, 6 * kRowHeight + 30}},
        {"among the tags", pointerAt(7, 1)},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(planFor(c.pointer, {"B"})) << c.why;
}

TEST(TreeDropPlannerTest, TheGapIsTheRowBoundaryNearestThePointer)
{
    const auto rows = sidebarRows();
    // Row 3 spans 132 to 176 with its middle at 154, so 142 picks the boundary above it and 162
    // the one below.
    EXPECT_EQ(TreeDropPlanner::rowAboveGap(rows, {0, 3 * kRowHeight + 10}), 2) << "upper half of row 3";
    EXPECT_EQ(TreeDropPlanner::rowAboveGap(rows, {0, 3 * kRowHeight + 30}), 3) << "lower half of row 3";
    EXPECT_EQ(TreeDropPlanner::rowAboveGap(rows, {0, -5}), -1);
    EXPECT_EQ(TreeDropPlanner::rowAboveGap(rows, {0, 1000}), 7);

    const auto plan = planFor(pointerAt(3, 2), {"B"});
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->prev, QStringLiteral("A1"));
    EXPECT_EQ(plan->next, QStringLiteral("A2"));
    // A2 below the gap sets the least depth, 2; A1 above it allows one more than its own, 3.
    EXPECT_EQ(plan->minDepth, 2);
    EXPECT_EQ(plan->maxDepth, 3);
    EXPECT_DOUBLE_EQ(plan->indicator.left(), kOrigin + kIndent) << "the line starts at the chosen depth";
    EXPECT_DOUBLE_EQ(plan->indicator.center().y(), 4 * kRowHeight);
}
