/*
 * Turns a pointer held near the top or bottom edge into repeated scroll steps. pointerAt() stores
 * the point and starts the timer; each tick() then reads the viewport afresh, asks nextOffset()
 * for a target, applies it and lets the drag follow.
 */
#include "editor/DragAutoScroll.h"

#include "platform/canvas/NoteCanvasView.h"

#include <algorithm>

namespace editor {

std::optional<double> DragAutoScroll::nextOffset(const Scroll &scroll)
{
    if (scroll.pointerY < scroll.insets.top() + kEdge)
        return std::max(scroll.offsetY - kStep, -scroll.insets.top());
    // With a view 600 high, content 1000 high and no insets, a pointer at 590 is past 580, so an
    // offset of 390 becomes 400, not 410.
    if (scroll.pointerY > scroll.viewHeight - scroll.insets.bottom() - kEdge)
        return std::min(scroll.offsetY + kStep,
                        scroll.contentHeight - scroll.viewHeight + scroll.insets.bottom());
    return std::nullopt;
}

DragAutoScroll::DragAutoScroll(canvas::NoteCanvasView &view, std::function<void(const QPointF &)> follow)
    : m_view(view), m_follow(std::move(follow))
{
    m_timer.setInterval(kIntervalMs);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tick(); });
}

void DragAutoScroll::pointerAt(const QPointF &viewPoint)
{
    m_pointer = viewPoint;
    // A running timer is not restarted, since moves arriving faster than its interval would keep
    // postponing the step.
    if (!m_timer.isActive())
        m_timer.start();
}

void DragAutoScroll::stop()
{
    m_timer.stop();
}

bool DragAutoScroll::tick()
{
    const canvas::NoteViewport &viewport = m_view.noteViewport();
    Scroll scroll;
    scroll.pointerY = m_pointer.y();
    scroll.offsetY = viewport.contentOffset().y();
    scroll.viewHeight = viewport.viewSize().height();
    scroll.contentHeight = viewport.contentSize().height() * viewport.zoomScale();
    scroll.insets = viewport.contentInsets();
    const std::optional<double> offset = nextOffset(scroll);
    if (!offset)
        return false;
    m_view.setContentOffset(QPointF(viewport.contentOffset().x(), *offset));
    // Reading the offset back tells whether the view really moved; if it did not, the drag is not
    // asked to follow.
    if (m_view.noteViewport().contentOffset().y() == scroll.offsetY)
        return false;  // at the content's end already
    if (m_follow)
        m_follow(m_pointer);
    return true;
}

}  // namespace editor
