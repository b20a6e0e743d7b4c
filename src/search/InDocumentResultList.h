#pragma once

#include "search/SearchResult.h"

#include <functional>
#include <optional>

namespace search {

// The state of the list of one document's hits, without its widgets: the hits in list order, the
// title and count the bar shows, the step buttons, and stepping through the hits without wrapping.
// The list widget shows `results()`, mirrors the selected row and the button states, and forwards
// taps and the arrow keys here; opening a hit goes through `openHit` (the main window's
// `syncThenOpen` with the note, the hit's page, all hits and the index).
class InDocumentResultList {
public:
    // Opens hit `index` of `results` (selecting its row is done here first).
    std::function<void(const SearchResults &results, int index)> openHit;
    // Selects a row of the table without opening it (not animated, scrolled to the middle).
    std::function<void(int row)> selectRow;
    // Inserts the row of a new hit at the end.
    std::function<void(int row)> rowInserted;
    // The editor shows hit `index` of the searched note, which it holds open.
    std::function<void(const SearchResults &results, int index)> showInEditor;

    // A new search of the note named `displayName`: hits emptied, "Searching in <name>", count "0",
    // both step buttons disabled. Returns the search's generation: hits of an older one are dropped.
    quint64 startSearch(const QString &displayName);
    // A hit of search `generation`. Page-text and text-box hits update the count at once; notebook
    // paragraph hits leave it to the end.
    void addHit(quint64 generation, std::shared_ptr<const SEARCHRESULT> hit, bool countsAtOnce);
    // The end of search `generation`. `searchedNoteIsOpen`: the editor holds the searched note and shows
    // the first hit (PDF documents only; notebooks pass false).
    void finishSearch(quint64 generation, bool searchedNoteIsOpen);

    // A row the table selected (a tap, or another component choosing it): opens it and sets the buttons.
    void rowTapped(int row);
    // The row another component selected without opening it: the position for previous and next.
    void rowSelected(int row) { m_selectedRow = row; }
    void selectPreviousResult();
    void selectNextResult();

    const SearchResults &results() const { return m_results; }
    const QString &title() const { return m_title; }
    const QString &countText() const { return m_countText; }
    bool previousEnabled() const { return m_previousEnabled; }
    bool nextEnabled() const { return m_nextEnabled; }
    std::optional<int> selectedRow() const { return m_selectedRow; }
    quint64 generation() const { return m_generation; }

private:
    void step(int target);
    void updateButtons(int position);

    SearchResults m_results;
    QString m_title;
    QString m_countText = QStringLiteral("0");
    bool m_previousEnabled = false;
    bool m_nextEnabled = false;
    std::optional<int> m_selectedRow;
    quint64 m_generation = 0;
};

}  // namespace search
