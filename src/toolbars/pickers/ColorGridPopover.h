#pragma once

#include <QColor>
#include <QPointer>
#include <QRect>

#include <functional>

class QWidget;

namespace ui {
class Popover;
}

namespace toolbars {

// The ready-made colour grid shown in a popover at `sourceView` (at `sourceRect` in it; its whole rect
// when empty), for a host that is not itself the grid's delegate: `picked` runs once with the tapped
// colour, then the popover closes. The popover deletes itself when it closes; the pointer returned
// lets the host close it first.
QPointer<ui::Popover> presentColorGrid(QWidget *sourceView, std::function<void(const QColor &)> picked,
                                       const QRect &sourceRect = {});

}  // namespace toolbars
