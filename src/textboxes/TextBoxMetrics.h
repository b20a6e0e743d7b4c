#pragma once

#include <QRectF>

namespace textboxes {

// The inset of the text inside a free-text box, in points.
inline constexpr double freeTextBoxPadding = 10.0;

// The text area of a box: inset by the padding on every side when the box is taller and wider than
// twice the padding, else the box itself.
QRectF freeTextArea(const QRectF &box);

}  // namespace textboxes

class QTextDocument;

namespace textboxes {

// Lays the document's text out in points (72 per inch), as pages measure: a 12-point font is 12 units
// high wherever the document is drawn, not 16 as at the desktop's 96 dots per inch. Call after the
// document has its layout and again on every clone.
void usePointUnits(QTextDocument &document);

}  // namespace textboxes
