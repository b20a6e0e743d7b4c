/*
 * Computes where the caption and the box or value of a form field go, in the field's own
 * coordinates with y growing downwards. Both layout functions take their font from fieldFont and
 * measure the caption as page text, so the rectangles fit only text drawn with that same font.
 * Nothing is drawn or stored here.
 */
#include "forms/WidgetLayout.h"

#include "platform/text/PageTextDrawing.h"
#include "platform/text/PageTextLayout.h"

#include <QFont>
#include <QFontDatabase>

#include <algorithm>

namespace forms {

QFont fieldFont(const std::optional<QString> &fontName, std::optional<double> fontSize)
{
    const QString family = fontName.value_or(QStringLiteral("Helvetica"));
    QFont font(family);
    font.setPointSizeF(fontSize.value_or(12));
    // "Helvetica" is left out of the replacement, so it keeps the requested size even where the
    // font database does not list it.
    if (!QFontDatabase::hasFamily(family) && family != QLatin1String("Helvetica")) {
        font = QFont(QStringLiteral("Helvetica"));
        font.setPointSizeF(12);
    }
    return text::pageFont(font);
}

ButtonWidgetLayout buttonWidgetLayout(const QString &caption, const std::optional<QString> &fontName,
                                      std::optional<double> fontSize, int locationOfText, const QSizeF &size)
{
    const QFont font = fieldFont(fontName, fontSize);
    const QFontMetricsF metrics = text::pageFontMetrics(font);
    const double m = 0.2 * font.pointSizeF();
    const double w = size.width(), h = size.height();
    const double tw = text::pageTextAdvance(font, caption);
    const double th = metrics.height();
    // The descent with its sign turned: the -d / 2 further down moves a caption beside the box
    // down by half the descent.
    const double d = -metrics.descent();
    ButtonWidgetLayout layout;
    if (caption.isEmpty()) {
        layout.side = std::min(w, h);
    } else {
        // The room the caption leaves the box, across and along the caption's side.
        const bool stacked = locationOfText == 0 || locationOfText == 1;
        // Above or below the box, the caption and gap take from the height; otherwise they take
        // from the width. The result is negative when the caption alone is too large for the
        // field.
        const double room = stacked ? std::min(w, h - th - m) : std::min(w - tw - m, h);
        const double line = th * checkBoxSizeRatio;
        // With a line height of 14 and a room of 40, the share is 24 and the side is 24. With a
        // room of 20 the share is only 12, so the line height wins and the side is 14. With a room
        // of 10 the side is 10, and a negative room gives 0.
        layout.side = std::max(0.0, std::min(room, std::max(line, room * checkBoxRoomRatio)));
    }
    const double s = layout.side;
    if (caption.isEmpty()) {
        layout.box = QRectF((w - s) / 2, (h - s) / 2, s, s);
        layout.caption = QRectF(0, -d / 2, 0, 0);
        return layout;
    }
    // Each placement centres caption, gap and box as one block along the direction they are lined
    // up in, then centres each of them across it. The start of the block is the space left over
    // divided by two.
    switch (locationOfText) {
    case 0: {
        const double y0 = (h - (th + s + m)) / 2;
        layout.caption = QRectF((w - tw) / 2, y0, tw, th);
        layout.box = QRectF((w - s) / 2, y0 + th + m, s, s);
        break;
    }
    case 1: {
        const double y1 = (h - (th + s + m)) / 2;
        layout.caption = QRectF((w - tw) / 2, y1 + s + m, tw, th);
        layout.box = QRectF((w - s) / 2, y1, s, s);
        break;
    }
    case 2: {
        const double x2 = (w - (tw + s + m)) / 2;
        layout.caption = QRectF(x2 + s + m, (h - th) / 2 - d / 2, tw, th);
        layout.box = QRectF(x2, (h - s) / 2, s, s);
        break;
    }
    case 3: {
        const double x3 = (w - (tw + s + m)) / 2;
        layout.caption = QRectF(x3, (h - th) / 2 - d / 2, tw, th);
        layout.box = QRectF(x3 + tw + m, (h - s) / 2, s, s);
        break;
    }
    // Both rectangles stay zero here, though side still holds the size computed above for a
    // caption beside the box.
    default:
        break;
    }
    return layout;
}

CaptionedFieldLayout captionedFieldLayout(const std::optional<QString> &fontName, std::optional<double> fontSize,
                                          const std::optional<QString> &caption, const QSizeF &size)
{
    // An empty caption counts as a missing one: no gap is kept and the value fills the field.
    if (!caption || caption->isEmpty())
        return {QRectF(), QRectF(QPointF(0, 0), size)};
    const QFont font = fieldFont(fontName, fontSize);
    const QFontMetricsF metrics = text::pageFontMetrics(font);
    const double margin = captionGapRatio * font.pointSizeF();
    const double cw = text::pageTextAdvance(font, *caption);
    const double ch = metrics.height();
    // At 12 points the gap is 6, so a caption 40 wide in a field 100 wide puts the value at x = 46
    // with a width of 54.
    return {QRectF(0, size.height() / 2 - ch / 2, cw, ch),
            QRectF(cw + margin, 0, size.width() - cw - margin, size.height())};
}

}  // namespace forms
