#pragma once

#include "search/SearchResult.h"

#include <QList>

#include <functional>

namespace search {

class PageTextIndex;

// One document of the library as the search across documents sees it.
struct SearchDocument {
    store::ObjectID objectID;
    QString recordName;
    // A notebook's display name, or a PDF document's `name` (a single space when it has none).
    QString name;
    QDateTime lastUpdate;
    bool isNotebook = false;
};

// The search across documents, over the page-text index (which must be current for the documents):
// one row per matching document, in the order of `documents`.
//
// Counting: a notebook counts every hit in its paragraphs; a PDF document every hit in its page text
// plus each text box that holds the text once. A PDF document also matches by its name alone (not
// counted, `hasContentMatch` false). Snippets: a notebook's second paragraph; a PDF document's first
// page-text hit with its lines around it, else its first matching text box. Every comparison uses the
// one search folding (CaseFolding.h).
class LibrarySearchPass {
public:
    // Receives each row as it is made; returning false stops the pass.
    using RowSink = std::function<bool(SearchResultRow &&row)>;

    LibrarySearchPass(const PageTextIndex &index, const TextMatcher &matcher);

    // Runs to the end (or until the sink refuses a row); returns the number of rows.
    int run(const QList<SearchDocument> &documents, const RowSink &sink) const;

    // The row of one document, when it matches; `rows` are its index candidates.
    std::optional<SearchResultRow> rowFor(const SearchDocument &document, const QList<qint64> &rows) const;

private:
    const PageTextIndex &m_index;
    const TextMatcher &m_matcher;
};

}  // namespace search
