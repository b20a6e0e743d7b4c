#include "ui/components/textviews/TextViewText.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace components {

namespace textview {

namespace {

QTextCharFormat charFormat(const TextAttributes &attributes, const QFont &defaultFont)
{
    QTextCharFormat format;
    format.setFont(attributes.font.value_or(defaultFont), QTextCharFormat::FontPropertiesAll);
    if (attributes.foregroundColor)
        format.setForeground(*attributes.foregroundColor);
    if (attributes.link) {
        format.setAnchor(true);
        format.setAnchorHref(*attributes.link);
    }
    return format;
}

QTextBlockFormat blockFormat(const std::optional<ParagraphStyle> &style)
{
    QTextBlockFormat format;
    if (!style)
        return format;
    format.setAlignment(style->alignment);
    if (style->lineHeightMultiple > 0)
        format.setLineHeight(style->lineHeightMultiple * 100, QTextBlockFormat::ProportionalHeight);
    else if (style->minimumLineHeight > 0)
        format.setLineHeight(style->minimumLineHeight, QTextBlockFormat::MinimumHeight);
    else if (style->lineSpacing > 0)
        format.setLineHeight(style->lineSpacing, QTextBlockFormat::LineDistanceHeight);
    return format;
}

TextAttributes attributesOf(const QTextCharFormat &format, const QTextBlockFormat &block)
{
    TextAttributes attributes;
    attributes.font = format.font();
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        attributes.foregroundColor = format.foreground().color();
    if (format.isAnchor())
        attributes.link = format.anchorHref();
    ParagraphStyle style;
    style.alignment = block.alignment();
    if (style != ParagraphStyle())
        attributes.paragraphStyle = style;
    return attributes;
}

}  // namespace

AttributedString::AttributedString(const QString &string, const TextAttributes &attributes) : m_string(string)
{
    if (!string.isEmpty())
        m_runs.append({0, int(string.size()), attributes});
}

TextAttributes AttributedString::attributesAt(int index) const
{
    for (const Run &run : m_runs) {
        if (index >= run.start && index < run.start + run.length)
            return run.attributes;
    }
    return {};
}

void AttributedString::append(const AttributedString &other)
{
    replace(length(), 0, other);
}

void AttributedString::replace(int start, int length, const AttributedString &replacement)
{
    start = std::clamp(start, 0, this->length());
    length = std::clamp(length, 0, this->length() - start);
    const int end = start + length;
    QList<Run> runs;
    for (const Run &run : m_runs) {
        const int runEnd = run.start + run.length;
        if (run.start < start)
            runs.append({run.start, std::min(runEnd, start) - run.start, run.attributes});
    }
    for (const Run &run : replacement.m_runs)
        runs.append({start + run.start, run.length, run.attributes});
    const int shift = replacement.length() - length;
    for (const Run &run : m_runs) {
        const int runEnd = run.start + run.length;
        if (runEnd > end) {
            const int from = std::max(run.start, end);
            runs.append({from + shift, runEnd - from, run.attributes});
        }
    }
    m_string.replace(start, length, replacement.m_string);
    m_runs = runs;
    merge();
}

AttributedString AttributedString::mid(int start, int length) const
{
    start = std::clamp(start, 0, this->length());
    if (length < 0 || start + length > this->length())
        length = this->length() - start;
    AttributedString result;
    result.m_string = m_string.mid(start, length);
    for (const Run &run : m_runs) {
        const int from = std::max(run.start, start);
        const int to = std::min(run.start + run.length, start + length);
        if (from < to)
            result.m_runs.append({from - start, to - from, run.attributes});
    }
    return result;
}

void AttributedString::merge()
{
    QList<Run> merged;
    for (const Run &run : m_runs) {
        if (run.length <= 0)
            continue;
        if (!merged.isEmpty() && merged.last().attributes == run.attributes &&
            merged.last().start + merged.last().length == run.start) {
            merged.last().length += run.length;
        } else {
            merged.append(run);
        }
    }
    m_runs = merged;
}

void setDocumentText(QTextDocument &document, const AttributedString &text, const QFont &defaultFont)
{
    document.clear();
    document.setDefaultFont(defaultFont);
    QTextCursor cursor(&document);
    const QString &string = text.string();
    bool paragraphStart = true;
    for (const AttributedString::Run &run : text.runs()) {
        const QTextCharFormat format = charFormat(run.attributes, defaultFont);
        int position = run.start;
        const int end = run.start + run.length;
        while (position < end) {
            if (paragraphStart) {
                cursor.setBlockFormat(blockFormat(run.attributes.paragraphStyle));
                cursor.setBlockCharFormat(format);
                paragraphStart = false;
            }
            const int lineBreak = int(string.indexOf(QLatin1Char('\n'), position));
            const int pieceEnd = (lineBreak < 0 || lineBreak >= end) ? end : lineBreak;
            if (pieceEnd > position)
                cursor.insertText(string.mid(position, pieceEnd - position), format);
            position = pieceEnd;
            if (position < end) {
                cursor.insertBlock(QTextBlockFormat(), format);
                paragraphStart = true;
                ++position;
            }
        }
    }
    if (!text.isEmpty()) {
        const std::optional<ParagraphStyle> style = text.attributesAt(0).paragraphStyle;
        QTextOption option = document.defaultTextOption();
        option.setWrapMode(style ? style->wrapMode : QTextOption::WrapAtWordBoundaryOrAnywhere);
        document.setDefaultTextOption(option);
    }
}

AttributedString documentText(const QTextDocument &document)
{
    AttributedString text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            text.append(AttributedString(QStringLiteral("\n"),
                                         attributesOf(block.charFormat(), block.blockFormat())));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                text.append(AttributedString(fragment.text(),
                                             attributesOf(fragment.charFormat(), block.blockFormat())));
        }
    }
    return text;
}

void drawAttributedString(QPainter &painter, const AttributedString &text, const QRectF &rect,
                          const QFont &defaultFont)
{
    if (text.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    QTextDocument document;
    document.setDocumentMargin(0);
    setDocumentText(document, text, defaultFont);
    document.setTextWidth(rect.width());
    painter.save();
    painter.translate(rect.topLeft());
    const QRectF clip(QPointF(0, 0), rect.size());
    painter.setClipRect(clip, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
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
    QTextBlockFormat format;
    format.setAlignment(alignment);
    cursor.mergeBlockFormat(format);
}

}  // namespace textview

}  // namespace components
