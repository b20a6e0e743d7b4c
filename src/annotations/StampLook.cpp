#include "annotations/StampLook.h"

#include "platform/text/PageTextDrawing.h"
#include "forms/StampPath.h"
#include "platform/text/PageTextLayout.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace annotations {

namespace {

// The room kept between a stamp's caption and its border on each side, as a share of the font size.
constexpr double kStampTextPadding = 0.45;

bool usableExtent(const std::optional<QSizeF> &extent)
{
    return extent && std::isfinite(extent->width()) && std::isfinite(extent->height()) &&
           extent->width() > 0 && extent->height() > 0;
}

// Qt rounds a font's ascent and descent to whole units at some sizes and resolutions, never its advances:
// a caption's height may miss a scaled one by up to a unit each.
constexpr double kLineRoundingSlack = 2;

// The caption size whose measure, with the font size around it as makeStampPath adds it, fills `extent`:
// the width decides, the height (with the rounding slack) only keeps the caption inside the body.
double fittedCaptionSize(const QString &measured, std::optional<int> boxStyle, double fontSize, const QSizeF &extent)
{
    const QFont font = forms::stampFont(fontSize);
    const double lineHeight = text::pageFontMetrics(font).height();
    const double advance = text::pageTextAdvance(font, measured);
    const double roomAcross = extent.height() - fontSize;
    const double roomAlong = extent.width() - fontSize - (forms::isTagStyle(boxStyle) ? fontSize : 0);
    if (!(lineHeight > 0))
        return fontSize;
    double ratio = (roomAcross + kLineRoundingSlack) / lineHeight;
    if (advance > 0)
        ratio = std::min(ratio, roomAlong / advance);
    return ratio > 0 ? fontSize * ratio : fontSize;
}

}  // namespace

StampLook stampLook(const std::optional<QString> &caption, const std::optional<QColor> &color,
                    std::optional<bool> capitalized, std::optional<int> boxStyle, double fontSize,
                    std::optional<QSizeF> storedExtent)
{
    StampLook look;
    look.caption = caption.value_or(QString());
    if (capitalized.value_or(true))
        look.caption = look.caption.toUpper();
    look.color = color.value_or(forms::defaultStampColor());
    look.boxStyle = boxStyle;
    look.fontSize = fontSize;
    look.captionSize = fontSize;
    const std::optional<QString> shown = caption ? std::optional<QString>(look.caption) : std::nullopt;
    const bool stored = usableExtent(storedExtent);
    const auto stamp =
        forms::makeStampPath(shown, boxStyle, capitalized, stored ? storedExtent : std::nullopt, fontSize);
    if (stored)
        look.captionSize = fittedCaptionSize(forms::stampMeasuredText(shown, capitalized), boxStyle, fontSize,
                                             *storedExtent);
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
    const double w0 = forms::isTagStyle(look.boxStyle) ? B.width() - f : B.width();
    // A caption fitted larger than the font size (a stamp stored while captions were measured for the
    // screen) is drawn a little smaller when that keeps it kStampTextPadding × the font size clear of the
    // border on each side, as it always was; never below the font size, which is the caption's own size.
    QFont font = forms::stampFont(look.captionSize);
    const double advance = text::pageTextAdvance(font, look.caption);
    const double room = w0 - 2 * kStampTextPadding * f;
    if (advance > room && room > 0 && look.captionSize > f)
        font.setPointSizeF(std::max(f, look.captionSize * room / advance));
    const QFontMetricsF metrics = text::pageFontMetrics(font);
    const double t = metrics.height(), d = -metrics.descent();
    painter.setPen(look.color);
    text::drawPageText(painter, QRectF(x0, B.y() + B.height() / 2 - t / 2 - d / 2, w0, t),
                        int(Qt::AlignHCenter | Qt::AlignTop), look.caption, font);
    painter.restore();
}

}  // namespace annotations
