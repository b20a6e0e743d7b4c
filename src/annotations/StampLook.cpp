#include "annotations/StampLook.h"

#include "forms/StampPath.h"

#include <QFontMetricsF>
#include <QPainter>

namespace annotations {

namespace {

// The room kept between a stamp's caption and its border on each side, as a share of the font size.
constexpr double kStampTextPadding = 0.45;

}  // namespace

StampLook stampLook(const std::optional<QString> &caption, const std::optional<QColor> &color,
                    std::optional<bool> capitalized, std::optional<int> boxStyle, double fontSize)
{
    StampLook look;
    look.caption = caption.value_or(QString());
    if (capitalized.value_or(true))
        look.caption = look.caption.toUpper();
    look.color = color.value_or(forms::defaultStampColor());
    look.boxStyle = boxStyle;
    look.fontSize = fontSize;
    const auto stamp = forms::makeStampPath(caption ? std::optional<QString>(look.caption) : std::nullopt, boxStyle,
                                            capitalized, std::nullopt, fontSize);
    look.outline = stamp.path;
    look.lineWidth = stamp.lineWidth;
    return look;
}

void paintStamp(QPainter &painter, const StampLook &look)
{
    if (look.outline.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = look.color;
    fill.setAlphaF(0.2f);
    painter.fillPath(look.outline, fill);
    painter.strokePath(look.outline, QPen(look.color, look.lineWidth));

    const QRectF B = look.outline.boundingRect();
    const double f = look.fontSize;
    // The body of the stamp: a tag's point (the font size wide, on the left for box style 1 and on the
    // right for 2) holds no text.
    const double x0 = look.boxStyle == 1 ? B.x() + f : B.x();
    const double w0 = (look.boxStyle == 1 || look.boxStyle == 2) ? B.width() - f : B.width();
    // The outline fits the caption with only the font size to spare: the caption is drawn a little
    // smaller when that keeps it kStampTextPadding × the font size clear of the border on each side.
    QFont font(QStringLiteral("Helvetica"));
    font.setBold(true);
    font.setPointSizeF(f);
    const double advance = QFontMetricsF(font).horizontalAdvance(look.caption);
    const double room = w0 - 2 * kStampTextPadding * f;
    if (advance > room && room > 0)
        font.setPointSizeF(f * room / advance);
    const QFontMetricsF metrics(font);
    const double t = metrics.height(), d = -metrics.descent();
    painter.setFont(font);
    painter.setPen(look.color);
    painter.drawText(QRectF(x0, B.y() + B.height() / 2 - t / 2 - d / 2, w0, t),
                     int(Qt::AlignHCenter | Qt::AlignTop) | Qt::TextDontClip, look.caption);
    painter.restore();
}

}  // namespace annotations
