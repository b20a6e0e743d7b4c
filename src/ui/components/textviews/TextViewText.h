#pragma once

#include "platform/text/AttributedString.h"

#include <QFont>

#include <optional>

class QPainter;
class QRectF;
class QTextDocument;

namespace components {

// What the text views do with attributed text beyond its passage into a document (platform/text's
// setDocumentText and documentText): draw it, and turn its fonts into the fonts a view draws with.
namespace textview {

// The font a view draws `font` with: its family, size, weight and slant over the view's font, which
// supplies everything else (hinting, kerning, style strategy). No font gives the view's font.
QFont drawingFont(const std::optional<text::Font> &font, const QFont &viewFont);

// Draws the text wrapped inside `rect`, clipped to it. Runs without a font draw in `defaultFont`.
void drawAttributedString(QPainter &painter, const text::AttributedString &text, const QRectF &rect,
                          const QFont &defaultFont);

// Aligns every paragraph of the document, and text typed later, to the given alignment.
void applyTextAlignment(QTextDocument *document, Qt::Alignment alignment);

}  // namespace textview

}  // namespace components
