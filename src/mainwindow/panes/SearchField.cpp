/*
 * Draws a line edit without its frame and strokes a rounded outline over it, thicker and in the
 * highlight colour while it has focus.
 */
#include "mainwindow/panes/SearchField.h"

#include <QPainter>

namespace mainwindow {

namespace {
constexpr qreal kCornerRadius = 6;
}

SearchField::SearchField(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    setTextMargins(8, 4, 8, 4);
}

void SearchField::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen outline(hasFocus() ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid));
    outline.setWidthF(hasFocus() ? 1.5 : 1.0);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    // The inset is half the widest pen, 1.5, so the stroke is not cut off at the widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), kCornerRadius, kCornerRadius);
}

}  // namespace mainwindow
