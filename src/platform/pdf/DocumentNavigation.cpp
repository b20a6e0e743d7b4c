/*
 * Turns a PDF's page labels and bookmark tree into plain Qt values, so nothing of poppler's
 * document is needed once readNavigation returns. The tree becomes a flat list in which depth
 * alone tells parents from children. outlineTitleForPage later searches such a list without the
 * file.
 */
#include "platform/pdf/DocumentNavigation.h"

#include <poppler/qt6/poppler-qt6.h>

#include <algorithm>
#include <memory>

namespace pdf {

namespace {

// Outlines nest as deep as the file says: the walk stops at a depth no reader would show, so a file
// cannot exhaust the stack.
constexpr int kMaxReadOutlineDepth = 64;

void flattenOutline(const QVector<Poppler::OutlineItem> &items, int depth, int pageCount, std::vector<OutlineEntry> &into)
{
    // The top level is depth 0, so entries at depths 0 to 64 are kept; anything deeper is dropped
    // with all its children.
    if (depth > kMaxReadOutlineDepth)
        return;
    for (const Poppler::OutlineItem &item : items) {
        if (item.isNull())
            continue;
        OutlineEntry entry;
        entry.title = item.name();
        entry.depth = depth;
        if (item.externalFileName().isEmpty()) {
            if (const auto destination = item.destination()) {
                // Poppler counts pages from 1: destination page 1 becomes index 0. In a document
                // of 5 pages, a destination of 0 or 6 leaves pageIndex at -1.
                const int page = destination->pageNumber() - 1;
                if (page >= 0 && page < pageCount)
                    entry.pageIndex = page;
            }
        }
        into.push_back(entry);
        if (item.hasChildren())
            flattenOutline(item.children(), depth + 1, pageCount, into);
    }
}

}  // namespace

Result<DocumentNavigation> readNavigation(const QByteArray &pdfBytes)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdfBytes);
    if (!document)
        return Error{Error::Code::Damaged, QStringLiteral("The PDF is damaged: its outline cannot be read.")};
    if (document->isLocked())
        return Error{Error::Code::Encrypted, QStringLiteral("The PDF needs a password.")};
    DocumentNavigation navigation;
    const int count = std::max(document->numPages(), 0);
    navigation.pageLabels.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const std::unique_ptr<Poppler::Page> page = document->page(i);
        navigation.pageLabels.push_back(page ? page->label() : QString());
    }
    // The labels are kept or cleared as a whole: "1", "2", "3" are cleared, while "i", "2", "3"
    // are all kept.
    bool onlyNumbers = true;
    for (int i = 0; i < count && onlyNumbers; ++i)
        onlyNumbers = navigation.pageLabels[size_t(i)] == QString::number(i + 1);
    if (onlyNumbers)
        std::fill(navigation.pageLabels.begin(), navigation.pageLabels.end(), QString());
    flattenOutline(document->outline(), 0, count, navigation.outline);
    return navigation;
}

QString outlineTitleForPage(const std::vector<OutlineEntry> &outline, int pageIndex)
{
    const OutlineEntry *best = nullptr;
    for (const OutlineEntry &entry : outline) {
        if (entry.pageIndex < 0 || entry.pageIndex > pageIndex)
            continue;
        // The list need not be sorted by page. For page 6 and entries leading to 0, 4, 4 and 9,
        // the second 4 wins because of >=.
        if (!best || entry.pageIndex >= best->pageIndex)
            best = &entry;
    }
    return best ? best->title : QString();
}

}  // namespace pdf
