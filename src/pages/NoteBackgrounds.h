#pragma once

#include "platform/pdf/Result.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <memory>

namespace persistence {
class Note;
class PersistenceManager;
}  // namespace persistence

namespace pages {

// The pages a paper goes under: the current page, or every page of `pageCount`.
QList<int> noteBackPages(int currentPage, int pageCount, bool allPages);

// What the note editor shows while a paper is only previewed: the note's stored pages with exactly
// `pages` replaced by page 0 of the paper (its annotations left out), as the bytes of a document that is
// never stored. Errors for a note without pages, a paper that does not open or has no page. Runs on the
// queue of the note's context.
pdf::Result<QByteArray> noteBackPreview(const persistence::Note &note, const QByteArray &paper, const QList<int> &pages);

// Stores what the cover and paper chooser applies to one note.
class NoteBackgrounds {
public:
    using Done = std::function<void(bool saved)>;

    NoteBackgrounds(persistence::PersistenceManager &manager, std::shared_ptr<persistence::Note> note);

    // Replaces exactly `pages` of the stored note by page 0 of the paper (what lies on them stays on
    // them) in a writing context of its own, saved as one undo step; `done` runs on the main queue once
    // saved. A failure changes nothing and returns the error (`done` is not called).
    pdf::Result<void> applyNoteBack(const QByteArray &paper, const QList<int> &pages, Done done = {});
    // The cover and the strip item it came from stored in the note and saved without undo step.
    void storeCover(const QByteArray &cover, int coverIndex, Done done = {});

private:
    persistence::PersistenceManager &m_manager;
    std::shared_ptr<persistence::Note> m_note;
};

}  // namespace pages
