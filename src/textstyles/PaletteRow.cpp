/*
 * Draws the palette's swatch icons and turns drags of a swatch into calls for the owner. The row
 * packs the current swatch's record name as text; a drop back on the row becomes `moveColor` with
 * two row numbers, a drop on the button becomes `trash` with the name. Neither widget changes the
 * palette or its own items. `draggingChanged` brackets the whole drag, so the owner can switch the
 * button with `setTrash` in the meantime.
 */
#include "textstyles/PaletteRow.h"

#include "platform/ui/ColorAssets.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

namespace textstyles {

QIcon paletteSwatchIcon(const QColor &color, bool selected, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.setBrush(color);
    // The inset leaves room for the selection ring: at size 32 the disc spans 4 to 28, and the
    // ring's 2-wide pen, centred on 1 and 31, just reaches the edges.
    painter.drawEllipse(QRectF(4, 4, size - 8, size - 8));
    if (selected) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ui::namedColor(QStringLiteral("color_stroke_selected")), 2));
        painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    }
    return QIcon(pixmap);
}

PaletteListWidget::PaletteListWidget(QWidget *parent) : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setMovement(QListView::Snap);
    setSpacing(5);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QMimeData *PaletteListWidget::mimeData(const QList<QListWidgetItem *> &items) const
{
    // Without a record name the data stays without text, which dragEnterEvent then refuses.
    auto *data = new QMimeData;
    // Only a swatch with a record can be dragged.
    if (items.size() == 1 && !items.first()->data(kPaletteRecordNameRole).toString().isEmpty())
        data->setText(items.first()->data(kPaletteRecordNameRole).toString());
    return data;
}

void PaletteListWidget::startDrag(Qt::DropActions actions)
{
    QListWidgetItem *item = currentItem();
    if (!item || item->data(kPaletteRecordNameRole).toString().isEmpty())
        return;
    if (draggingChanged)
        draggingChanged(true);
    // exec() returns only once the drag has ended, so any drop handler has run before
    // `draggingChanged(false)`. A drop may have rebuilt the row by then: do not use `item` after
    // it. Unlike the base class, this removes no row after a move.
    auto *drag = new QDrag(this);
    drag->setMimeData(mimeData({item}));
    drag->setPixmap(item->icon().pixmap(iconSize()));
    drag->exec(actions, Qt::MoveAction);
    if (draggingChanged)
        draggingChanged(false);
}

void PaletteListWidget::dragEnterEvent(QDragEnterEvent *event)
{
    // The source check keeps out text dragged from elsewhere, which would also pass hasText().
    if (event->source() == this && event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void PaletteListWidget::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() == this && event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void PaletteListWidget::dropEvent(QDropEvent *event)
{
    if (event->source() != this || !moveColor) {
        event->ignore();
        return;
    }
    // The dragged swatch is the current one, as startDrag took it from currentItem(). With no
    // swatch under the pointer the last row is the target: of five swatches, row 1 dropped past
    // the end gives moveColor(1, 4).
    const int from = currentRow();
    QListWidgetItem *target = itemAt(event->position().toPoint());
    const int to = target ? row(target) : count() - 1;
    event->setDropAction(Qt::IgnoreAction);  // the palette rebuilds the row itself
    event->accept();
    if (from >= 0 && to >= 0 && from != to)
        moveColor(from, to);
}

PaletteTrashButton::PaletteTrashButton(QWidget *parent) : QToolButton(parent)
{
    setAcceptDrops(true);
    setAutoRaise(true);
    setFixedSize(32, 32);
    setToolTip(tr("Add Colour"));
}

void PaletteTrashButton::setTrash(bool trash)
{
    // The flag changes only the tooltip and the picture; the drag and drop handlers do not read
    // it.
    m_isTrash = trash;
    setToolTip(trash ? tr("Remove Colour") : tr("Add Colour"));
    update();
}

void PaletteTrashButton::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasText() && !event->mimeData()->text().isEmpty())
        event->acceptProposedAction();
}

void PaletteTrashButton::dropEvent(QDropEvent *event)
{
    const QString name = event->mimeData()->text();
    event->acceptProposedAction();
    if (trash && !name.isEmpty())
        trash(name);
}

void PaletteTrashButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(4, 4, -4, -4);
    const QColor ink = palette().color(QPalette::WindowText);
    painter.setPen(QPen(m_isTrash ? QColor(255, 59, 48) : ink, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    // The button is 32 square, so the circle is 24 wide around (16, 16), and strokes reaching 5 or
    // 6 from the centre stay inside its radius of 12.
    const QPointF c = circle.center();
    if (m_isTrash) {
        painter.drawLine(c + QPointF(-5, -5), c + QPointF(5, 5));
        painter.drawLine(c + QPointF(-5, 5), c + QPointF(5, -5));
    } else {
        painter.drawLine(c + QPointF(-6, 0), c + QPointF(6, 0));
        painter.drawLine(c + QPointF(0, -6), c + QPointF(0, 6));
    }
}

}  // namespace textstyles
