#pragma once

#include <QSize>

class QWidget;

namespace ui {
class Popover;
}

namespace toolbars {

class ToolbarDataSourceDelegate;

// Shows `content` in a popover anchored at `anchor`, from the host's window; the popover and its content
// go when it closes. With `upwardOnPad`, only the upward arrow is permitted on the tablet layout. Null
// (and `content` deleted) when the host or its window is missing.
ui::Popover *presentStripPopover(ToolbarDataSourceDelegate *host, QWidget *content, QWidget *anchor, const QSize &size,
                                 bool upwardOnPad = true);

}  // namespace toolbars
