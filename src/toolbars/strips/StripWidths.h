#pragma once

#include <QList>

namespace toolbars {

// The widths of strips sharing `available` points, each `wanted` wide at most (its cells' width): all
// get what they want when it fits; otherwise the room is shared evenly, and what a strip needing less
// than its share leaves goes evenly to the others. None is negative; the sum never exceeds `available`.
QList<int> fairStripWidths(const QList<int> &wanted, int available);

// How `count` cells `spacing` apart show in a strip given `available` points: `widest` wide when they all
// fit; else all of them narrower, as far as `narrowest`, so that none is cut short at the strip's end; and
// where even that is too wide, as many whole cells as fit at `narrowest`, widened to fill the strip (the
// others are scrolled to). `stripWidth`, what the cells take, never exceeds `available`.
// The points `count` cells of `cell` points take, `spacing` apart (none for no cell).
double stripCellsWidth(int count, double cell, double spacing);

struct StripCells {
    double cellWidth = 0;
    int stripWidth = 0;
};
StripCells fitStripCells(int count, int available, double widest, double narrowest, double spacing);

}  // namespace toolbars
