#pragma once

#include <QRectF>
#include <QString>

class QFont;
class QPainter;

namespace text {

// Stamps, form fields and watermarks draw their text as page text, like text boxes: a 12-point font is
// 12 page units high on every device (canvas, thumbnails, PDF), not 12 points of the painter's device, and
// glyphs keep their design advances so the text scales evenly with the zoom. Measure with pageFontMetrics
// for heights and with pageTextAdvance for widths. Fonts of page text (stampFont, fieldFont) are not
// hinted: hinting would snap a 12-unit font's capitals to whole units, which the zoom then magnifies.

// The width of `text` on one line in `font`, as drawPageText lays it out.
double pageTextAdvance(const QFont &font, const QString &text);

// Draws `text` in `font` with the painter's pen as QPainter::drawText(rect, flags, text) places it, in page
// units: horizontal alignment (left, centre, right; justified reads as left), vertical alignment (top,
// centre, bottom), Qt::TextWordWrap, and line breaks at "\n". Text may run outside `rect`: it is never
// clipped.
void drawPageText(QPainter &painter, const QRectF &rect, int flags, const QString &text, const QFont &font);

}  // namespace text
