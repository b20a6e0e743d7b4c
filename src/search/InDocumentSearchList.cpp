/*
 * Searches a document's pages on a worker and gathers the matches as rows, or shows rows the host
 * prepared. Each search takes a new generation; the worker compares it with `wanted` before each
 * page, and the main thread compares it with m_generation before it accepts rows or the end of a
 * find. The first find over a set of slices extracts texts, labels and outline into the shared
 * state, and later finds reuse them. Matches travel back page by page as queued calls on
 * m_receiver, whose disappearance tells them that the list is gone.
 */
#include "search/InDocumentSearchList.h"

#include "platform/foundation/WorkScheduler.h"
#include "platform/pdf/DocumentNavigation.h"
#include "platform/pdf/PageTextExtraction.h"

#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace search {

// What the worker and the list share: the pages (read once, then kept) and the generation that is still
// wanted. Guarded by `mutex`.
struct InDocumentSearchList::Shared {
    QMutex mutex;
    QList<Slice> slices;
    // Unset until a find has read the slices, which keeps "not read yet" apart from a document
    // without pages.
    std::optional<QStringList> pageTexts;
    // Read with the texts from the slices: each page's label ("" where a slice gave none) and the
    // outline with the note's page numbers.
    QStringList pageLabels;
    std::vector<pdf::OutlineEntry> outline;
    // 0 means that no find is wanted; generations start at 1, so the two cannot be confused.
    std::atomic<quint64> wanted{0};
};

namespace {

const QString kPagePrefix = QStringLiteral(" Page:  ");
const QString kFindGroup = QStringLiteral("in-document search");

}  // namespace

InDocumentSearchList::InDocumentSearchList() : InDocumentSearchList(foundation::WorkScheduler::shared()) {}

InDocumentSearchList::InDocumentSearchList(foundation::WorkScheduler &scheduler)
    : m_shared(std::make_shared<Shared>()), m_receiver(std::make_unique<QObject>()), m_scheduler(scheduler)
{
}

InDocumentSearchList::~InDocumentSearchList()
{
    dropFind();
}

void InDocumentSearchList::dropFind()
{
    // Makes a running find stop before its next page, whatever the scheduler does with cancel().
    m_shared->wanted = 0;
    if (m_find)
        std::exchange(m_find, nullptr)->cancel();
}

void InDocumentSearchList::setDocument(QList<Slice> slices)
{
    // A worker may be reading the shared state. Texts, labels and outline go together, since they
    // describe the old slices.
    QMutexLocker lock(&m_shared->mutex);
    m_shared->slices = std::move(slices);
    m_shared->pageTexts.reset();
    m_shared->pageLabels.clear();
    m_shared->outline.clear();
    m_documentMode = true;
}

void InDocumentSearchList::setPageTexts(QStringList pageTexts)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->slices.clear();
    // With the texts already set, a find skips extraction, and the empty label list leaves each
    // row its plain page number.
    m_shared->pageTexts = std::move(pageTexts);
    m_shared->pageLabels.clear();
    m_shared->outline.clear();
    m_documentMode = true;
}

void InDocumentSearchList::setTextResults(QList<TextResult> results)
{
    m_textResults = std::move(results);
    m_documentMode = false;
}

QList<InDocumentSearchList::Match> InDocumentSearchList::matchesInPage(const QString &pageText, int pageIndex,
                                                                      const QString &text)
{
    QList<Match> found;
    const TextMatcher matcher(text);
    for (const TextMatch &hit : matcher.findAll(pageText)) {
        Match match;
        match.pageIndex = pageIndex;
        match.range = hit;
        // The page's number; a document's own labels and outline replace it when read from its slices.
        match.pageLabel = QString::number(pageIndex + 1);
        match.snippet = documentSnippet(pageText, hit, matcher);
        found << match;
    }
    return found;
}

QList<InDocumentSearchList::TextResult> InDocumentSearchList::textResultsFromHits(const SearchResults &hits)
{
    QList<TextResult> rows;
    rows.reserve(hits.size());
    for (const auto &hit : hits) {
        // Null hits give no row, so a row's number can be lower than its hit's index.
        if (!hit)
            continue;
        TextResult row;
        if (hit->textRange) {
            row.location = hit->textRange->start;
            row.length = hit->textRange->length;
        }
        // A missing or negative page becomes 0, which destinationText() shows as page 1.
        row.pageIndex = std::max(0, hit->firstPageIdx.value_or(0));
        row.snippet = hit->attrString.value_or(HighlightedText{});
        rows << row;
    }
    return rows;
}

