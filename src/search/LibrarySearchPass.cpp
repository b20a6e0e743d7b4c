/*
 * Turns a list of documents and one matcher into result rows, asking the index once for the whole
 * library and then deciding document by document. The index only proposes entries that may hold
 * the text; the matcher reads each proposed text again, and its hits decide. Rows go to the sink
 * one at a time, in document order, so the sink can use them or end the pass while later documents
 * are still unread.
 */
#include "search/LibrarySearchPass.h"

#include "search/PageTextIndex.h"

namespace search {

// Both arguments are kept as references, so they must outlive the pass.
LibrarySearchPass::LibrarySearchPass(const PageTextIndex &index, const TextMatcher &matcher)
    : m_index(index)
    , m_matcher(matcher)
{
}

int LibrarySearchPass::run(const QList<SearchDocument> &documents, const RowSink &sink) const
{
    if (m_matcher.isEmpty())
        return 0;
    const PageTextIndex::Candidates candidates = m_index.candidates(m_matcher);
    int rows = 0;
    for (const SearchDocument &document : documents) {
        // A document without candidates gets an empty list but is still tried, since a PDF
        // document can match by its name.
        auto row = rowFor(document, candidates.rowsByNote.value(document.recordName));
        if (!row)
            continue;
        // Counted before the sink is asked, so a refused row is included: a sink that refuses the
        // second row gives 2.
        ++rows;
        if (!sink(std::move(*row)))
            break;
    }
    return rows;
}

std::optional<SearchResultRow> LibrarySearchPass::rowFor(const SearchDocument &document,
                                                         const QList<qint64> &rows) const
{
    SearchResultRow row;
    row.objectID = document.objectID;
    row.recordName = document.recordName;
    row.lastUpdate = document.lastUpdate;
    row.isNotebook = document.isNotebook;

    if (document.isNotebook) {
        if (rows.isEmpty())
            return std::nullopt;
        // The snippet is the first paragraph after the title (the first one) that holds a hit; when only
        // the title does, the second paragraph.
        std::optional<IndexEntry> snippetParagraph;
        for (const IndexEntry &entry : m_index.entries(rows)) {
            if (entry.kind != EntryKind::Paragraph)
                continue;
            const int hits = int(m_matcher.findAll(entry.text).size());
            row.count += hits;
            // Comparing positions keeps the choice independent of the order of `rows`.
            if (hits > 0 && entry.position >= 1 && (!snippetParagraph || entry.position < snippetParagraph->position))
                snippetParagraph = entry;
        }
        // A candidate may hold the trigrams of the text without the text itself, so there can be
        // rows and still no hit.
        if (row.count == 0)
            return std::nullopt;
        row.title = withFirstHit(document.name, m_matcher);
        if (!snippetParagraph)
            snippetParagraph = m_index.entry(document.recordName, EntryKind::Paragraph, 1);
        if (snippetParagraph)
            row.snippet = withFirstHit(snippetParagraph->text, m_matcher);
        row.hasContentMatch = true;
        return row;
    }

    int pageHits = 0;
    int boxHits = 0;
    std::optional<HighlightedText> pageSnippet;
    std::optional<QString> boxText;
    if (!rows.isEmpty()) {
        for (const IndexEntry &entry : m_index.entries(rows)) {
            if (entry.kind == EntryKind::Page) {
                const QList<TextMatch> hits = m_matcher.findAll(entry.text);
                pageHits += int(hits.size());
                // Candidates come in row id order, which within one kind is page order, so this is
                // the earliest page with a hit.
                if (!hits.isEmpty() && !pageSnippet)
                    pageSnippet = documentSnippet(entry.text, hits.first(), m_matcher);
            } else if (entry.kind == EntryKind::TextBox && m_matcher.contains(entry.text)) {
                ++boxHits;
                if (!boxText)
                    boxText = entry.text;
            }
        }
    }
    const bool nameMatches = m_matcher.contains(document.name);
    if (pageHits == 0 && boxHits == 0 && !nameMatches)
        return std::nullopt;
    row.title = withFirstHit(trimSpacesAndTabs(document.name), m_matcher);
    if (pageSnippet) {
        row.snippet = *pageSnippet;
        row.hasContentMatch = true;
    } else if (boxText) {
        row.snippet = withFirstHit(trimSpacesAndTabs(*boxText), m_matcher);
        row.hasContentMatch = true;
    }
    // Three hits on the pages and one box holding the text twice give 4; a match by name alone
    // gives 0.
    row.count = pageHits + boxHits;
    return row;
}

}  // namespace search
