/*
 * Works out where a popup menu opens, from plain rectangles, without asking a widget or screen.
 */
#include "toolbars/toolbar/MenuPlacement.h"

#include <algorithm>

namespace toolbars {

QPoint menuOrigin(const QRect &anchor, const QSize &menuSize, const QRect &area)
{
    // QRect::bottom() is the last row inside the rectangle, so an anchor at top 10 with height 20
    // puts the menu at 30.
    QPoint origin(anchor.left(), anchor.bottom() + 1);
    if (area.isEmpty())
        return origin;
    const bool fitsBelow = origin.y() + menuSize.height() <= area.bottom() + 1;
    const bool roomAbove = anchor.top() - menuSize.height() >= area.top();
    if (!fitsBelow && roomAbove)
        origin.setY(anchor.top() - menuSize.height());
    if (origin.x() + menuSize.width() > area.right() + 1)
        origin.setX(area.right() + 1 - menuSize.width());
    origin.setX(std::max(origin.x(), area.left()));
    return origin;
}

}  // namespace toolbars
