/*
 * Shows a scrolling row of cells and turns mouse input into paging, clicks or drags. The layout
 * object holds count, cell size and scroll offset, and painting and hit tests both go through it,
 * so they agree on where a cell is. A press remembers its row; the release reports a click, or
 * enough movement turns it into a drag. A drop only asks for a move through a signal: the owner
 * reorders its data and updates the strip.
 */
#include "toolbars/pickers/SwatchStrip.h"

#include "toolbars/pickers/OvalDrawing.h"

#include "platform/ui/ColorAssets.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QLinearGradient>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>

namespace toolbars {

// `type` fills both the sub-mode and the item type: 0 draws the colour, 1 draws the add sign with
// the grey ring.
void paintColourSwatch(QPainter &painter, const QRectF &cell, const QColor &color, bool marked, int type)
{
    OvalLook look;
    look.mType = 1;
    look.mSubType = type;
    look.itemColor = color;
    look.itemType = type;
    look.mSelected = marked && type != 1;
    paintOval(painter, cell, cell.height(), look);
}

void paintSizeSwatch(QPainter &painter, const QRectF &cell, double size, bool marked)
{
    OvalLook look;
    look.mType = 0;
    look.mSize = size;
    look.mSelected = marked;
    paintOval(painter, cell, cell.height(), look);
}

SwatchStrip::SwatchStrip(QWidget *parent) : QWidget(parent)
{
    setMinimumHeight(32);
    setAcceptDrops(false);
}

void SwatchStrip::setCount(int count)
{
    m_layout.count = std::max(count, 0);
    // Fewer cells can leave the old offset beyond the new end, so it is limited again.
    m_layout.offset = m_layout.clampedOffset(m_layout.offset, width());
    // A mark past the end is dropped; one still in range stays on its row number, not on its
    // content, so an owner that reorders must set it again.
    if (m_markedRow >= m_layout.count)
        m_markedRow = -1;
    update();
}

void SwatchStrip::setMarkedRow(int row)
{
    // Not checked against the count: a row that does not exist just marks no cell.
    m_markedRow = row;
    update();
}

void SwatchStrip::setCellGeometry(double cellWidth, double spacing)
{
    m_layout.cellWidth = cellWidth;
    m_layout.spacing = spacing;
    m_layout.offset = m_layout.clampedOffset(m_layout.offset, width());
    update();
}

void SwatchStrip::scrollRowToCentre(int row)
{
    if (row < 0 || row >= m_layout.count)
        return;
    const QRectF cell = m_layout.cellRect(row);
    // Cell rects are in widget coordinates, already scrolled. With offset 100, width 300 and a
    // cell centred at x 250, the new offset is 100 + 250 − 150 = 200 before the limits apply.
    m_layout.offset = m_layout.clampedOffset(m_layout.offset + cell.center().x() - width() / 2.0, width());
    update();
}

void SwatchStrip::setDragText(std::function<QString(int)> dragText)
{
    m_dragText = std::move(dragText);
    // Drops are accepted only while a payload function is set; an empty function turns dragging
    // off again.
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
    paintScrollButtons(painter);
    if (m_dropGap >= 0) {
        // Gap g lies before cell g. The last gap has no cell after it, so its line is placed from
        // the right edge of the last cell.
        const double x = m_dropGap < m_layout.count ? m_layout.cellRect(m_dropGap).left() - m_layout.spacing / 2
                                                    : m_layout.cellRect(m_layout.count - 1).right() + m_layout.spacing / 2;
        painter.setPen(QPen(ui::namedColor(QStringLiteral("color_stroke_selected")), 2));
        painter.drawLine(QPointF(x, 2), QPointF(x, height() - 2));
    }
}

void SwatchStrip::paintScrollButtons(QPainter &painter) const
{
    const double side = SwatchStripLayout::kScrollButtonWidth;
    const QColor background = palette().color(QPalette::Window);
    // Same colour with alpha 0, so only the opacity changes across the fade.
    QColor clear = background;
    clear.setAlpha(0);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const int direction : {-1, 1}) {
        if (direction < 0 ? !m_layout.hasCellsBefore() : !m_layout.hasCellsAfter(width()))
            continue;
        const QRectF band = direction < 0 ? QRectF(0, 0, side, height()) : QRectF(width() - side, 0, side, height());
        // The cells fade out under the button, so it reads as the strip's end with more beyond it.
        QLinearGradient fade(direction < 0 ? band.topRight() : band.topLeft(), direction < 0 ? band.topLeft() : band.topRight());
        fade.setColorAt(0, clear);
        fade.setColorAt(0.45, background);
        fade.setColorAt(1, background);
        painter.fillRect(band, fade);
        // Moved an eighth of the button's width outward, the chevron is centred at 5/8 of the
        // band, beyond the 45% point where the fade is fully opaque.
        const QPointF centre(band.center().x() + direction * side / 8, band.center().y());
        const double arm = std::min(side / 3, height() / 4.0);
        QPainterPath chevron;
        chevron.moveTo(centre + QPointF(-direction * arm / 2, -arm));
        chevron.lineTo(centre + QPointF(direction * arm / 2, 0));
        chevron.lineTo(centre + QPointF(-direction * arm / 2, arm));
        painter.setPen(QPen(palette().color(QPalette::ButtonText), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(chevron);
    }
}

void SwatchStrip::resizeEvent(QResizeEvent *event)
{
    // The height must be stored before the offset is limited, since square cells get their width
    // from it.
    m_layout.height = height();
    m_layout.offset = m_layout.clampedOffset(m_layout.offset, width());
    QWidget::resizeEvent(event);
}

void SwatchStrip::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // Sideways movement wins; otherwise the vertical wheel scrolls the row. A usual notch of 120
    // units moves it by 60.
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    m_layout.offset = m_layout.clampedOffset(m_layout.offset - step / 2.0, width());
    update();
    event->accept();
}

void SwatchStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // An end button pages the cells along; it chooses none.
    if (const int direction = m_layout.scrollButtonAt(event->position(), width())) {
        // With no pressed row, the release that follows reports no click.
        m_pressedRow = -1;
        m_layout.offset = m_layout.pagedOffset(direction, width());
        update();
        return;
    }
    m_pressedRow = m_layout.rowAt(event->position());
    m_pressPosition = event->position().toPoint();
}

