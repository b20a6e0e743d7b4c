#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace toolbars {

// The top-left corner of a menu of `menuSize` opened for a control at `anchor` (both in the same
// coordinates, usually global): below the control, left edges aligned, when the menu fits above the
// bottom of `area`; otherwise above it (a control at the bottom of the window). Sideways the menu is
// moved inside `area` when it would stick out (a menu wider than the area starts at its left edge). An
// empty area places the menu below the control as it is.
QPoint menuOrigin(const QRect &anchor, const QSize &menuSize, const QRect &area);

}  // namespace toolbars
