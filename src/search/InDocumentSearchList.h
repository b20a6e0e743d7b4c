#pragma once

#include "search/SearchResult.h"
#include "search/Snippets.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace foundation {
class ScheduledWork;
class WorkScheduler;
}  // namespace foundation

namespace search {

// The in-document search list (SearchTableViewController) without its widgets: it searches one PDF
// document while the user types and lists every match with its place (" Page:  " and the page's label,
// after the outline entry's label when there is one) and a snippet around it, the match marked. A new
// text starts a new search at once: the old rows go, the running find is dropped, and rows arrive one
// by one as the find reaches them. Choosing a row hands its match to `didSelectSelection` (document
// mode) or `didSelectTextRange` (text-result mode, the host's prepared rows); the host then closes the
// list. Main thread; the find reads the pages on a worker thread, each slice with a poppler document
// of its own, and keeps their text for the next search of the same list.
class InDocumentSearchList {
public:
    // One match of document mode: where it lies and what the row shows.
    struct Match {
        int pageIndex = 0;
        TextMatch range;        // in the page's text
        QString outlineLabel;   // the label of the outline entry holding it; empty without one
        QString pageLabel;      // the page's label
        HighlightedText snippet;
    };
    // One row of text-result mode, prepared by the host.
    struct TextResult {
        int location = 0;
        int length = 0;
        qint64 pageIndex = 0;
        HighlightedText snippet;
    };
    // The document's pages as its slices hold them: (first page, page count, PDF bytes). A count below
    // 0 stands for every page of the bytes: a whole document in one piece, such as the copy an import
    // holds in memory while it still stores the slices.
    struct Slice {
        int start = 0;
        int count = 0;
        QByteArray data;
    };

    InDocumentSearchList();
    explicit InDocumentSearchList(foundation::WorkScheduler &scheduler);
    ~InDocumentSearchList();
    InDocumentSearchList(const InDocumentSearchList &) = delete;
    InDocumentSearchList &operator=(const InDocumentSearchList &) = delete;

    // Document mode over the document's slices.
    void setDocument(QList<Slice> slices);
    // Document mode over page texts already read (tests, and hosts that hold them).
    void setPageTexts(QStringList pageTexts);
    // Text-result mode: no document, the host's rows.
    void setTextResults(QList<TextResult> results);
    bool isDocumentMode() const { return m_documentMode; }

    // Told on the main thread: rows were added or cleared; a row was chosen.
    std::function<void()> reloadData;
    std::function<void(const Match &)> didSelectSelection;
    std::function<void(int location, int length)> didSelectTextRange;
    // The list is done (a row was chosen, or Cancel): the host closes it.
    std::function<void()> dismiss;

    // A change of the search text: an empty text does nothing (the rows of the last search stay).
    void startSearch(const QString &text);
    // The search bar's Cancel: the find stops and the list closes.
    void cancel();
    // Running while a find is under way.
    bool isSearching() const { return m_searching; }

    int resultCount() const;
    // The row's place: the outline label, " Page:  " and the page label (document mode), or " Page:  "
    // and the one-based page number (text-result mode).
    QString destinationText(int row) const;
    HighlightedText resultText(int row) const;
    const QList<Match> &matches() const { return m_matches; }
    // The row chosen last (0 at first).
    qint64 selIdx() const { return m_selIdx; }
    // Choosing a row: remembered, handed to the delegate (when there is one), then the list closes.
    void selectResult(int row);

    // Text-result rows of a notebook's paragraph hits, in their order: the hit's range in its paragraph,
    // the page its paragraph meets (0 when unknown) and the paragraph with its hits marked.
    static QList<TextResult> textResultsFromHits(const SearchResults &hits);

    // The matches of `text` in one page's text, in page order, as document mode lists them.
    static QList<Match> matchesInPage(const QString &pageText, int pageIndex, const QString &text);

private:
    void appendMatches(quint64 generation, const QList<Match> &found);
    void finish(quint64 generation);
    // Drops the find under way, if any: it stops at its next page, or never starts.
    void dropFind();

    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<QObject> m_receiver;
    foundation::WorkScheduler &m_scheduler;
    std::shared_ptr<foundation::ScheduledWork> m_find;
    bool m_documentMode = true;
    QList<Match> m_matches;
    QList<TextResult> m_textResults;
    qint64 m_selIdx = 0;
    quint64 m_generation = 0;
    bool m_searching = false;
};

}  // namespace search