void InDocumentSearchList::startSearch(const QString &text)
{
    if (text.isEmpty())
        return;
    dropFind();
    const quint64 generation = ++m_generation;
    // Must follow dropFind(), which sets it to 0, and come before the work is scheduled: a worker
    // that found another value here would stop without searching a page.
    m_shared->wanted = generation;
    if (!m_documentMode) {
        // The host's rows stand; the list only shows them again.
        if (reloadData)
            reloadData();
        return;
    }
    m_matches.clear();
    m_searching = true;
    if (reloadData)
        reloadData();
    QPointer<QObject> receiver = m_receiver.get();
    // The worker holds its own reference, so the shared state survives the list. It leaves `this`
    // alone; only the calls posted back use it, after checking the receiver.
    auto shared = m_shared;
    m_find = m_scheduler.run(foundation::WorkPriority::Visible, kFindGroup,
                             [this, receiver, shared, generation, text](const std::atomic<bool> &dropped) {
        const auto stillWanted = [&] { return !dropped && shared->wanted.load() == generation; };
        QStringList pages;
        QStringList labels;
        std::vector<pdf::OutlineEntry> outline;
        {
            // Held for the whole read, so a second find waits and then takes the finished texts
            // instead of extracting them again. A find dropped meanwhile still completes the read
            // for its successor.
            QMutexLocker lock(&shared->mutex);
            if (!shared->pageTexts) {
                QStringList read;
                for (const Slice &slice : std::as_const(shared->slices)) {
                    auto texts = pdf::extractPageTexts(slice.data);
                    auto navigation = pdf::readNavigation(slice.data);
                    // A count of -1 with 12 extracted pages gives 12; a stated count of 3 stays 3
                    // even if extraction fails.
                    const int count = slice.count >= 0 ? slice.count : texts.ok() ? int(texts.value().size()) : 0;
                    for (int i = 0; i < count; ++i) {
                        // Pages without text or label still get an empty entry. A page's number is
                        // its position in these lists, so a skipped one would shift all pages
                        // after it; for the same reason the slices must come in page order without
                        // gaps.
                        read << (texts.ok() && size_t(i) < texts.value().size() ? texts.value()[size_t(i)].text : QString());
                        shared->pageLabels << (navigation.ok() && size_t(i) < navigation.value().pageLabels.size()
                                                   ? navigation.value().pageLabels[size_t(i)]
                                                   : QString());
                    }
                    if (navigation.ok()) {
                        for (pdf::OutlineEntry entry : navigation.value().outline) {
                            if (entry.pageIndex >= count)
                                continue;
                            // Outline targets count from the slice's own first page: entry 2 in a
                            // slice starting at 10 becomes page 12. A negative index is kept as it
                            // is.
                            if (entry.pageIndex >= 0)
                                entry.pageIndex += slice.start;
                            shared->outline.push_back(entry);
                        }
                    }
                }
                shared->pageTexts = read;
                // The texts are all later searches read: the bytes (a whole document for an import's
                // copy) need not be held any longer.
                shared->slices.clear();
            }
            // Copies taken under the lock let the matching below run without it, so setDocument()
            // need not wait for a long find.
            pages = *shared->pageTexts;
            labels = shared->pageLabels;
            outline = shared->outline;
        }
        for (int page = 0; page < pages.size() && stillWanted(); ++page) {
            QList<Match> found = matchesInPage(pages[page], page, text);
            if (found.isEmpty())
                continue;
            for (Match &match : found) {
                if (page < labels.size() && !labels[page].isEmpty())
                    match.pageLabel = labels[page];
                match.outlineLabel = pdf::outlineTitleForPage(outline, page);
            }
            QMetaObject::invokeMethod(receiver.data(), [this, receiver, generation, found] {
                if (receiver)
                    appendMatches(generation, found);
            }, Qt::QueuedConnection);
        }
    }, [this, receiver, generation](bool) {
        // Also when the find never ran: a later search has replaced it, or the list is gone.
        if (receiver)
            finish(generation);
    });
}

// The generation check drops rows that were queued before a newer search or cancel() and arrive
// after it.
void InDocumentSearchList::appendMatches(quint64 generation, const QList<Match> &found)
{
    if (generation != m_generation)
        return;
    m_matches += found;
    if (reloadData)
        reloadData();
}

void InDocumentSearchList::finish(quint64 generation)
{
    // The end of a replaced find must not clear m_searching while its successor runs.
    if (generation != m_generation)
        return;
    m_searching = false;
    if (reloadData)
        reloadData();
}

void InDocumentSearchList::cancel()
{
    dropFind();
    // Rows already queued now fail the generation check. So does this find's own finish(), which
    // is why m_searching is cleared here.
    ++m_generation;
    m_searching = false;
    if (dismiss)
        dismiss();
}

int InDocumentSearchList::resultCount() const
{
    return int(m_documentMode ? m_matches.size() : m_textResults.size());
}

QString InDocumentSearchList::destinationText(int row) const
{
    if (row < 0 || row >= resultCount())
        return {};
    if (m_documentMode) {
        const Match &match = m_matches.at(row);
        // Outline label "Chapter 2" and page label "iv" give "Chapter 2 Page:  iv"; without an
        // outline label the text starts at the prefix.
        return match.outlineLabel + kPagePrefix + match.pageLabel;
    }
    return kPagePrefix + QString::number(m_textResults.at(row).pageIndex + 1);
}

HighlightedText InDocumentSearchList::resultText(int row) const
{
    if (row < 0 || row >= resultCount())
        return {};
    return m_documentMode ? m_matches.at(row).snippet : m_textResults.at(row).snippet;
}

void InDocumentSearchList::selectResult(int row)
{
    if (row < 0 || row >= resultCount())
        return;
    m_selIdx = row;
    if (m_documentMode) {
        if (didSelectSelection)
            didSelectSelection(m_matches.at(row));
    } else if (didSelectTextRange) {
        didSelectTextRange(m_textResults.at(row).location, m_textResults.at(row).length);
    }
    // The list closes whether or not anyone took the match.
    dropFind();
    if (dismiss)
        dismiss();
}

}  // namespace search
