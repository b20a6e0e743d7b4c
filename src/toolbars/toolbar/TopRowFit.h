#pragma once

#include "toolbars/toolbar/ToolbarItem.h"

#include <functional>
#include <optional>

namespace toolbars {

// How the top row yields when its items, at their measured widths, need more room than the row has.
// Items are never drawn narrower than measured. First the fixed spaces narrow, all by the same share of
// what each can give, down to kNarrowestSpace (a narrower space keeps its width). When even that is not
// enough, items move into the overflow button, one yield rank at a time (topRowYieldRank), until the row
// with the button fits; the spaces then take back what the row has left over. Items without a rank
// (Back, the form builder's Done) always stay.

// The narrowest a fixed space becomes before any item leaves the row.
inline constexpr double kNarrowestSpace = 4;

struct TopRowFit {
    // The row to place: the items that stay in their order with their spaces narrowed to whole points,
    // and ToolbarItem::Overflow where the rightmost item that moved away stood (none when only a label
    // moved).
    BarEntries entries;
    // The items the overflow button holds, in row order. Separators and labels that left with their
    // item are not in it. Empty when nothing moved.
    QList<ToolbarItem> overflow;
    // False when not even the items that always stay fit: the row is placed with every yielding item
    // moved away and still needs more than `available`.
    bool fits = true;
};

// `widthOf`: an item's measured width (its button's size hint); flexible spaces take none. `available`:
// the row's width; `trailing`: what the row keeps at its end beside the items (the pane's own controls);
// `overflowWidth`: the overflow button's width. `titleWidth`: the room the document's title asks for; the
// spaces narrow to leave it that room. `shortestTitle`: the least room worth giving a cut-short title (its
// first letters and the ellipsis); where even the narrowest spaces leave the title less than its whole
// room, it is cut short to what they leave, and gives its room up altogether below `shortestTitle` (0:
// always). No item moves for the title.
TopRowFit fitTopRow(const BarEntries &entries, const std::function<double(ToolbarItem)> &widthOf, double available,
                    double trailing, double overflowWidth, double titleWidth = 0, double shortestTitle = 0);

// The order in which top-row items move into the overflow button, lowest first; items of one rank move
// together (a separator with the item it sets apart). Nothing for items that always stay.
//   0 the form builder's mode label, 1 the form builder tool, 2 search, 3 share, 4 redo,
//   5 to 9 the tools from the row's end (stamps, shapes, image, lasso, text), 10 "Edit" with its divider,
//   11 the pen, 12 thumbnails or the more menu, 13 undo.
std::optional<int> topRowYieldRank(ToolbarItem item);

}  // namespace toolbars
