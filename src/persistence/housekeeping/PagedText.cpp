#include "persistence/housekeeping/PagedText.h"

#include "environment/Environment.h"
#include "platform/text/TextDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace persistence {

using app::Environment;

QSizeF pageTextArea()
{
    return {Environment::PAGEWIDTH - Environment::LMARGIN - Environment::RMARGIN,
            Environment::PAGEHEIGHT - Environment::TMARGIN - Environment::BMARGIN};
}

QList<std::pair<int, int>> pagedTextLayout(int pageCount, const text::AttributedString &text)
{
    QList<std::pair<int, int>> pages;
    if (pageCount <= 0 || text.length() == 0)
        return pages;
    const QSizeF area = pageTextArea();
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setPageSize(area);  // pages of this height: a line crossing a page end moves to the next page
    text::setDocumentText(document, text, QFont());
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QRectF blockBox = layout->blockBoundingRect(block);
        const QTextLayout *lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const int page = int(std::floor((blockBox.top() + line.y()) / area.height()));
            if (page >= pageCount)
                return pages;
            while (pages.size() <= page)
                pages.append({block.position() + line.textStart(), 0});
            auto &[start, length] = pages[page];
            // A line's range reaches to the next line's start, so the block's newline belongs to its last
            // line.
            const int end = block.position() + line.textStart() + line.textLength() +
                            (i == lines->lineCount() - 1 && block.next().isValid() ? 1 : 0);
            length = std::min(end, text.length()) - start;
        }
    }
    return pages;
}

text::AttributedString attributedTextOfPage(int pageCount, const text::AttributedString &text, int pageIndex)
{
    const auto pages = pagedTextLayout(pageCount, text);
    if (pageIndex < 0 || pageIndex >= pages.size())
        return {};
    const auto [start, length] = pages[pageIndex];
    if (length <= 0 || start + length > text.length())
        return {};
    return text.mid(start, length);
}

}  // namespace persistence
