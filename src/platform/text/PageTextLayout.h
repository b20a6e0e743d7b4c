#pragma once

#include <QFont>
#include <QFontMetricsF>

class QTextDocument;

namespace text {

// Page text (text boxes, their fitting, page pictures and export) is laid out in page units, where a
// 12-point font is 12 units high whatever the screen's resolution, as in a PDF. Widgets' own text is not.

// `font` as page text is drawn: not hinted. Hinting would snap a 12-unit font's capitals to whole units,
// which the zoom then magnifies.
QFont pageFont(QFont font);

// Lays `document` out for the 72 dots-per-inch device with design metrics (advances not rounded to whole
// units) in unhinted fonts (its default font becomes a pageFont, and runs take their hinting from it),
// its margin `margin` page units on every side. Qt scales a document's margin by the layout device's
// resolution over its own default one, then rounds it to whole units; the margin is set so that it
// comes out as given (a whole number exactly).
// Call it again on a clone: a clone is laid out for no device.
void layOutInPageUnits(QTextDocument &document, double margin);
// The margin set by layOutInPageUnits, in page units.
double pageUnitMargin(const QTextDocument &document);

// The metrics of `font` in page units, as pageFont(font) draws it.
QFontMetricsF pageFontMetrics(const QFont &font);

}  // namespace text
