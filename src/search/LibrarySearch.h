#pragma once

#include "search/SearchResult.h"

#include <functional>
#include <memory>

namespace store {
class ManagedObjectContext;
}

namespace search {

// The search across documents as its screen drives it (main thread): the rows in arrival order, the
// title, and the pass itself, which runs on a read-only private-queue context of its own (a child of
// `parent`, made for each search) over the page-text index, bringing the index up to date for the
// library first. Each row is handed to the main queue the moment it is made; the main thread never
// waits for the pass. Rows of an earlier search, or of a screen that is gone, are dropped.
class LibrarySearch {
public:
    LibrarySearch(std::shared_ptr<store::ManagedObjectContext> parent, QString indexPath, bool notesFlavour);
    ~LibrarySearch();
    LibrarySearch(const LibrarySearch &) = delete;
    LibrarySearch &operator=(const LibrarySearch &) = delete;

    // Starts a search: every document (newest change first, the Trash included) when `searchAll`,
    // else only `openNote` (none: no document, so "No Results").
    void searchDocuments(const QString &text, bool searchAll, const std::optional<store::ObjectID> &openNote);

    // A row was appended (the list reloads).
    std::function<void(int row)> rowAdded;
    // A search of one document chooses its first row as if the user had (`searchAll` false).
    std::function<void(int row)> rowChosen;
    // The pass has ended.
    std::function<void()> finished;

    const QList<SearchResultRow> &rows() const { return m_rows; }
    const QString &searchText() const { return m_text; }
    // "Searching..." while the first row is awaited, the flavour's "Notes with Text" / "PDFs with
    // Text" once a row is there, "No Results" when the pass ends without rows.
    const QString &title() const { return m_title; }
    bool isRunning() const { return m_running; }

private:
    struct Shared;
    void addRow(quint64 generation, SearchResultRow &&row);
    void finish(quint64 generation);

    std::shared_ptr<store::ManagedObjectContext> m_parent;
    QString m_indexPath;
    bool m_notesFlavour;
    std::shared_ptr<Shared> m_shared;
    QList<SearchResultRow> m_rows;
    QString m_text;
    QString m_title;
    bool m_searchAll = true;
    bool m_running = false;
    quint64 m_generation = 0;
};

}  // namespace search
