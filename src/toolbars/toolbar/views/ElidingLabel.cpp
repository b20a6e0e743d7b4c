/*
 * Draws one line of text itself, cut to the width the label was given, while asking for the whole
 * text's width and accepting none. What is drawn comes from shownText, which takes its limit from
 * the overridable textRoom.
 */
#include "toolbars/toolbar/views/ElidingLabel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace toolbars {

ElidingLabel::ElidingLabel(QWidget *parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QString ElidingLabel::shownText() const
{
    const QFontMetricsF metrics(font());
    const qreal room = textRoom();
    const QString elided = metrics.elidedText(text(), Qt::ElideRight, room);
    // Qt leaves an ellipsis wider than the room in place; it would still spill over the neighbours.
    return metrics.horizontalAdvance(elided) > room ? QString() : elided;
}

QSize ElidingLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // Rounded up, since a hint even a fraction too narrow would cut short a text that should show
    // whole.
    const int textWidth = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text())));
    return {textWidth + margins.left() + margins.right(), QLabel::sizeHint().height()};
}

QSize ElidingLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

int ElidingLabel::readableWidth(int letters) const
{
    // With two letters asked for, a text of three stays whole, because an ellipsis in place of one
    // letter saves nothing; four letters become two and the ellipsis.
    const QString shortest = text().size() <= letters + 1 ? text() : text().left(letters) + QChar(0x2026);
    const QMargins margins = contentsMargins();
    return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(shortest))) + margins.left() + margins.right();
}

qreal ElidingLabel::textRoom() const
{
    return contentsRect().width();
}

void ElidingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shownText());
}

}  // namespace toolbars
