#pragma once

#include "pages/IThumbPage.h"

#include "platform/store/ObjectID.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace persistence {
class Note;
class PersistenceManager;
}  // namespace persistence

namespace store {
class ManagedObjectContext;
}

namespace pages {

class NoteSlicePages;
class SerialCommands;
class TPageManager;

// The page grid's state and commands, without a window: its page entries, its selection, and the
// commands on the selected pages. Each command works in a command context of its own (a private child of
// the shared background context), changes the note through the page manager and hands the context to
// the common save, recording one undo step (extraction records none). Page entries and the selection
// change at once; the document token the entries were built for is taken over where the entries were
// kept in step (delete, move), and every other change of the note's pdftoken rebuilds them, so a page
// range handed to a command always comes from the pages as they are. Moves and deletions change the
// entries at once and do their store work off the main thread, one command after another; the other
// commands wait for those before they start. Main thread.
class PageGridModel {
public:
    using Done = std::function<void()>;

    PageGridModel(persistence::PersistenceManager &manager, std::shared_ptr<persistence::Note> note);
    ~PageGridModel();

    const std::shared_ptr<persistence::Note> &note() const { return m_note; }
    const ThumbPageList &pages() const { return m_pages; }
    ThumbPageList &pages() { return m_pages; }
    const QList<int> &selectedIndices() const { return m_selected; }
    QString pdftoken() const { return m_pdftoken; }
    // The note's pages as read for the last rebuild of the entries (for pdftoken()), so that the grid's
    // pictures need not read the slices again; nothing once the entries were kept in step with a change
    // of the note instead of being rebuilt. Runs on the main thread, which owns its documents.
    const std::shared_ptr<NoteSlicePages> &slicePages() const { return m_slices; }

    // Rebuilds the entries when the note's pdftoken differs from the one they were built for (the note
    // as the main context holds it). True when the pages were read again. While the note's import still
    // stores its pages the entries are of the import's copy (NoteSlicePages::shownOf); the stored pages
    // taking its place with the same sizes keep the entries, their pictures and the selection.
    // Nothing is read while commands are still to be saved: the entries are ahead of the note then.
    bool reloadIfDocumentChanged();
    // Commands given but not yet saved.
    bool hasPendingCommands() const;
    // The entries are of the import's copy: there are no stored pages for a command to change yet, so
    // every command does nothing until reloadIfDocumentChanged has read the stored pages.
    bool showsImportCopy() const { return m_showsImportCopy; }

    void setSelected(int index, bool selected);
    void setSelection(QList<int> indices);
    void clearSelection() { m_selected.clear(); }
    bool isSelected(int index) const { return m_selected.contains(index); }

    // "Will you delete 1 page?", "Will you delete 2 pages?".
    QString deleteConfirmationTitle() const;
    // Something selected, not every page, and the pages stored.
    bool canDelete() const;

    // Told on the main queue, with a message for the person, when a move or deletion failed in the
    // store and the entries were read again (the pages as they are stored).
    using Failed = std::function<void(const QString &message)>;
    void setFailureHandler(Failed failed) { m_failed = std::move(failed); }

    // Each command returns at once; `done` runs on the main queue after the save. While showsImportCopy
    // a command changes nothing, saves nothing and does not run `done`. A move or deletion that fails in
    // the store reads the entries again (and forgets the commands queued after it) before `done`.
    void deleteSelectedPages(Done done = {});
    // The records of the selected pages in ascending order (nothing is saved).
    QList<QByteArray> copySelectedPages() const;
    // Inserts before the first selected page, or after the last page; the pasted pages become the
    // selection. Returns the index of the last pasted page, -1 when nothing was pasted.
    int pastePages(const QList<QByteArray> &records, Done done = {});
    // Appends copies of the selected pages, which become the selection. Returns the last copy's index.
    int duplicateSelectedPages(Done done = {});
    void rotateSelectedPages(Done done = {});
    // Inserts a PDF's pages after the highest selected page (else after the last), selecting them.
    int insertDocumentAfterSelection(const QByteArray &pdfBytes, Done done = {});
    // Moves the (dragged) pages to the gap when that changes the order; the moved pages keep their
    // thumbnails and become the selection. False when nothing would change.
    bool movePages(const QList<int> &sources, int gap, Done done = {});
    // A new PDF document (not a notebook) of copies of the selected pages, named `name` ("Untitled"
    // when empty), saved without an undo step; its object ID, or nothing when nothing is selected.
    std::optional<store::ObjectID> extractSelectedPages(const QString &name, Done done = {});

private:
    std::shared_ptr<store::ManagedObjectContext> commandContext() const;
    // Queues `change` to run in a command context of its own off the main thread once the commands
    // before it are saved, then records the note's document token and saves, and runs `done`.
    // Runs on the command context's queue; the message for the person when the store did not take it.
    using Change = std::function<std::optional<QString>(TPageManager &, const persistence::Note &,
                                                        store::ManagedObjectContext &)>;
    void enqueueChange(Change change, Done done);
    void save(const std::shared_ptr<store::ManagedObjectContext> &context, bool addHistory, Done done);
    QList<int> sortedSelection() const;
    void insertEntries(int index, const QList<QSizeF> &sizes);
    bool entriesHaveSizes(const std::vector<QSizeF> &sizes) const;

    persistence::PersistenceManager &m_manager;
    std::shared_ptr<persistence::Note> m_note;
    std::shared_ptr<TPageManager> m_pageManager;
    std::shared_ptr<SerialCommands> m_commands;
    Failed m_failed;
    // Held only by the model: queued work that outlives it sees the model is gone.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
    ThumbPageList m_pages;
    std::shared_ptr<NoteSlicePages> m_slices;
    QList<int> m_selected;
    QString m_pdftoken;
    bool m_built = false;
    bool m_showsImportCopy = false;
};

}  // namespace pages
