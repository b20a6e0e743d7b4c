/*
 * Shows a scrollable row of cells that can be clicked and, once a drag text is set, reordered by
 * dragging, and a round button that accepts dropped text. SwatchStrip leaves cell geometry to
 * m_layout and drawing to an installed painter; it changes no data itself but emits rowClicked and
 * moveRequested for its owner to act on. A press is remembered in m_pressedRow and ends either as
 * a click on release or as a drag, during which m_draggedRow and m_dropGap hold the state.
 * OvalView takes the same drags through their plain text.
 */
#include "inkpanels/SwatchStrip.h"

#include "platform/ui/ColorAssets.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

namespace inkpanels {

void paintColourSwatch(QPainter &painter, const QRectF &cell, const QColor &color, bool marked)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The dot is inset by 5 and the ring by 1.5, leaving a gap between them: in a cell of 32 the
    // dot is 22 wide and the ring 29.
    const QRectF dot = cell.adjusted(5, 5, -5, -5);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.setBrush(color);
    painter.drawEllipse(dot);
    if (marked) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ui::namedColor(QStringLiteral("color_stroke_selected")), 2));
        painter.drawEllipse(cell.adjusted(1.5, 1.5, -1.5, -1.5));
    }
    painter.restore();
}

void paintSizeSwatch(QPainter &painter, const QRectF &cell, double size, bool marked)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Keeps the dot visible and clear of the ring: in a cell 32 high, size 0.3 is drawn as 1 and
    // size 40 as 22. std::clamp needs its bounds in order, so the cell must be at least 11 high.
    const double side = std::clamp(size, 1.0, cell.height() - 10);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::namedColor(QStringLiteral("mydarkgray")));
    painter.drawEllipse(QRectF(cell.center().x() - side / 2, cell.center().y() - side / 2, side, side));
    if (marked) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ui::namedColor(QStringLiteral("color_stroke_selected")), 2));
        painter.drawEllipse(cell.adjusted(1.5, 1.5, -1.5, -1.5));
    }
    painter.restore();
}

SwatchStrip::SwatchStrip(QWidget *parent) : QWidget(parent)
{
    setMinimumHeight(32);
    setAcceptDrops(false);
}

void SwatchStrip::setCount(int count)
{
    m_layout.count = std::max(count, 0);
    // The offset depends on the row count, so it is clamped again after the count changes.
    m_layout.offset = m_layout.clampedOffset(m_layout.offset, width());
    if (m_markedRow >= m_layout.count)
        m_markedRow = -1;
    update();
}

void SwatchStrip::setMarkedRow(int row)
{
    // Not checked against the count: paintEvent() compares it with the rows it draws, so a value
    // outside them marks nothing.
    m_markedRow = row;
    update();
}

void SwatchStrip::setDragText(std::function<QString(int)> dragText)
{
    m_dragText = std::move(dragText);
    // One function switches both halves of reordering: without it mouseMoveEvent() starts no drag
    // and the strip takes no drops.
    setAcceptDrops(static_cast<bool>(m_dragText));
}

void SwatchStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_painter)
        return;
    for (int row = 0; row < m_layout.count; ++row) {
        const QRectF cell = m_layout.cellRect(row);
        if (cell.right() < 0 || cell.left() > width())
            continue;
        m_painter(painter, cell, row, row == m_markedRow);
    }
    if (m_dropGap >= 0) {
        // Gap n lies before row n, and a gap equal to the count lies after the last row. With
        // three rows, gap 0 is drawn left of row 0 and gap 3 right of row 2.
        const double x = m_dropGap < m_layout.count ? m_layout.cellRect(m_dropGap).left() - SwatchStripLayout::kSpacing / 2
                                                    : m_layout.cellRect(m_layout.count - 1).right() + SwatchStripLayout::kSpacing / 2;
        painter.setPen(QPen(ui::namedColor(QStringLiteral("color_stroke_selected")), 2));
        painter.drawLine(QPointF(x, 2), QPointF(x, height() - 2));
    }
}

void SwatchStrip::resizeEvent(QResizeEvent *event)
{
    m_layout.height = height();
    m_layout.offset = m_layout.clampedOffset(m_layout.offset, width());
    QWidget::resizeEvent(event);
}

void SwatchStrip::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // A horizontal movement wins over a vertical one, so an ordinary wheel scrolls the strip too.
    // A usual notch of 120 moves it by 60; turning towards the user gives -120 and raises the
    // offset.
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    m_layout.offset = m_layout.clampedOffset(m_layout.offset - step / 2.0, width());
    update();
    event->accept();
}

void SwatchStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressedRow = m_layout.rowAt(event->position());
    m_pressPosition = event->position().toPoint();
}

void SwatchStrip::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressedRow < 0 || !(event->buttons() & Qt::LeftButton) || !m_dragText)
        return;
    if ((event->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    const int row = m_pressedRow;
    // Cleared before the drag starts, because startDrag() blocks until the drop and a later
    // release must not count as a click.
    m_pressedRow = -1;
    startDrag(row);
}

void SwatchStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int row = m_layout.rowAt(event->position());
    // A click needs press and release on the same row; sliding to another one cancels it.
    if (row >= 0 && row == m_pressedRow)
        emit rowClicked(row);
    m_pressedRow = -1;
}

