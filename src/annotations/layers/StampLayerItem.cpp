#include "annotations/layers/StampLayerItem.h"

#include "forms/StampPath.h"

#include <QFontMetricsF>
#include <QPainter>

namespace annotations {

StampLayerItem::StampLayerItem(QGraphicsItem *parent) : LayerItem(parent)
{
}

void StampLayerItem::drawStamp(const std::optional<QString> &caption, const std::optional<QColor> &color,
                               std::optional<bool> capitalized, std::optional<int> boxStyle, const QRectF &,
                               double fontSize)
{
    prepareGeometryChange();
    m_caption = caption.value_or(QString());
    if (capitalized.value_or(true))
        m_caption = m_caption.toUpper();
    m_color = color.value_or(forms::defaultStampColor());
    m_boxStyle = boxStyle;
    m_fontSize = fontSize;
    const auto stamp = forms::makeStampPath(caption ? std::optional<QString>(m_caption) : std::nullopt,
                                            boxStyle, capitalized, std::nullopt, fontSize);
    m_path = stamp.path;
    m_lineWidth = stamp.lineWidth;
    update();
}

QRectF StampLayerItem::boundingRect() const
{
    return layerBounds().united(
        m_path.boundingRect().adjusted(-m_lineWidth, -m_lineWidth, m_lineWidth, m_lineWidth));
}

void StampLayerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (m_path.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    QColor fill = m_color;
    fill.setAlphaF(0.2f);
    painter->fillPath(m_path, fill);
    painter->strokePath(m_path, QPen(m_color, m_lineWidth));

    QFont font(QStringLiteral("Helvetica"));
    font.setBold(true);
    font.setPointSizeF(m_fontSize);
    const QFontMetricsF metrics(font);
    const QRectF box = m_path.boundingRect();
    const double f = m_fontSize, t = metrics.height(), d = -metrics.descent();
    const bool tag = m_boxStyle == 1 || m_boxStyle == 2;
    const double x0 = m_boxStyle == 1 ? box.x() + f : box.x();
    const double w0 = tag ? box.width() - f : box.width();
    painter->setFont(font);
    painter->setPen(m_color);
    painter->drawText(QRectF(x0 + 0.25 * f, box.y() + box.height() / 2 - t / 2 - d / 2, w0 - 0.5 * f, t),
                      int(Qt::AlignRight | Qt::AlignTop) | Qt::TextDontClip, m_caption);
}

}  // namespace annotations
