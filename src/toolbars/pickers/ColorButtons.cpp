/*
 * Draws two colour buttons and runs the picker behind the second. The round one is pure painting,
 * driven by its public colour, stroke flag, tag and checked state. The bar-shaped one also watches
 * mouse releases: one in its rainbow zone opens the colour grid in a popover with the button as
 * delegate, and the pick comes back through didPickColor, which stores it and closes the popover.
 */
#include "toolbars/pickers/ColorButtons.h"

#include "platform/ui/Popover.h"

#include <QConicalGradient>
#include <QMouseEvent>
#include <QPainter>

namespace toolbars {

CircleColorButton::CircleColorButton(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
}

void CircleColorButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    QColor drawing = color;
    // At the default 32 by 32 the slash runs from (8, 24) to (24, 8). It is painted before the
    // ring, and the grey replaces `color` for this paint only.
    if (showsNoColor()) {
        painter.setPen(QPen(Qt::red, 2));
        painter.drawLine(QPointF(8, h - 8), QPointF(w - 8, 8));
        drawing = QColor::fromRgbF(0.7f, 0.7f, 0.7f, 1.0f);
    }
    const QRectF shape(4, 4, w - 8, h - 8);
    const bool ring = isStroke || showsNoColor();
    // The shadow (offset 0, 2; soft): the shape once more below, faint, so a pale colour still stands out.
    for (int spread = 2; spread >= 1; --spread) {
        const QColor shade(0, 0, 0, 28 * (3 - spread));
        painter.setPen(ring ? QPen(shade, 2 + spread) : QPen(shade, spread));
        painter.setBrush(ring ? QBrush(Qt::NoBrush) : QBrush(shade));
        painter.drawEllipse(shape.translated(0, 2));
    }
    if (ring) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(drawing, 2));
        painter.drawEllipse(shape);
        if (isChecked()) {
            const QRectF inner(6, 6, w - 12, h - 12);
            painter.setPen(QPen(drawing, 1));
            painter.drawEllipse(inner);
            painter.setPen(QPen(Qt::white, 2));
            painter.drawEllipse(inner);
        }
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(drawing);
    painter.drawEllipse(shape);
    if (isChecked()) {
        painter.setBrush(Qt::NoBrush);
        // Both strokes are centred on the disc's edge, so the 2-pixel white line leaves a pixel of
        // the colour on either side of it.
        painter.setPen(QPen(drawing, 4));
        painter.drawEllipse(shape);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawEllipse(shape);
    }
}

IColorButton::IColorButton(QWidget *parent) : QAbstractButton(parent) {}

bool IColorButton::inRainbowZone(double x, double width, double height)
{
    // For a 120 by 32 button the zone begins just past x = 87, while the disc's square starts at
    // 92, so a near miss on the left still counts. Only x is tested; the caller checks that the
    // point is inside the button.
    return x > width - height - 1;
}

void IColorButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(0, 0, w, h - 5), 4, 4);
    if (hasRainbowButton) {
        const QRectF square(w - h + 4, 1, h - 7, h - 7);
        QConicalGradient rainbow(square.center(), 90);
        // Red stands at both ends so that the gradient closes without a seam.
        const QColor stops[] = {Qt::red, Qt::magenta, Qt::blue, Qt::cyan, Qt::green, Qt::yellow, Qt::red};
        for (int i = 0; i < 7; ++i)
            rainbow.setColorAt(i / 6.0, stops[i]);
        painter.setBrush(rainbow);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.drawEllipse(square.adjusted(1, 1, -1, -1));
    }
}

void IColorButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && hasRainbowButton && rect().contains(event->position().toPoint()) &&
        inRainbowZone(event->position().x(), width(), height()))
        openPicker();
    QAbstractButton::mouseReleaseEvent(event);
}

void IColorButton::openPicker()
{
    if (!parentVC)
        return;
    auto *picker = new ColorPickerViewController;
    picker->delegate = this;
    popoverVC = picker;
    auto *popover = new ui::Popover(picker, parentVC->window());
    popover->setSourceView(this);
    popover->setSourceRect(QRect(width() - height() - 1, 1, height() - 2, height() - 2));
    popover->setPreferredContentSize(ColorPickerViewController::kPreferredSize);
    popover->setPermittedArrowDirections(ui::kAnyPopoverArrowDirection);
    // Deletion is deferred because the handler is run by the popover itself; m_popover, a
    // QPointer, turns null once it is gone.
    popover->setDismissHandler([popover] { popover->deleteLater(); });
    m_popover = popover;
    popover->present();
}

void IColorButton::didPickColor(const QColor &picked)
{
    color = picked;
    update();
    if (m_popover)
        m_popover->dismiss();
}

}  // namespace toolbars
