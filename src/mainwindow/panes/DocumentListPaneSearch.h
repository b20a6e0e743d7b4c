#pragma once

#include "search/SearchResult.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;
class QWidget;

namespace store {
class ObjectID;
}
namespace search {
class DocumentSearch;
class InDocumentSearchList;
class LibrarySearch;
class ResultThumbnails;
class SearchHistory;
class SearchIndexer;
}  // namespace search

namespace foundation {
class DispatchQueue;
}

namespace mainwindow {

class NotebookSearchLayoutCache;

class MainWindowServices;

// The document list's search screen: it slides up over the list (and down again when it closes) and
// holds the search field, the scope control (every note, or the note open in the editor), the earlier
// searches newest first, and the results: the search across every document, then, for a document
// whose text matched, the search inside it with its hits in page order, stepped through with the
// previous and next buttons (no wrapping; the count between them). A hit opens its note at its page
// through the window's `syncThenOpen`; a document that matched only by name opens at its first page.
// Keeps the page-text index current in the background while the list lives. The passes run off the
// main thread; the lists fill as rows arrive.
class DocumentListPaneSearch {
public:
    // `notesFlavour` picks the result list's title ("Notes with Text" or "PDFs with Text").
    DocumentListPaneSearch(MainWindowServices &services, QWidget *host, bool notesFlavour = true);
    ~DocumentListPaneSearch();

    QWidget *screen() const { return m_screen; }
    QLineEdit *field() const { return m_field; }
    QListWidget *results() const { return m_results; }
    QListWidget *history() const { return m_history; }
    QLabel *status() const { return m_status; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QLabel *countLabel() const { return m_count; }
    QAbstractButton *scopeButton(int segment) const;

    // Called when a search starts (true) or ends (false).
    std::function<void(bool searching)> searchingChanged;
    // The screen closed (Cancel, or an empty text submitted): the list selects the open note's row.
    std::function<void()> didCloseSearch;

    // Slides the screen up over the list with the keyboard in the field. Opened from an open note
    // (`fromOpenNote`), the scope is that note; with no note open, every note.
    void showSearch(bool fromOpenNote);
    // Empties the field and slides the screen away.
    void closeSearch();
    bool isShown() const { return m_shown; }

    // Submits a text: remembered in the history, then searched in the scope; no text closes the search.
    void start(const QString &text);
    // Back to the history (the field was emptied).
    void end();
    bool isSearching() const { return m_searching; }
    // The hits of one document are listed (rather than the documents).
    bool showsHits() const { return m_showsHits; }
    bool searchesAll() const { return m_searchAll; }
    // The scope control was touched: segment 0 every note, 1 the open note (which needs one open).
    void applyScopeSegment(int segment);

    // Typing while the scope is the open note lists its matches at once (the in-document search list:
    // a PDF document's page text, a notebook's paragraphs); choosing one opens its page and closes the
    // search. Return lists the hits to step through.
    bool showsLiveMatches() const { return m_live; }

    // A results row chosen (activated): a document row opens its hits or the note, a hit opens the note.
    void activate(int row);
    void selectPreviousResult();
    void selectNextResult();

private:
    void search(const QString &text);
    void showDocumentRows();
    void addDocumentRow(int row);
    void searchNote(const store::ObjectID &note, const QString &name, bool isNotebook, const QString &text,
                    bool isOpenNote);
    void addHitRow(int row);
    void updateStatus();
    // A search inside one document; a notebook is laid out at the window's note content width.
    std::unique_ptr<search::DocumentSearch> makeDocumentSearch() const;
    void liveSearch(const QString &text);
    void showLiveRows();
    // Leaves the live matches, the documents and the hits: a new search starts from here.
    void resetResults();
    void updateHitBar();
    // The row picked in the list (a click selects without opening) is where previous and next start.
    void syncSelection();
    void showHistory();
    void slide(bool up);
    void placeScreen();

    MainWindowServices &m_services;
    QPointer<QWidget> m_host;
    QString m_indexPath;
    std::unique_ptr<search::SearchHistory> m_historyStore;
    std::unique_ptr<search::SearchIndexer> m_indexer;
    std::unique_ptr<search::LibrarySearch> m_librarySearch;
    std::unique_ptr<search::DocumentSearch> m_documentSearch;
    // The thumbnails of the document rows (by record name) and of the hits (by page index).
    std::shared_ptr<foundation::DispatchQueue> m_thumbnailQueue;
    std::unique_ptr<search::ResultThumbnails> m_rowThumbnails;
    std::unique_ptr<search::ResultThumbnails> m_hitThumbnails;
    // Notebooks' layouts, made again by the search of a new query only when their text changed.
    std::shared_ptr<NotebookSearchLayoutCache> m_layoutCache;
    std::unique_ptr<search::InDocumentSearchList> m_liveList;
    QString m_liveNote;  // the record name of the note m_liveList reads
    // A notebook's live rows: its paragraph hits, found by a search of its own.
    std::unique_ptr<search::DocumentSearch> m_liveParagraphSearch;
    search::SearchResults m_liveHits;
    bool m_liveParagraphsPending = false;
    QPointer<QWidget> m_screen;
    QLineEdit *m_field = nullptr;
    QListWidget *m_results = nullptr;
    QListWidget *m_history = nullptr;
    QWidget *m_historyPage = nullptr;
    QLabel *m_status = nullptr;
    QWidget *m_hitBar = nullptr;
    QToolButton *m_back = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QLabel *m_count = nullptr;
    QAbstractButton *m_scopeButtons[2] = {nullptr, nullptr};
    std::unique_ptr<QObject> m_follower;
    bool m_shown = false;
    bool m_searching = false;
    bool m_showsHits = false;
    bool m_searchAll = true;
    bool m_live = false;
    bool m_notesFlavour = true;
};

// `text` as rich text with the matcher's ranges marked.
QString highlightedHtml(const search::HighlightedText &text);

}  // namespace mainwindow
