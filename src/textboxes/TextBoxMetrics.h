#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>

namespace textboxes {

// The inset of the text inside a free-text box, in points.
inline constexpr double freeTextBoxPadding = 10.0;

// The text area of a box: inset by the padding on every side when the box is taller and wider than
// twice the padding, else the box itself.
QRectF freeTextArea(const QRectF &box);

// The font of a box's text that names none (typed text is stored without one): the record's font
// (Helvetica) at its size (12), unhinted as all page text. A family the system lacks but draws with a
// substitute (text::fontSubstitutes: "SFProDisplay-Regular" → Inter Display) is that font; nothing when
// the record names a font that is drawn by neither, so whoever draws the box keeps its own.
std::optional<QFont> freeTextDefaultFont(const std::optional<QString> &fontName, std::optional<float> fontSize);

}  // namespace textboxes
