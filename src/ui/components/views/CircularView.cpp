/*
 * Fills the widget with a rounded rectangle in a background colour that setTintColor() copies from
 * the tint. The radius is worked out from the current size at each paint, so a resize leaves no
 * stored value to refresh.
 */
#include "ui/components/views/CircularView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace components {

CircularView::CircularView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

CircularView::CircularView(const QRectF &frame, QWidget *parent) : CircularView(parent)
{
    setGeometry(frame.toRect());
}

void CircularView::setTintColor(const QColor &color)
{
    m_tintColor = color;
    tintColorDidChange();
}

void CircularView::tintColorDidChange()
{
    m_backgroundColor = m_tintColor;
    update();
}

double CircularView::cornerRadius() const
{
    // A view 100 wide and 40 high gets radius 20, which makes its short ends half circles.
    return std::min(width(), height()) * 0.5;
}

void CircularView::paintEvent(QPaintEvent *)
{
    if (!m_backgroundColor.isValid() || width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_backgroundColor);
    painter.drawRoundedRect(QRectF(rect()), cornerRadius(), cornerRadius());
}

}  // namespace components
