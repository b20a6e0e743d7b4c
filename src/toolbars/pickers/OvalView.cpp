/*
 * Wraps paintOval in a widget: each paint copies the public fields into an OvalLook. Mouse
 * releases become `tapped`, and dropped text becomes `textDropped`; what either one does is left
 * to the listeners. Field changes show at the next repaint, so hosts call update() after setting
 * them.
 */
#include "toolbars/pickers/OvalView.h"

#include "toolbars/ColorItem.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace toolbars {

OvalView::OvalView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

OvalLook OvalView::look() const
{
    OvalLook look;
    look.mSelected = mSelected;
    look.mType = mType;
    look.mSubType = mSubType;
    // Without an item the look has no colour, and a colour swatch is then drawn as a bare ring.
    if (mColorItem) {
        look.itemColor = mColorItem->mColor;
        look.itemType = mColorItem->type;
    }
    look.mSize = mSize;
    look.isTrash = isTrash;
    return look;
}

void OvalView::setAcceptsColorDrops(bool accepts)
{
    setAcceptDrops(accepts);
    setCursor(accepts ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool OvalView::canAcceptDrop(const QMimeData *mime)
{
    return mime && mime->hasText();
}

bool OvalView::takeDrop(const QMimeData *mime)
{
    if (!canAcceptDrop(mime))
        return false;
    emit textDropped(mime->text());
    return true;
}

void OvalView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintOval(painter, QRectF(rect()), height(), look());
}

void OvalView::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that was pressed, even outside it, so letting go
    // elsewhere cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}

void OvalView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!canAcceptDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    // SwatchStrip starts its drags with the move action only, so the answer must be a move.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void OvalView::dropEvent(QDropEvent *event)
{
    if (!canAcceptDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    takeDrop(event->mimeData());
}

}  // namespace toolbars
