#include "library/tree/TreeDropPlanner.h"

#include <algorithm>
#include <cmath>

namespace librarytree {

namespace {

int indexOf(const std::vector<ShownRow> &rows, const QString &identifier)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].identifier == identifier)
            return int(i);
    }
    return -1;
}

}  // namespace

int TreeDropPlanner::rowAboveGap(const std::vector<ShownRow> &rows, QPointF pointer)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        const QRectF &frame = rows[i].frame;
        if (pointer.y() < frame.top() + frame.height() / 2)
            return int(i) - 1;
    }
    return int(rows.size()) - 1;
}

std::optional<FolderDropPlan> TreeDropPlanner::plan(const Input &input)
{
    const auto &rows = input.rows;
    const int tags = indexOf(rows, QStringLiteral("tag"));
    if (tags < 0)
        return std::nullopt;
    FolderDropPlan plan;
    const int above = rowAboveGap(rows, input.pointer);
    // Nothing lands above "All Notes" (rows 0 and 1) nor at or below the "Tags" row.
    if (above < 1 || above >= tags)
        return std::nullopt;
    plan.rowAbove = above;
    if (above >= 2)
        plan.prev = rows[size_t(above)].identifier;
    int nextRow = above + 1;
    if (nextRow < tags && rows[size_t(nextRow)].frame.height() < 1)
        ++nextRow;
    if (nextRow < tags)
        plan.next = rows[size_t(nextRow)].identifier;

    plan.maxDepth = plan.prev ? rows[size_t(above)].level + 1 : 1;
    plan.minDepth = std::min(plan.maxDepth, plan.next ? rows[size_t(nextRow)].level : 1);
    const double width = input.indentationWidth > 0 ? input.indentationWidth : 1;
    const int fromPointer = int(std::trunc((input.pointer.x() - input.depthOriginX) / width + 0.5));
    plan.depth = std::clamp(fromPointer, plan.minDepth, plan.maxDepth);

    // The new parent: walk up from the row above the gap to the level above the depth. A dragged folder
    // never lands inside itself: the depth is lowered until the parent lies outside every dragged folder.
    while (plan.prev) {
        int node = above;
        while (node >= 0 && rows[size_t(node)].level > plan.depth - 1) {
            if (rows[size_t(node)].parent.isEmpty())
                return std::nullopt;
            node = indexOf(rows, rows[size_t(node)].parent);
        }
        if (node < 0 || rows[size_t(node)].level == 0)
            break;
        const QString &candidate = rows[size_t(node)].identifier;
        if (input.draggedFolderContains && input.draggedFolderContains(candidate) && plan.depth > 1) {
            --plan.depth;
            continue;
        }
        plan.parent = candidate;
        break;
    }

    // Orders of the neighbours at the chosen depth (folders are listed by order, descending). The dragged
    // folders' own rows are no neighbours.
    const auto isDragged = [&](const ShownRow &row) {
        return input.draggedFolderContains && input.draggedFolderContains(row.identifier);
    };
    const auto orderOf = [&](const ShownRow &row) { return input.orderOf ? input.orderOf(row.identifier) : 0.0; };
    plan.orderAbove = input.now;
    for (int row = plan.prev ? above : -1; row >= 2; --row) {
        const ShownRow &shown = rows[size_t(row)];
        if (shown.level < plan.depth)
            break;
        if (shown.level == plan.depth && !isDragged(shown)) {
            plan.orderAbove = orderOf(shown);
            break;
        }
    }
    plan.orderBelow = 0;
    for (int row = plan.next ? nextRow : tags; row < tags; ++row) {
        const ShownRow &shown = rows[size_t(row)];
        if (shown.level < plan.depth)
            break;
        if (shown.level == plan.depth && !isDragged(shown)) {
            plan.orderBelow = orderOf(shown);
            break;
        }
    }

    const QRectF &frame = rows[size_t(above)].frame;
    const double left = input.depthOriginX + (plan.depth - 1) * width;
    plan.indicator = QRectF(left, frame.bottom() - 1, std::max(0.0, frame.right() - left), 2);
    return plan;
}

}  // namespace librarytree
