/*
 * Paints a static picture of the practice area: a dashed rounded box, the brush's preview icon and
 * a caption. Setting a brush stores it and schedules a repaint, and the icon is made anew from the
 * stored brush on each paint.
 */
#include "inkpanels/PracticeArea.h"

#include "ink/BrushBase.h"

#include <QPainter>

namespace inkpanels {

PracticePlaceholder::PracticePlaceholder(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("practiceView"));
    setMinimumHeight(120);
}

void PracticePlaceholder::setSelectedBrush(std::shared_ptr<ink::BrushBase> brush)
{
    m_brush = std::move(brush);
    update();
}

void PracticePlaceholder::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of 1 keeps the whole border stroke inside the widget, where its outer half would
    // otherwise be clipped.
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DashLine));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(area, 8, 8);
    if (m_brush) {
        const QImage icon = m_brush->previewIcon(QSizeF(44, 44), devicePixelRatioF());
        // With no brush or a null icon, just the box and caption appear. At height 120 the centre
        // is y = 60, so a 44-high icon spans 26 to 70, and the caption centres on 76.
        if (!icon.isNull())
            painter.drawImage(QPointF(area.center().x() - 22, area.center().y() - 34), icon);
    }
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(area.adjusted(8, 40, -8, -8), Qt::AlignCenter, QStringLiteral("Practice area"));
}

}  // namespace inkpanels
