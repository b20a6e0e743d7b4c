/*
 * configure builds the outline path once and keeps it with its size; painting only centres and
 * strokes that kept path, so a changed stamp shows after another configure call and not before.
 */
#include "toolbars/strips/ToolbarStampCollectCell.h"

#include <QPainter>

namespace toolbars {

ToolbarStampCollectCell::ToolbarStampCollectCell(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void ToolbarStampCollectCell::configure(const CustomStampOrg &stamp)
{
    m_stamp = stamp;
    m_path = forms::makeStampPath(stamp.caption, stamp.boxStyle, stamp.capitalized, std::nullopt, kStampFontSize);
    m_contentSize = m_path.path.boundingRect().size();
    // The size hint reads m_contentSize, so the layout has to be told apart from the repaint.
    updateGeometry();
    update();
}

QRectF ToolbarStampCollectCell::stampRect() const
{
    const QRectF bounds = m_path.path.boundingRect();
    return {(width() - bounds.width()) / 2, (height() - bounds.height()) / 2 - 3.5, bounds.width(), bounds.height()};
}

void ToolbarStampCollectCell::paintEvent(QPaintEvent *)
{
    if (!m_stamp)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF place = stampRect();
    const QRectF bounds = m_path.path.boundingRect();
    // The path's bounding box need not start at the origin: subtracting its corner lands the box
    // on place, and the caption, drawn into the same bounds, moves with it.
    painter.translate(place.topLeft() - bounds.topLeft());
    painter.setPen(QPen(m_stamp->color, m_path.lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(m_path.path);
    QFont font(QStringLiteral("Helvetica"));
    font.setBold(true);
    font.setPixelSize(static_cast<int>(kStampFontSize));
    painter.setFont(font);
    const QString caption = m_stamp->caption.isEmpty() ? QString() :
                            m_stamp->capitalized.value_or(true) ? m_stamp->caption.toUpper() : m_stamp->caption;
    painter.drawText(bounds, Qt::AlignCenter, caption);
}

}  // namespace toolbars
