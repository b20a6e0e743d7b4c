#pragma once

#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace librarytree {

// One row of the sidebar as shown: top-level rows ("Folders", "Tags") have level 0, "All Notes" and root
// folders 1, one more per level below. `parent` is the identifier of the row above it in the tree (empty
// for a top-level row).
struct ShownRow {
    QString identifier;
    int level = 0;
    QString parent;
    QRectF frame;  // in the tree's viewport
};

// Where a folder dragged inside the sidebar lands.
struct FolderDropPlan {
    int rowAbove = -1;                 // the row just above the gap
    std::optional<QString> prev;       // the row above the gap, when it is a folder row
    std::optional<QString> next;       // the row below the gap, when it lies above the "Tags" row
    int minDepth = 1;
    int maxDepth = 1;
    int depth = 1;                     // chosen from the pointer's x, lowered below dragged folders
    QString parent;                    // the new parent folder's identifier; empty for the top level
    double orderAbove = 0;
    double orderBelow = 0;
    QRectF indicator;                  // the line showing the gap and the depth, in the viewport
};

// The decisions of a folder drag inside the sidebar, kept apart from the tree widget so they can be
// checked on their own.
class TreeDropPlanner {
public:
    struct Input {
        std::vector<ShownRow> rows;
        QPointF pointer;            // in the viewport
        double indentationWidth = 14;
        double depthOriginX = 0;    // x at which depth 1 begins
        // Whether one of the dragged folders is the folder with this identifier or contains it.
        std::function<bool(const QString &identifier)> draggedFolderContains;
        // The stored `order` of the folder with this identifier.
        std::function<double(const QString &identifier)> orderOf;
        // Seconds since 1970, the order above when the folder lands first at its level.
        double now = 0;
    };

    // The row above the gap nearest the pointer: the row under the pointer when the pointer is in its
    // lower half, else the row before it; -1 above the first row.
    static int rowAboveGap(const std::vector<ShownRow> &rows, QPointF pointer);

    // The plan, or none when the drop is refused: a gap above "All Notes", at or below the "Tags" row,
    // or a parent that cannot be found.
    static std::optional<FolderDropPlan> plan(const Input &input);
};

}  // namespace librarytree
