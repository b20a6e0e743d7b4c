#include "annotations/layers/FormWidgetItem.h"

#include "annotations/layers/FormWidgetDelegate.h"
#include "annotations/layers/RecordAccess.h"
#include "forms/WidgetLayout.h"
#include "persistence/entities/AnnotationEntities.h"
#include "platform/ui/SymbolIcons.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace annotations {

namespace {

QString buttonSymbol(int control, std::optional<int> boxStyle)
{
    if (control == 1 && boxStyle == 1)
        return QStringLiteral("checkmark");
    if (control == 1 && boxStyle == 2)
        return QStringLiteral("multiply");
    if (control == 1)
        return QStringLiteral("circlebadge.fill");
    return QStringLiteral("checkmark");
}

}  // namespace

FormWidgetItem::FormWidgetItem(QGraphicsItem *parent) : QGraphicsWidget(parent)
{
}

bool FormWidgetItem::updateFromAnnotation()
{
    if (!m_delegate)
        return false;
    const auto record = m_delegate->widgetAnnotation();
    if (!record)
        return false;
    bool same = false;
    std::optional<QString> token;
    performOnRecordQueue(*record, [&] {
        token = record->imagetoken();
        same = m_hasApplied && m_appliedToken == token;
        if (!same)
            m_look = formFieldLook(*record);
    });
    if (same)
        return false;
    m_hasApplied = true;
    m_appliedToken = token;
    lookChanged();
    update();
    return true;
}

void FormWidgetItem::applyToken(const QString &token)
{
    m_hasApplied = true;
    m_appliedToken = token;
}

void FormWidgetItem::paintFieldBox(QPainter &painter, const QRectF &rect) const
{
    painter.fillRect(rect, m_look.background);
    if (m_look.border) {
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

FormWidgetButtonItem::FormWidgetButtonItem(QGraphicsItem *parent) : FormWidgetItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

void FormWidgetButtonItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF R(QPointF(0, 0), size());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(m_look.font);
    if (m_look.controlType == 1 || m_look.controlType == 2) {
        const auto layout = forms::buttonWidgetLayout(m_look.caption, m_look.fontName, m_look.fontSize,
                                                      m_look.locationOfText, R.size());
        painter->setPen(m_look.textColor);
        painter->drawText(layout.caption, int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextDontClip,
                          m_look.caption);
        const QRectF box = layout.box.adjusted(1, 1, -1, -1);
        painter->setBrush(m_look.background);
        painter->setPen(QPen(m_look.border ? QColor(Qt::black) : QColor(128, 128, 128), 1));
        if (m_look.controlType == 1 && !m_look.boxStyle)
            painter->drawEllipse(box);
        else
            painter->drawRect(box);
        if (m_look.isOn && layout.side > 0) {
            ui::SymbolConfiguration configuration;
            configuration.pointSize = layout.side;
            painter->drawImage(box, ui::SymbolIcons::image(buttonSymbol(m_look.controlType, m_look.boxStyle),
                                                           configuration, m_look.textColor, 4));
        }
        return;
    }
    paintFieldBox(*painter, R);
    painter->setPen(m_look.textColor);
    painter->drawText(R, int(Qt::AlignCenter), m_look.caption);
}

void FormWidgetButtonItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    event->setAccepted(m_look.isReadOnly ? false : true);
}

void FormWidgetButtonItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!delegate() || !boundingRect().contains(event->pos()))
        return;
    const auto record = delegate()->widgetAnnotation();
    const auto token = delegate()->formButtonWidgetDidToggle(record, this);
    if (!token)
        return;
    applyToken(*token);
    m_look.isOn = m_look.controlType == 1 ? true : !m_look.isOn;
    update();
}

}  // namespace annotations
