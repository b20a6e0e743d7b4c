/*
 * Draws styled text through a temporary document, resolves fonts against a view's font and sets
 * the alignment of an existing document.
 */
#include "ui/components/textviews/TextViewText.h"

#include "platform/text/TextDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

namespace components {

namespace textview {

QFont drawingFont(const std::optional<text::Font> &font, const QFont &viewFont)
{
    if (!font)
        return viewFont;
    // Attributes set on the run's font win; the rest come from the view's font.
    return font->toQFont().resolve(viewFont);
}

void drawAttributedString(QPainter &painter, const text::AttributedString &text, const QRectF &rect,
                          const QFont &defaultFont)
{
    if (text.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    QTextDocument document;
    document.setDocumentMargin(0);
    text::setDocumentText(document, text, defaultFont);
    document.setTextWidth(rect.width());
    painter.save();
    painter.translate(rect.topLeft());
    const QRectF clip(QPointF(0, 0), rect.size());
    // The painter now has its origin at the rectangle's corner, so the clip starts at (0, 0);
    // intersecting keeps any clip the caller had set.
    painter.setClipRect(clip, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    // Text without a colour of its own takes the painter's pen colour.
    context.palette.setColor(QPalette::Text, painter.pen().color());
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

void applyTextAlignment(QTextDocument *document, Qt::Alignment alignment)
{
    QTextOption option = document->defaultTextOption();
    option.setAlignment(alignment);
    document->setDefaultTextOption(option);
    QTextCursor cursor(document);
    cursor.select(QTextCursor::Document);
    // Only the alignment is set in this format, so the merge leaves the paragraphs' other
    // properties, such as spacing and indents, as they are.
    QTextBlockFormat format;
    format.setAlignment(alignment);
    cursor.mergeBlockFormat(format);
}

}  // namespace textview

}  // namespace components
