#pragma once

#include "platform/canvas/NoteViewport.h"

#include <QRect>
#include <Qt>

#include <functional>

class QScrollBar;
class QWidget;

namespace canvas {

// What a scroll bar along one axis shows of a viewport, in whole view pixels: the range the offset may
// take, a page as long as the view, and where the offset stands. Not needed when the content fits.
struct ScrollBarState {
    int minimum = 0;
    int maximum = 0;
    int pageStep = 0;
    int value = 0;
    bool needed() const { return maximum > minimum; }
    bool operator==(const ScrollBarState &) const = default;
};

ScrollBarState scrollBarState(const NoteViewport &viewport, Qt::Orientation orientation);

// The canvas's two scroll bars: laid over the trailing and bottom edges of the view (a bar that comes and
// goes must not change the view's size, which would move the pages under the pointer), shown while the
// content is longer than the view along their axis. Moving a bar scrolls the view.
class CanvasScrollBars {
public:
    // Bars made as children of `owner`; `scrollTo` receives the offset a moved bar asks for along its
    // axis (the other coordinate is left to the caller).
    CanvasScrollBars(QWidget &owner, std::function<void(Qt::Orientation, int)> scrollTo);

    // Shows the viewport; the bars stand over `area` (the owner's viewport rectangle in its coordinates).
    void show(const NoteViewport &viewport, const QRect &area);

    QScrollBar *bar(Qt::Orientation orientation) const;

private:
    QScrollBar *m_vertical;
    QScrollBar *m_horizontal;
    bool m_updating = false;
};

}  // namespace canvas
