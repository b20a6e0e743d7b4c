/*
 * Paints a backdrop from the rectangles ConnectorDemo gives for the widget's size and lets mouse
 * events pass through it.
 */
#include "inkcanvas/PracticeViews.h"

#include "inkcanvas/ConnectorDemo.h"

#include <QPainter>

namespace inkcanvas {

IApplePencilPracticeConnectorAnnotationView::IApplePencilPracticeConnectorAnnotationView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IApplePencilPracticeConnectorAnnotationView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Worked out at each paint, so the boxes follow a resize; the list must hold at least two.
    const QList<QRectF> boxes = ConnectorDemo::boxesFor(QSizeF(size()));
    painter.setPen(QPen(QColor(Qt::green), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(boxes[0]);
    painter.fillRect(boxes[1], QColor::fromRgbF(0, 173 / 255.0, 239 / 255.0, 1));
}

}  // namespace inkcanvas
