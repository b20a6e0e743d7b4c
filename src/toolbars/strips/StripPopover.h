#pragma once

#include <QSize>

class QWidget;

namespace ui {
class Popover;
}

namespace toolbars {

class ToolbarDataSourceDelegate;

// Shows `content` in a popover anchored at `anchor`, from the host's window; the popover and its content
// go when it closes. On the tablet layout only the upward arrow is permitted. Null (and `content`
// deleted) when the host or its window is missing.
ui::Popover *presentStripPopover(ToolbarDataSourceDelegate *host, QWidget *content, QWidget *anchor, const QSize &size,
                                 const QRect &sourceRect = {});

}  // namespace toolbars
