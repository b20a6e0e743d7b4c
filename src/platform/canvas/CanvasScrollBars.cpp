/*
 * Mirrors a viewport's scroll range and offset in two overlaid bars and reports their moves
 * through a callback. scrollBarState rounds the viewport's numbers to whole pixels, show() writes
 * them into the bars, and a flag keeps those writes from coming back as scroll requests.
 */
#include "platform/canvas/CanvasScrollBars.h"

#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace canvas {

ScrollBarState scrollBarState(const NoteViewport &viewport, Qt::Orientation orientation)
{
    const bool vertical = orientation == Qt::Vertical;
    const auto along = [vertical](const QPointF &point) { return vertical ? point.y() : point.x(); };
    ScrollBarState state;
    state.minimum = int(std::lround(along(viewport.minimumOffset())));
    // Never below the minimum, which std::clamp below requires. Offsets from 0 to 0.4 round to 0
    // and 0, so no bar is needed.
    state.maximum = std::max(state.minimum, int(std::lround(along(viewport.maximumOffset()))));
    state.pageStep = int(std::lround(vertical ? viewport.viewSize().height() : viewport.viewSize().width()));
    state.value = std::clamp(int(std::lround(along(viewport.contentOffset()))), state.minimum, state.maximum);
    return state;
}

CanvasScrollBars::CanvasScrollBars(QWidget &owner, std::function<void(Qt::Orientation, int)> scrollTo)
    : m_vertical(new QScrollBar(Qt::Vertical, &owner)), m_horizontal(new QScrollBar(Qt::Horizontal, &owner))
{
    for (QScrollBar *bar : {m_vertical, m_horizontal}) {
        bar->setObjectName(bar == m_vertical ? QStringLiteral("canvasVerticalScrollBar")
                                             : QStringLiteral("canvasHorizontalScrollBar"));
        bar->hide();
        const Qt::Orientation orientation = bar->orientation();
        // The connection holds `this`, so this object must stay at its address while the bars can
        // emit.
        QObject::connect(bar, &QScrollBar::valueChanged, bar, [this, scrollTo, orientation](int value) {
            if (!m_updating)
                scrollTo(orientation, value);
        });
    }
}

void CanvasScrollBars::show(const NoteViewport &viewport, const QRect &area)
{
    const ScrollBarState vertical = scrollBarState(viewport, Qt::Vertical);
    const ScrollBarState horizontal = scrollBarState(viewport, Qt::Horizontal);
    const int extent = m_vertical->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_vertical);
    const int corner = vertical.needed() && horizontal.needed() ? extent : 0;
    // setRange and setValue can emit valueChanged, for instance when a shorter range clamps the
    // old value; unflagged, that would scroll the view midway through the update.
    m_updating = true;
    for (const auto &[bar, state] : {std::pair(m_vertical, vertical), std::pair(m_horizontal, horizontal)}) {
        bar->setRange(state.minimum, state.maximum);
        bar->setPageStep(state.pageStep);
        bar->setValue(state.value);
        bar->setVisible(state.needed());
    }
    m_updating = false;
    // QRect::right() is left + width - 1, hence the + 1: with left 0, width 800 and extent 14 the
    // bar starts at 786. `corner` keeps the two bars from overlapping.
    m_vertical->setGeometry(area.right() + 1 - extent, area.top(), extent, area.height() - corner);
    m_horizontal->setGeometry(area.left(), area.bottom() + 1 - extent, area.width() - corner, extent);
    m_vertical->raise();
    m_horizontal->raise();
}

QScrollBar *CanvasScrollBars::bar(Qt::Orientation orientation) const
{
    return orientation == Qt::Vertical ? m_vertical : m_horizontal;
}

}  // namespace canvas
