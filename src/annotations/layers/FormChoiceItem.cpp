#include "annotations/layers/FormChoiceItem.h"

#include "annotations/layers/FormWidgetDelegate.h"
#include "annotations/layers/OverlayPresenter.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace annotations {

FormChoiceItem::FormChoiceItem(bool list, QGraphicsItem *parent) : FormWidgetItem(parent), m_list(list)
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

double FormChoiceItem::rowHeight() const
{
    return QFontMetricsF(m_look.font).height();
}

std::optional<int> FormChoiceItem::rowAt(const QPointF &point) const
{
    const double t = rowHeight();
    if (!m_list || t <= 0 || point.y() < 1 || point.x() < 0 || point.x() > size().width())
        return std::nullopt;
    const int row = int(std::floor((point.y() - 1) / t));
    if (row < 0 || row >= m_look.choices.size())
        return std::nullopt;
    return row;
}

void FormChoiceItem::choose(const QString &value)
{
    if (!delegate())
        return;
    const auto token = delegate()->formChoiceWidgetDidChange(delegate()->widgetAnnotation(), value);
    if (!token)
        return;
    applyToken(*token);
    m_look.value = value;
    update();
}

void FormChoiceItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    event->setAccepted(!m_look.isReadOnly);
}

void FormChoiceItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!delegate() || !boundingRect().contains(event->pos()))
        return;
    if (m_list) {
        if (const auto row = rowAt(event->pos()))
            choose(m_look.choices[*row]);
        return;
    }
    OverlayPresenter *presenter = delegate()->presenter();
    if (!presenter || m_look.choices.isEmpty())
        return;
    QPointer<FormChoiceItem> self(this);
    presenter->presentChoices(m_look.choices, m_look.value, sceneBoundingRect(),
                              [self](const QString &chosen) {
                                  if (self)
                                      self->choose(chosen);
                              });
}

void FormChoiceItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF R(QPointF(0, 0), size());
    const double t = rowHeight(), s = m_look.fontSize;
    painter->setRenderHint(QPainter::Antialiasing);
    paintFieldBox(*painter, R);
    painter->setFont(m_look.font);
    if (m_list) {
        painter->save();
        painter->setClipRect(R);
        for (int i = 0; i < m_look.choices.size() && 1 + i * t < R.height(); ++i) {
            const QRectF row(2, 1 + i * t, R.width() - 4, t);
            if (m_look.choices[i] == m_look.value)
                painter->fillRect(row.adjusted(-2, 0, 2, 0), QColor(153, 193, 241));
            painter->setPen(m_look.textColor);
            painter->drawText(row, int(m_look.alignment | Qt::AlignVCenter), m_look.choices[i]);
        }
        painter->restore();
        return;
    }
    const double k = 0.8 * s;
    painter->setPen(m_look.textColor);
    painter->drawText(QRectF(2, R.center().y() - t / 2, R.width() - k - 4, t),
                      int(m_look.alignment | Qt::AlignVCenter), m_look.value);
    QPainterPath triangle;
    triangle.moveTo(R.right() - 0.75 * k, R.center().y() - k / 4);
    triangle.lineTo(R.right() - k / 4, R.center().y() - k / 4);
    triangle.lineTo(R.right() - k / 2, R.center().y() + k / 4);
    triangle.closeSubpath();
    painter->fillPath(triangle, m_look.textColor);
}

}  // namespace annotations
