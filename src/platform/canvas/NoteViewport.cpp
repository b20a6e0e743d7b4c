/*
 * Holds zoom, offset, sizes and insets to one rule: each setter stores its new value first and
 * then ends in setContentOffset, which clamps the offset into the range minimumOffset and
 * maximumOffset work out from the values just stored. Zoom changes all pass through zoomAround, so
 * they are clamped and anchored the same way. The conversions between view and note points divide
 * by the zoom, which stays positive because non-positive and non-finite limits and scales are
 * turned away.
 */
#include "platform/canvas/NoteViewport.h"

#include <algorithm>
#include <cmath>

namespace canvas {

namespace {

bool positive(double value)
{
    return std::isfinite(value) && value > 0;
}

}  // namespace

void NoteViewport::setViewSize(const QSizeF &size)
{
    m_viewSize = size.expandedTo(QSizeF(0, 0));
    setContentOffset(m_offset);
}

// An offset of 100 with the top edge moved down by 30 becomes 130: the note point seen at view
// pixel 50 is then at pixel 20, the same place on screen.
void NoteViewport::setViewSizeKeepingPlace(const QSizeF &size, double topMovedBy)
{
    // Half a pixel from the top counts as the top: offsets are rounded to pixels on the way.
    const bool atTop = m_offset.y() <= minimumOffset().y() + 0.5;
    m_viewSize = size.expandedTo(QSizeF(0, 0));
    setContentOffset(atTop || !std::isfinite(topMovedBy) ? m_offset : m_offset + QPointF(0, topMovedBy));
}

void NoteViewport::setContentSize(const QSizeF &size)
{
    m_contentSize = size.expandedTo(QSizeF(0, 0));
    setContentOffset(m_offset);
}

void NoteViewport::setContentInsets(const QMarginsF &insets)
{
    m_insets = insets;
    setContentOffset(m_offset);
}

void NoteViewport::setZoomLimits(double minimum, double maximum)
{
    if (positive(minimum))
        m_minimumZoom = minimum;
    if (positive(maximum))
        m_maximumZoom = maximum;
    // Also covers a call where just one limit was accepted: a minimum of 10 against a kept maximum
    // of 8 gives 10 for both. std::clamp needs its bounds in order.
    m_maximumZoom = std::max(m_maximumZoom, m_minimumZoom);
    setZoomScale(m_zoom);
}

double NoteViewport::clampedZoom(double scale) const
{
    if (!positive(scale))
        return m_zoom;
    return std::clamp(scale, m_minimumZoom, m_maximumZoom);
}

void NoteViewport::setZoomScale(double scale)
{
    zoomAround(QPointF(0, 0), scale);
}

void NoteViewport::zoomAround(const QPointF &viewPoint, double scale)
{
    // Taken before m_zoom changes. At zoom 1 and offset 100, view pixel 50 shows note point 150;
    // at zoom 2 the offset becomes 150 * 2 - 50 = 250, and pixel 50 still shows 150.
    const QPointF anchor = notePointAt(viewPoint);
    m_zoom = clampedZoom(scale);
    setContentOffset(anchor * m_zoom - viewPoint);
}

double NoteViewport::centringOffset() const
{
    // Negative when there is room to spare: content 600 wide in a view of 800 gives -100, so its
    // left edge stands at view pixel 100.
    return -(m_viewSize.width() - m_contentSize.width() * m_zoom) / 2;
}

QPointF NoteViewport::minimumOffset() const
{
    const double zoomedWidth = m_contentSize.width() * m_zoom + m_insets.left() + m_insets.right();
    const double x = zoomedWidth < m_viewSize.width() ? centringOffset() : -m_insets.left();
    return QPointF(x, -m_insets.top());
}

QPointF NoteViewport::maximumOffset() const
{
    const QPointF minimum = minimumOffset();
    const double zoomedWidth = m_contentSize.width() * m_zoom + m_insets.left() + m_insets.right();
    const double x = zoomedWidth < m_viewSize.width()
                         ? minimum.x()
                         : m_contentSize.width() * m_zoom + m_insets.right() - m_viewSize.width();
    const double y = m_contentSize.height() * m_zoom + m_insets.bottom() - m_viewSize.height();
    // Content shorter than the view would put the maximum below the minimum; raising it keeps the
    // range valid for std::clamp and pins the content to the top.
    return QPointF(std::max(minimum.x(), x), std::max(minimum.y(), y));
}

void NoteViewport::setContentOffset(const QPointF &offset)
{
    const QPointF minimum = minimumOffset();
    const QPointF maximum = maximumOffset();
    const double x = std::isfinite(offset.x()) ? offset.x() : m_offset.x();
    const double y = std::isfinite(offset.y()) ? offset.y() : m_offset.y();
    m_offset = QPointF(std::clamp(x, minimum.x(), maximum.x()), std::clamp(y, minimum.y(), maximum.y()));
}

void NoteViewport::scrollBy(const QPointF &delta)
{
    setContentOffset(m_offset + delta);
}

void NoteViewport::scrollRectToVisible(const QRectF &noteRect)
{
    // A rectangle with a zero side still passes, so an upright line can be scrolled to.
    if (!noteRect.isValid() && !(noteRect.width() == 0 || noteRect.height() == 0))
        return;
    const QRectF target(noteRect.topLeft() * m_zoom, noteRect.size() * m_zoom);
    QPointF offset = m_offset;
    auto axis = [](double &offsetValue, double low, double high, double extent) {
        // With offset 100 and extent 500, a span of 550 to 650 moves the offset to 150, and one of
        // 50 to 150 moves it to 50.
        if (high - low > extent || low < offsetValue)
            offsetValue = low;
        else if (high > offsetValue + extent)
            offsetValue = high - extent;
    };
    axis(offset.rx(), target.left(), target.right(), m_viewSize.width());
    axis(offset.ry(), target.top(), target.bottom(), m_viewSize.height());
    setContentOffset(offset);
}

QRectF NoteViewport::visibleNoteRect() const
{
    return QRectF(m_offset / m_zoom, m_viewSize / m_zoom);
}

QPointF NoteViewport::notePointAt(const QPointF &viewPoint) const
{
    return (viewPoint + m_offset) / m_zoom;
}

QPointF NoteViewport::viewPointOf(const QPointF &notePoint) const
{
    return notePoint * m_zoom - m_offset;
}

}  // namespace canvas
