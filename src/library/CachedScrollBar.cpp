#include "library/CachedScrollBar.h"

#include <QPainter>
#include <QStyleOptionSlider>

namespace library {

CachedScrollBar::CachedScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent)
{
}

void CachedScrollBar::paintEvent(QPaintEvent *event)
{
    // Under the pointer or dragged, the bar shows which part is hovered or pressed, which only
    // QScrollBar knows: it draws itself then.
    if (underMouse() || isSliderDown()) {
        m_picture = QPixmap();
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    // QScrollBar paints the groove and the slider as one control.
    option.subControls = QStyle::SC_All;
    Look look;
    look.size = size();
    look.slider = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    look.state = int(option.state);
    look.activeSubControls = int(option.activeSubControls);
    look.subControls = int(option.subControls);
    look.atMinimum = option.sliderValue == option.minimum;
    look.atMaximum = option.sliderValue == option.maximum;
    look.palette = palette().cacheKey();
    look.pixelRatio = devicePixelRatioF();
    look.style = style();
    if (m_picture.isNull() || !(look == m_look)) {
        m_picture = QPixmap((QSizeF(size()) * look.pixelRatio).toSize());
        m_picture.setDevicePixelRatio(look.pixelRatio);
        m_picture.fill(Qt::transparent);
        QPainter painter(&m_picture);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        m_look = look;
        ++m_styledPaints;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

}  // namespace library
