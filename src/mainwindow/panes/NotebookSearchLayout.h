#pragma once

#include "search/DocumentSearch.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <mutex>

namespace persistence {
class EntityFactories;
class Note;
}  // namespace persistence

namespace mainwindow {

// How the searches inside a notebook lay it out: as the text list lays it out in a view of the width
// (the window's note content width, read on the main thread when the search is made), cut into its
// pages, with its paragraph cells. Any thread. Each layout measures with a text layout of its own, made
// on the thread that lays out: the measurer's text document belongs to the thread that made it, and
// the searches run on the queues of their own contexts.
search::DocumentSearch::NotebookLayout layOutNotebookForSearch(persistence::EntityFactories &factories,
                                                               const persistence::Note &note, double width);

// Everything a notebook's search layout is made from, hashed: the width, the note's stored width and
// page token, and per paragraph in reading order its record name, text, list values, inline size and
// the column and block it sits in. Read in the note's context, on its queue.
QByteArray notebookLayoutKey(const persistence::Note &note, double width);

// The last layouts of a few notebooks, for the searches that follow one another as a query is typed:
// a layout is made again only when its key (notebookLayoutKey) changed. Only the laid-out frames are
// kept, never a measurer. Any thread; the searches may ask at once.
class NotebookSearchLayoutCache {
public:
    search::DocumentSearch::NotebookLayout layOut(persistence::EntityFactories &factories, const persistence::Note &note,
                                                  double width);
    // How many layouts were made rather than taken from the cache.
    int layoutsMade() const;

private:
    static constexpr int kKeptNotes = 8;
    struct Entry {
        QString note;
        QByteArray key;
        search::DocumentSearch::NotebookLayout layout;
    };
    mutable std::mutex m_mutex;
    QList<Entry> m_entries;  // most recently used last
    int m_layoutsMade = 0;
};

// A layouter for one search at the width; with a cache, layouts unchanged since an earlier search are
// taken from it.
search::DocumentSearch::NotebookLayouter notebookSearchLayouter(persistence::EntityFactories &factories, double width,
                                                                std::shared_ptr<NotebookSearchLayoutCache> cache = {});

}  // namespace mainwindow