void SwatchStrip::startDrag(int row)
{
    // An empty text is the owner's way to keep a row from being dragged.
    const QString text = m_dragText(row);
    if (text.isEmpty())
        return;
    auto *mime = new QMimeData;
    mime->setText(text);
    // dragEnterEvent() requires this private format, while OvalView looks only for the plain text
    // set above.
    mime->setData(QString::fromLatin1(kPaletteColourMimeType), text.toUtf8());
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    // The dragged swatch shows as a circle on a clear background.
    const QRectF cell = m_layout.cellRect(row);
    // Sized in device pixels: a 32 by 32 cell at ratio 2 gives a 64 by 64 picture. With the ratio
    // set on the pixmap, the painter still works in the cell's own units.
    QPixmap picture(cell.size().toSize() * devicePixelRatioF());
    picture.setDevicePixelRatio(devicePixelRatioF());
    picture.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the picture is handed to the drag.
        QPainter painter(&picture);
        if (m_painter)
            m_painter(painter, QRectF(QPointF(0, 0), cell.size()), row, false);
    }
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(static_cast<int>(cell.width() / 2), static_cast<int>(cell.height() / 2)));
    // Set before exec(), since the strip's own drag handlers refuse events while this is negative.
    m_draggedRow = row;
    emit dragStarted();
    // Blocks until the drag is dropped or cancelled. A drop on this strip emits moveRequested from
    // inside the call, so dragEnded always comes after it, and the resets below run in both cases.
    drag->exec(Qt::MoveAction);
    m_draggedRow = -1;
    m_dropGap = -1;
    update();
    emit dragEnded();
}

void SwatchStrip::dragEnterEvent(QDragEnterEvent *event)
{
    // Only colours dragged from this very list are taken; everything else is refused.
    if (event->source() == this && m_draggedRow >= 0 &&
        event->mimeData()->hasFormat(QString::fromLatin1(kPaletteColourMimeType))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    event->ignore();
}

void SwatchStrip::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() != this || m_draggedRow < 0) {
        event->ignore();
        return;
    }
    m_dropGap = m_layout.gapAt(event->position());
    update();
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void SwatchStrip::dragLeaveEvent(QDragLeaveEvent *)
{
    // Only the marker goes; m_draggedRow stays set, so the pointer can come back and continue the
    // drag.
    m_dropGap = -1;
    update();
}

void SwatchStrip::dropEvent(QDropEvent *event)
{
    if (event->source() != this || m_draggedRow < 0) {
        event->ignore();
        return;
    }
    const int gap = m_layout.gapAt(event->position());
    event->setDropAction(Qt::MoveAction);
    event->accept();
    m_dropGap = -1;
    // The second value is a gap, not a row, counted with the dragged row still in place: gap 2
    // lies between the present rows 1 and 2.
    emit moveRequested(m_draggedRow, gap);
}

OvalView::OvalView(QWidget *parent) : QWidget(parent)
{
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(44, 44);
}

void OvalView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF cell = QRectF(rect()).adjusted(5, 5, -5, -5);
    const QColor ink = ui::namedColor(QStringLiteral("mydarkgray"));
    painter.setPen(QPen(ink, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(cell);
    // The bin needs both conditions, and returning afterwards keeps the plus sign from being drawn
    // over it.
    if (isTrash && mType == 1) {
        // A bin: lid, body and two ribs.
        const QPointF c = cell.center();
        painter.setPen(QPen(QColor(255, 59, 48), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(QPointF(c.x() - 8, c.y() - 6), QPointF(c.x() + 8, c.y() - 6));
        painter.drawLine(QPointF(c.x() - 3, c.y() - 9), QPointF(c.x() + 3, c.y() - 9));
        QPainterPath body;
        // The outline stays open at the top, where the lid line closes it.
        body.moveTo(c.x() - 6, c.y() - 6);
        body.lineTo(c.x() - 5, c.y() + 9);
        body.lineTo(c.x() + 5, c.y() + 9);
        body.lineTo(c.x() + 6, c.y() - 6);
        painter.drawPath(body);
        painter.drawLine(QPointF(c.x() - 2, c.y() - 2), QPointF(c.x() - 2, c.y() + 6));
        painter.drawLine(QPointF(c.x() + 2, c.y() - 2), QPointF(c.x() + 2, c.y() + 6));
        return;
    }
    if (mSubType == 1) {
        const QPointF c = cell.center();
        painter.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(c.x() - 7, c.y()), QPointF(c.x() + 7, c.y()));
        painter.drawLine(QPointF(c.x(), c.y() - 7), QPointF(c.x(), c.y() + 7));
    }
}

void OvalView::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the button cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}

bool OvalView::canAcceptDrop(const QMimeData *mime)
{
    return mime && mime->hasText();
}

// Checks the data itself, so it can be called without a drop event; the result tells whether
// textDropped was emitted.
bool OvalView::takeDrop(const QMimeData *mime)
{
    if (!canAcceptDrop(mime))
        return false;
    emit textDropped(mime->text());
    return true;
}

void OvalView::dragEnterEvent(QDragEnterEvent *event)
{
    if (canAcceptDrop(event->mimeData())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    event->ignore();
}

void OvalView::dropEvent(QDropEvent *event)
{
    if (!canAcceptDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // For a colour dragged from a strip, this runs while that strip's exec() is still waiting, so
    // its dragEnded follows textDropped.
    takeDrop(event->mimeData());
}

}  // namespace inkpanels
