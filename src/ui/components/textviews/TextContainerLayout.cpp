/*
 * Lays styled text out once, in the constructor, inside a private QTextDocument and keeps one
 * entry per line; the queries afterwards only read that list. The entries point at QTextLayout
 * objects the document owns, so the document has to stay unchanged while they are in use. Entries
 * hold document positions, but QTextLine works with positions inside its block, so the queries
 * convert between the two.
 */
#include "ui/components/textviews/TextContainerLayout.h"

#include "platform/text/TextDocument.h"
#include "ui/components/textviews/TextViewInsets.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace components {

namespace textview {

TextContainerLayout::TextContainerLayout(const text::AttributedString &text, double width,
                                         const QFont &defaultFont, int maximumLines,
                                         double lineFragmentPadding)
    : m_textLength(text.length()), m_padding(lineFragmentPadding)
{
    m_document.setDocumentMargin(0);
    m_document.setUndoRedoEnabled(false);
    text::setDocumentText(m_document, text, defaultFont);
    applyDocumentMargins(m_document, QMarginsF(lineFragmentPadding, 0, lineFragmentPadding, 0));
    // A negative width becomes 0, because QTextDocument takes -1 as a request not to wrap at all.
    m_document.setTextWidth(std::max(0.0, width));
    const double documentHeight = m_document.documentLayout()->documentSize().height();
    // An empty document still holds one block, so returning here is what leaves the list empty: no
    // lines, height 0 and no character at any point.
    if (text.isEmpty())
        return;

    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        QTextLayout *layout = block.layout();
        if (!layout)
            continue;
        const QPointF origin = m_document.documentLayout()->blockBoundingRect(block).topLeft();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            Line entry;
            entry.layout = layout;
            entry.lineNumber = i;
            // QTextLine counts from the start of its block. With paragraphs "ab" and "cd", the
            // second block sits at position 3, so its line covers 3 to 5 and the separator at 2
            // falls in no line.
            entry.start = block.position() + line.textStart();
            entry.end = entry.start + line.textLength();
            entry.lastInBlock = i == layout->lineCount() - 1;
            entry.origin = origin;
            entry.top = origin.y() + line.y();
            m_lines.append(entry);
        }
    }
    // Measured before the limit drops lines, so the last kept line ends where the first dropped
    // one begins. With tops 0, 20 and 40 and a document height of 60, a limit of 2 gives a used
    // height of 40.
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        m_lines[i].height = (i + 1 < m_lines.size() ? m_lines[i + 1].top : documentHeight) - m_lines[i].top;

    if (maximumLines > 0 && m_lines.size() > maximumLines) {
        const Line &next = m_lines.at(maximumLines);
        m_visibleLength = next.start;
        m_lines.resize(maximumLines);
    } else {
        m_visibleLength = m_textLength;
    }
}

QList<double> TextContainerLayout::lineHeights() const
{
    QList<double> heights;
    for (const Line &line : m_lines)
        heights.append(line.height);
    return heights;
}

double TextContainerLayout::usedHeight() const
{
    if (m_lines.isEmpty())
        return 0;
    return m_lines.last().top + m_lines.last().height - m_lines.first().top;
}

QRectF TextContainerLayout::usedRect() const
{
    QRectF used;
    for (const Line &line : m_lines) {
        const QTextLine textLine = line.layout->lineAt(line.lineNumber);
        QRectF rect = textLine.naturalTextRect().translated(line.origin);
        rect.setTop(line.top);
        rect.setHeight(line.height);
        rect.adjust(-m_padding, 0, m_padding, 0);
        used = used.isNull() ? rect : used.united(rect);
    }
    return used;
}

QRectF TextContainerLayout::boundingRect(int start, int length) const
{
    const int end = start + std::max(length, 0);
    QRectF bounds;
    for (const Line &line : m_lines) {
        const bool overlaps = start < line.end && end > line.start;
        // A range starting on the separator after a paragraph overlaps no line. For a line
        // covering 0 to 2, start 2 and length 1 give a zero-width rectangle at the line's end.
        const bool separator = line.lastInBlock && start == line.end && end > start;
        if (!overlaps && !separator)
            continue;
        const QTextLine textLine = line.layout->lineAt(line.lineNumber);
        const int blockStart = line.start - textLine.textStart();
        const int from = std::max(start, line.start) - blockStart;
        const int to = std::min(end, line.end) - blockStart;
        double x1 = textLine.cursorToX(from);
        double x2 = separator ? x1 : textLine.cursorToX(to);
        // In right-to-left text x falls as the position grows.
        if (x2 < x1)
            std::swap(x1, x2);
        const QRectF rect(line.origin.x() + x1, line.top, x2 - x1, line.height);
        bounds = bounds.isNull() ? rect : bounds.united(rect);
    }
    return bounds;
}

// Line slots touch, so the first bottom edge below y decides: points above the text give the first
// line, points beneath it the last, and -1 means there are no lines.
int TextContainerLayout::lineIndexNearestY(double y) const
{
    if (m_lines.isEmpty())
        return -1;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (y < m_lines[i].top + m_lines[i].height)
            return int(i);
    }
    return int(m_lines.size() - 1);
}

std::optional<int> TextContainerLayout::characterAtPoint(QPointF point) const
{
    const int index = lineIndexNearestY(point.y());
    if (index < 0)
        return std::nullopt;
    const Line &line = m_lines.at(index);
    if (point.y() < line.top || point.y() >= line.top + line.height)
        return std::nullopt;
    const QTextLine textLine = line.layout->lineAt(line.lineNumber);
    const int blockStart = line.start - textLine.textStart();
    const double x = point.x() - line.origin.x();
    const int position = textLine.xToCursor(x, QTextLine::CursorOnCharacter) + blockStart;
    if (position < line.start || position >= line.end)
        return std::nullopt;
    double x1 = textLine.cursorToX(position - blockStart);
    double x2 = textLine.cursorToX(position + 1 - blockStart);
    if (x2 < x1)
        std::swap(x1, x2);
    // xToCursor settles on a character even for a point beside the text, so the glyph's own edges
    // are checked; the right edge is excluded.
    if (x < x1 || x >= x2)
        return std::nullopt;
    return position;
}

std::optional<int> TextContainerLayout::characterNearestPoint(QPointF point) const
{
    const int index = lineIndexNearestY(point.y());
    if (index < 0)
        return std::nullopt;
    const Line &line = m_lines.at(index);
    const QTextLine textLine = line.layout->lineAt(line.lineNumber);
    const int blockStart = line.start - textLine.textStart();
    const int position =
        textLine.xToCursor(point.x() - line.origin.x(), QTextLine::CursorOnCharacter) + blockStart;
    // An empty line has start equal to end, where end - 1 would put the upper bound below the
    // lower one; the inner max makes it return start.
    return std::clamp(position, line.start, std::max(line.start, line.end - 1));
}

std::optional<int> TextContainerLayout::closestPosition(QPointF point) const
{
    const int index = lineIndexNearestY(point.y());
    if (index < 0)
        return std::nullopt;
    const Line &line = m_lines.at(index);
    const QTextLine textLine = line.layout->lineAt(line.lineNumber);
    const int blockStart = line.start - textLine.textStart();
    const int position =
        textLine.xToCursor(point.x() - line.origin.x(), QTextLine::CursorBetweenCharacters) + blockStart;
    // The line's end is allowed here, so an insertion point can follow the last character.
    return std::clamp(position, line.start, line.end);
}

}  // namespace textview

}  // namespace components
