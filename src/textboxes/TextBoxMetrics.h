#pragma once

#include <QRectF>

namespace textboxes {

// The inset of the text inside a free-text box, in points.
inline constexpr double freeTextBoxPadding = 10.0;

// The text area of a box: inset by the padding on every side when the box is taller and wider than
// twice the padding, else the box itself.
QRectF freeTextArea(const QRectF &box);

}  // namespace textboxes
