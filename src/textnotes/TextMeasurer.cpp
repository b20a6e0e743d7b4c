/*
 * Finds how high a text becomes when wrapped at a width. textHeight looks in its cache first, then
 * tries the quick line-by-line layout of plainParagraphHeight, and fills the shared QTextDocument
 * only when that declines. estimatedHeight skips layout of the text itself and multiplies a
 * guessed line count by emptyHeight. The one document is refilled for each use, so its size has to
 * be read straight after layoutTextDocument.
 */
#include "textnotes/TextMeasurer.h"

#include "platform/text/TextDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace textnotes {

void layoutTextDocument(QTextDocument &document, const text::AttributedString &text, const QFont &defaultFont,
                        double width)
{
    if (document.documentLayout()->paintDevice() != &pointPaintDevice())
        document.documentLayout()->setPaintDevice(&pointPaintDevice());
    document.setDocumentMargin(0);
    document.setUndoRedoEnabled(false);
    text::setDocumentText(document, text, defaultFont);
    document.setTextWidth(width);
}

std::optional<double> plainParagraphHeight(const text::AttributedString &text, const QFont &defaultFont, double width)
{
    // Only one paragraph without a paragraph style or inline objects: anything else takes the document's
    // own layout (margins, line heights, object sizes).
    const QString &string = text.string();
    for (const QChar c : string) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator ||
            c == QChar::LineSeparator || c == QChar::ObjectReplacementCharacter || c == QChar(0x2029))
            return std::nullopt;
    }
    QList<QTextLayout::FormatRange> formats;
    for (const text::AttributedString::Run &run : text.runs()) {
        // A single styled run or attachment rejects the whole text, since the loop below knows
        // nothing of margins or object sizes.
        if (run.attributes.paragraphStyle || run.attributes.attachment)
            return std::nullopt;
        if (run.attributes.font) {
            QTextCharFormat format;
            // Only properties set explicitly on the run's font enter the format; the others still
            // come from the default font.
            format.setFont(run.attributes.font->toQFont(), QTextCharFormat::FontPropertiesSpecifiedOnly);
            formats.append({run.start, run.length, format});
        }
    }
    QTextLayout layout(string, defaultFont, &pointPaintDevice());
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // As the document layout stacks lines of single height: each line below the one before by its whole
    // points of ascent, descent and leading; the paragraph ends at the last line's bottom.
    layout.beginLayout();
    double y = 0;
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // A line that cannot hold even its first glyph is laid out differently by the document.
        if (line.naturalTextWidth() > width)
            return std::nullopt;
        // Must come before height() is read, which counts the leading only once it is included.
        line.setLeadingIncluded(true);
        height = y + line.height();
        // The next line starts a whole number of points lower: 11.2 + 3.1 + 0.3 = 14.6 moves y by
        // 15. The height was taken before this step, so the last line's advance is not added to
        // it.
        y += std::ceil(line.ascent() + line.descent() + line.leading());
    }
    layout.endLayout();
    return height;
}

TextMeasurer::TextMeasurer() : m_document(std::make_unique<QTextDocument>()) {}

TextMeasurer::~TextMeasurer() = default;

double TextMeasurer::emptyHeight(const QFont &font)
{
    if (m_emptyHeight < 0 || font != m_emptyFont) {
        m_emptyFont = font;
        // The average width belongs to the same font, so it is dropped with the old height and
        // found again by estimatedHeight when next needed.
        m_averageCharWidth = -1;
        layoutTextDocument(*m_document, text::AttributedString(QStringLiteral("f")), font, 9999);
        m_emptyHeight = m_document->documentLayout()->documentSize().height();
    }
    return m_emptyHeight;
}

double TextMeasurer::estimatedHeight(const text::AttributedString &text, const QFont &defaultFont, double width)
{
    // Has to run before the width check below, because it is what resets m_averageCharWidth when
    // the font changes.
    const double line = emptyHeight(defaultFont);
    if (m_averageCharWidth < 0)
        m_averageCharWidth = QFontMetricsF(defaultFont, &pointPaintDevice()).averageCharWidth();
    // 120 characters of average width 6 at width 300 give 2.4, so 3 lines. Empty text still counts
    // as one line, and a width below 1 is taken as 1 to keep the division finite.
    const double lines = std::max(1.0, std::ceil(text.length() * m_averageCharWidth / std::max(1.0, width)));
    return lines * line;
}

double TextMeasurer::textHeight(const text::AttributedString &text, const QFont &defaultFont, double width,
                                const QByteArray &key)
{
    // A hit is returned without looking at the text, so the key bytes must differ whenever the
    // text does. The default font is part of the key because the same bytes can wrap differently
    // in another font.
    const Key cacheKey{key, width, key.isEmpty() ? QString() : defaultFont.key()};
    if (!key.isEmpty()) {
        if (const auto found = m_heights.constFind(cacheKey); found != m_heights.cend())
            return *found;
    }
    double height = 0;
    if (const auto plain = plainParagraphHeight(text, defaultFont, width)) {
        height = *plain;
    } else {
        layoutTextDocument(*m_document, text, defaultFont, width);
        height = m_document->documentLayout()->documentSize().height();
    }
    if (!key.isEmpty()) {
        if (m_heights.size() >= kCacheLimit)
            m_heights.clear();
        m_heights.insert(cacheKey, height);
    }
    return height;
}

}  // namespace textnotes
