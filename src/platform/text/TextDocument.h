#pragma once

#include "platform/text/AttributedString.h"

#include <QTextFormat>

class QFont;
class QTextDocument;

// Passage of attributed text into and out of Qt's text system. These functions touch no widget and may
// run on any thread (one document per thread at a time).
namespace text {

// An inline attachment in a document is an object replacement character whose character format has
// this object type and holds the identifier in this property. Without a QTextObjectInterface registered
// for the type on the document's layout, an attachment takes no space.
inline constexpr int kAttachmentObjectType = QTextFormat::UserObject + 0x4157;
inline constexpr int kAttachmentIdentifierProperty = QTextFormat::UserProperty + 0x4157;

// Fills the document with the text, replacing what it held, and sets its default font. Each paragraph
// gets the block format of its first character's paragraph style; the document's wrap mode follows the
// first paragraph. Runs without a font carry no font properties and so draw in the default font.
// Qt has one line height per block, chosen in this order: line height multiple, minimum line height
// (fixed when the maximum equals it), line spacing; the style's exact values ride along in properties of
// the block format so that documentText() gives them back. Characters other than "\n" that Qt takes for
// paragraph breaks ("\r", U+2029) become paragraph breaks.
void setDocumentText(QTextDocument &document, const AttributedString &text, const QFont &defaultFont);

// The document's text with the attributes its characters carry; paragraphs end at "\n", and a "\n"
// carries the paragraph style of the paragraph it ends. A run has a font only where its format sets font
// properties (completed from the document's default font), and a paragraph style only where its block
// format sets alignment, margins, indent or line height. documentText(setDocumentText(t)) == t for every t
// whose paragraphs each carry one paragraph style and whose text holds no other paragraph breaks.
AttributedString documentText(const QTextDocument &document);

}  // namespace text
