#pragma once

#include "search/SearchResult.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

namespace search {
class DocumentSearch;
class LibrarySearch;
class SearchHistory;
class SearchIndexer;
}  // namespace search

namespace mainwindow {

class MainWindowServices;

// The document list's search: the search field (earlier searches offered newest first), the search
// across every document, then, for a document whose text matched, the search inside it with its hits
// in page order. A hit opens its note at its page through the window's `syncThenOpen`; a document that
// matched only by name opens at its first page. Keeps the page-text index current in the background
// while the list lives. The passes run off the main thread; the list fills as rows arrive.
class DocumentListPaneSearch {
public:
    DocumentListPaneSearch(MainWindowServices &services, QWidget *parent);
    ~DocumentListPaneSearch();

    QLineEdit *field() const { return m_field; }
    QListWidget *results() const { return m_results; }
    QLabel *status() const { return m_status; }

    // Called when a search starts (true) or ends (false): the pane swaps its list for the results.
    std::function<void(bool searching)> searchingChanged;

    void start(const QString &text);
    void end();
    bool isSearching() const { return m_searching; }
    // Rows of the search across documents, or hits of the searched document.
    bool showsHits() const { return m_showsHits; }

    // A results row chosen (activated): a document row opens its hits or the note, a hit opens the note.
    void activate(int row);

private:
    void addDocumentRow(int row);
    void showHits(const search::SearchResultRow &row);
    void addHitRow(int row);
    void updateStatus();

    MainWindowServices &m_services;
    QString m_indexPath;
    std::unique_ptr<search::SearchHistory> m_history;
    std::unique_ptr<search::SearchIndexer> m_indexer;
    std::unique_ptr<search::LibrarySearch> m_librarySearch;
    std::unique_ptr<search::DocumentSearch> m_documentSearch;
    QPointer<QLineEdit> m_field;
    QPointer<QListWidget> m_results;
    QPointer<QLabel> m_status;
    bool m_searching = false;
    bool m_showsHits = false;
    search::SearchResultRow m_hitsOf;
};

// `text` as rich text with the matcher's ranges marked.
QString highlightedHtml(const search::HighlightedText &text);

}  // namespace mainwindow
