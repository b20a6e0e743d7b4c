#pragma once

#include <QList>

namespace toolbars {

// The widths of strips sharing `available` points, each `wanted` wide at most (its cells' width): all
// get what they want when it fits; otherwise the room is shared evenly, and what a strip needing less
// than its share leaves goes evenly to the others. None is negative; the sum never exceeds `available`.
QList<int> fairStripWidths(const QList<int> &wanted, int available);

}  // namespace toolbars
