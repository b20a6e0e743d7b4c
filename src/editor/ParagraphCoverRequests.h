#pragma once

#include "platform/store/ObjectID.h"

#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

namespace persistence {
class Note;
class PersistenceManager;
class TParagraph;
}  // namespace persistence
namespace textnotes {
class ITextListViewController;
}

namespace editor {

class DeferredNoteWork;
class ParagraphCovers;

// "Cover" and "UnCover" of a notebook's paragraph as the text list asks for them, each its own undo
// step. Typing still waiting is saved first as its own step; while the text's context then still holds
// changes that a queued save has not written, the cover waits for that save (afterPendingSaves), since
// a save records everything its context holds when it runs and would take the cover into the typing's
// step. A cover shown later is handed to the text list (`keepCover`) at the paragraph's cell as it is
// then; nothing happens when the note changed or the paragraph went in between. Main thread; the parts
// outlive it.
class ParagraphCoverRequests {
public:
    using OpenNote = std::function<std::shared_ptr<persistence::Note>()>;
    ParagraphCoverRequests(persistence::PersistenceManager &manager, ParagraphCovers &covers,
                           textnotes::ITextListViewController &textList, DeferredNoteWork &later, OpenNote note);

    // The cover's ID when it was shown at once; none when it is shown later or not at all.
    std::optional<store::ObjectID> cover(persistence::TParagraph &paragraph, const QRectF &frame);
    void hide(persistence::TParagraph &paragraph, const store::ObjectID &cover);

private:
    // Saves typing still waiting; whether the paragraph's context then holds nothing unsaved.
    bool readyNow(persistence::TParagraph &paragraph);
    // Runs `work` once the saves queued for the paragraph's context are written; not when the paragraph
    // is gone or the note changed by then.
    void afterSaves(persistence::TParagraph &paragraph, std::function<void(persistence::TParagraph &)> work);

    persistence::PersistenceManager &m_manager;
    ParagraphCovers &m_covers;
    textnotes::ITextListViewController &m_textList;
    DeferredNoteWork &m_later;
    OpenNote m_note;
};

}  // namespace editor
