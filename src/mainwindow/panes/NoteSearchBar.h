#pragma once

#include "platform/store/ObjectID.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace persistence {
class Note;
class PersistenceManager;
}
namespace search {
class DocumentSearch;
struct SEARCHRESULT;
}

namespace mainwindow {

class NotebookSearchLayoutCache;

// The search inside the open note, above its canvas: a field, the count with previous and next, the
// hits in page order and "Done". Return searches the note (the page-text index is brought up to date for
// it first); a hit chosen in the list, or stepped to, is shown in the editor. The search runs off
// the main thread (search::DocumentSearch); the list fills as hits arrive. Hidden until opened.
class NoteSearchBar final : public QWidget {
    Q_OBJECT
public:
    NoteSearchBar(persistence::PersistenceManager &manager, QWidget *parent = nullptr);
    ~NoteSearchBar() override;

    // Shows the bar for the note with the field focused; a search of another note ends.
    void open(const std::shared_ptr<persistence::Note> &note);
    // Ends the search and hides the bar.
    void close();
    void search(const QString &text);

    // The width a notebook is laid out at for its search, asked when a search starts (the window's note
    // content width); without it, or when it gives none, a letter page's width.
    void setContentWidth(std::function<double()> width) { m_contentWidth = std::move(width); }
    // Shows a hit in the editor.
    void setShowHit(std::function<void(const search::SEARCHRESULT &hit)> show) { m_showHit = std::move(show); }
    // Told each time the editor was moved to hit `index` of `count` hits for `term`, and with a count of
    // 0 when the hits are gone (the bar closed, or a new search started). The compact toolbar's search
    // page follows it.
    void setResultShown(std::function<void(int count, const QString &term, int index)> shown)
    {
        m_resultShown = std::move(shown);
    }
    // Moves the editor to hit `index` of the current search, as a click on its row does; nothing for an
    // index outside the hits.
    void showResult(int index);

    QLineEdit *field() const { return m_field; }
    QListWidget *hits() const { return m_hits; }
    QLabel *status() const { return m_status; }
    bool isSearching() const;

private:
    void addHitRow(int row);
    void refresh();
    void resultsGone();

    persistence::PersistenceManager &m_manager;
    QString m_indexPath;
    std::shared_ptr<persistence::Note> m_note;
    std::unique_ptr<search::DocumentSearch> m_search;
    std::function<double()> m_contentWidth;
    // The notebook's layout, made again by the search of a new query only when the text changed.
    std::shared_ptr<NotebookSearchLayoutCache> m_layoutCache;
    bool m_running = false;
    std::function<void(const search::SEARCHRESULT &)> m_showHit;
    std::function<void(int, const QString &, int)> m_resultShown;
    QLineEdit *m_field = nullptr;
    QLabel *m_status = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QListWidget *m_hits = nullptr;
};

}  // namespace mainwindow