void SwatchStrip::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressedRow < 0 || !(event->buttons() & Qt::LeftButton) || !m_dragText)
        return;
    // Small movements below the platform's drag distance still count as a click.
    if ((event->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    const int row = m_pressedRow;
    // Cleared before the drag starts, so no later move starts it again and no release counts as a
    // click.
    m_pressedRow = -1;
    startDrag(row);
}

void SwatchStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // An end button covers the cells under it, so a release there chooses no row.
    const int row = m_layout.scrollButtonAt(event->position(), width()) ? -1 : m_layout.rowAt(event->position());
    if (row >= 0 && row == m_pressedRow)
        emit rowClicked(row);
    m_pressedRow = -1;
}

void SwatchStrip::startDrag(int row)
{
    const QString text = m_dragText(row);
    if (text.isEmpty())
        return;
    auto *mime = new QMimeData;
    mime->setText(text);
    // The plain text serves targets such as OvalView, which asks only for text; the special type
    // is what this strip checks on entry.
    mime->setData(QString::fromLatin1(kPaletteColourMimeType), text.toUtf8());
    auto *drag = new QDrag(this);
    // The drag takes ownership of the MIME data, and Qt deletes the drag itself once it is
    // finished.
    drag->setMimeData(mime);
    // The dragged swatch shows as a circle on a clear background.
    const QRectF cell = m_layout.cellRect(row);
    // Sized in device pixels, then painted in logical units: a 38 × 38 cell at ratio 2 gives a 76
    // × 76 pixmap.
    QPixmap picture(cell.size().toSize() * devicePixelRatioF());
    picture.setDevicePixelRatio(devicePixelRatioF());
    picture.fill(Qt::transparent);
    {
        // The scope ends the painter before the pixmap is handed to the drag.
        QPainter painter(&picture);
        if (m_painter)
            m_painter(painter, QRectF(QPointF(0, 0), cell.size()), row, false);
    }
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(static_cast<int>(cell.width() / 2), static_cast<int>(cell.height() / 2)));
    // Must be set before exec, because the drag handlers refuse everything while it is negative.
    // exec returns only when the drag is over, so moveRequested arrives before dragEnded, and the
    // resets below also cover a cancelled drag.
    m_draggedRow = row;
    emit dragStarted();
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
    // Stored only to draw the insertion line; dropEvent works out the gap again from the final
    // position.
    m_dropGap = m_layout.gapAt(event->position());
    update();
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void SwatchStrip::dragLeaveEvent(QDragLeaveEvent *)
{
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
    // Both numbers refer to the row before the move: dragging row 1 into gap 1 or gap 2 means its
    // present place.
    emit moveRequested(m_draggedRow, gap);
}

}  // namespace toolbars
