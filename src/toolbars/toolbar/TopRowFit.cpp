#include "toolbars/toolbar/TopRowFit.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace toolbars {

namespace {

bool isFlexible(ToolbarItem item)
{
    return item == ToolbarItem::Flex1 || item == ToolbarItem::Flex2 || item == ToolbarItem::Flex3 ||
           item == ToolbarItem::Flex4;
}

// Items that only set others apart or name the row: they leave without a menu entry.
bool isSeparatorOrLabel(ToolbarItem item)
{
    return item == ToolbarItem::Divider3 || item == ToolbarItem::FormBuildMode;
}

double narrowestOf(double space)
{
    return std::min(space, kNarrowestSpace);
}

struct Widths {
    double items = 0;
    double spaces = 0;
    double narrowest = 0;
};

Widths widthsOf(const BarEntries &entries, const std::function<double(ToolbarItem)> &widthOf)
{
    Widths widths;
    for (const BarEntry &entry : entries) {
        if (entry.item == ToolbarItem::FixedSpace) {
            widths.spaces += entry.width;
            widths.narrowest += narrowestOf(entry.width);
        } else if (!isFlexible(entry.item)) {
            widths.items += widthOf(entry.item);
        }
    }
    return widths;
}

// The entries with their spaces narrowed so that the row needs no more than `room`, each space giving
// the same share of what it can give; whole points, rounded down so that the sum never exceeds it.
BarEntries withSpacesNarrowedTo(BarEntries entries, const Widths &widths, double room)
{
    const double excess = widths.items + widths.spaces - room;
    const double canGive = widths.spaces - widths.narrowest;
    if (excess <= 0)
        return entries;
    const double share = canGive > 0 ? std::min(1.0, excess / canGive) : 1.0;
    for (BarEntry &entry : entries) {
        if (entry.item != ToolbarItem::FixedSpace)
            continue;
        const double narrowed = entry.width - share * (entry.width - narrowestOf(entry.width));
        entry.width = std::floor(narrowed);
    }
    return entries;
}

}  // namespace

std::optional<int> topRowYieldRank(ToolbarItem item)
{
    using I = ToolbarItem;
    switch (item) {
    case I::FormBuildMode:
        return 0;
    case I::ToolFormBuilder:
        return 1;
    case I::Search:
        return 2;
    case I::Share:
        return 3;
    case I::Redo:
        return 4;
    case I::ToolStamp:
        return 5;
    case I::ToolShapes:
        return 6;
    case I::ToolImage:
        return 7;
    case I::ToolSelect:
        return 8;
    case I::ToolText:
        return 9;
    case I::EditText:
    case I::Divider3:
        return 10;
    case I::ToolBrush:
        return 11;
    case I::Thumbnail:
        return 12;
    case I::Undo:
        return 13;
    default:
        return std::nullopt;
    }
}

TopRowFit fitTopRow(const BarEntries &entries, const std::function<double(ToolbarItem)> &widthOf, double available,
                    double trailing, double overflowWidth, double titleWidth, double shortestTitle)
{
    const auto measure = [&](ToolbarItem item) { return item == ToolbarItem::Overflow ? overflowWidth : widthOf(item); };
    if (titleWidth > 0) {
        TopRowFit withTitle = fitTopRow(entries, widthOf, available, trailing + titleWidth, overflowWidth);
        if (withTitle.fits && withTitle.overflow.isEmpty())
            return withTitle;
        // Not whole: cut short to what the spaces leave at their narrowest, while that still shows a start.
        const Widths whole = widthsOf(entries, measure);
        const double left = available - trailing - whole.items - whole.narrowest;
        if (shortestTitle > 0 && left >= std::min(titleWidth, shortestTitle))
            return fitTopRow(entries, widthOf, available, trailing + left, overflowWidth);
    }
    TopRowFit fit;
    const double room = available - trailing;
    const Widths whole = widthsOf(entries, measure);
    std::set<int> ranks;
    for (const BarEntry &entry : entries)
        if (const auto rank = topRowYieldRank(entry.item))
            ranks.insert(*rank);
    if (whole.items + whole.narrowest <= room || ranks.empty()) {
        fit.fits = whole.items + whole.narrowest <= room;
        fit.entries = withSpacesNarrowedTo(entries, whole, room);
        return fit;
    }

    BarEntries kept = entries;
    int lastMoved = -1;  // index in `entries` of the rightmost item moved away
    for (const int rank : ranks) {
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (topRowYieldRank(entries[i].item) == rank)
                lastMoved = std::max(lastMoved, int(i));
        kept.removeIf([rank](const BarEntry &entry) { return topRowYieldRank(entry.item) == rank; });
        const Widths left = widthsOf(kept, measure);
        if (left.items + left.narrowest + overflowWidth <= room)
            break;
    }
    const Widths left = widthsOf(kept, measure);
    fit.fits = left.items + left.narrowest + overflowWidth <= room;

    // The button takes the place of the rightmost item that moved: after the items before it that stayed.
    const BarEntry button{ToolbarItem::Overflow, 0};
    BarEntries placed;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const BarEntry &entry = entries[i];
        const bool moved = topRowYieldRank(entry.item).has_value() && !kept.contains(entry);
        if (moved) {
            if (!isSeparatorOrLabel(entry.item))
                fit.overflow.append(entry.item);
        } else {
            placed.append(entry);
        }
        if (i == lastMoved)
            placed.append(button);
    }
    if (fit.overflow.isEmpty())
        placed.removeAll(button);  // only a label left: no button for an empty menu
    fit.entries = withSpacesNarrowedTo(placed, widthsOf(placed, measure), room);
    return fit;
}

}  // namespace toolbars
