/*
 * Runs a paragraph's cover or uncover at once when its context has nothing unsaved, and otherwise
 * queues it behind the pending saves. Both requests go through readyNow first and, if it says no,
 * hand the same work to afterSaves. The direct path returns the cover's ID to the caller, while
 * the delayed one reports it through keepCover.
 */
#include "editor/ParagraphCoverRequests.h"

#include "editor/DeferredNoteWork.h"
#include "editor/ParagraphCovers.h"
#include "editor/PendingSaveBarrier.h"
#include "persistence/entities/TextNoteEntities.h"
#include "platform/store/ManagedObjectContext.h"
#include "textnotes/ITextListViewController.h"

namespace editor {

ParagraphCoverRequests::ParagraphCoverRequests(persistence::PersistenceManager &manager, ParagraphCovers &covers,
                                               textnotes::ITextListViewController &textList, DeferredNoteWork &later,
                                               OpenNote note)
    : m_manager(manager), m_covers(covers), m_textList(textList), m_later(later), m_note(std::move(note))
{
}

bool ParagraphCoverRequests::readyNow(persistence::TParagraph &paragraph)
{
    store::ManagedObjectContext *context = paragraph.managedObjectContext();
    // Typing still waiting is its own step, saved before the cover.
    m_textList.flushPendingSave();
    // Asked only after the flush, which may itself change the context. A paragraph without a
    // context counts as ready, so afterSaves can rely on having one.
    return !context || !context->hasChanges();
}

void ParagraphCoverRequests::afterSaves(persistence::TParagraph &paragraph,
                                        std::function<void(persistence::TParagraph &)> work)
{
    store::ManagedObjectContext *context = paragraph.managedObjectContext();
    auto held = std::static_pointer_cast<persistence::TParagraph>(paragraph.shared_from_this());
    // The closure shares ownership of both paragraph and context. Holding the context also keeps
    // its address from being reused, so the pointer comparison below cannot match a different one.
    afterPendingSaves(m_manager, *context,
                      m_later.guard([held, work = std::move(work), asked = context->shared_from_this()] {
                          if (!held->isDeleted() && held->managedObjectContext() == asked.get())
                              work(*held);
                      }));
}

std::optional<store::ObjectID> ParagraphCoverRequests::cover(persistence::TParagraph &paragraph, const QRectF &frame)
{
    const QString name = paragraph.recordName().value_or(QString());
    if (readyNow(paragraph))
        return m_covers.coverParagraph(m_note(), paragraph, frame);
    afterSaves(paragraph, [this, name, frame](persistence::TParagraph &held) {
        // The cell may have moved while the saves ran.
        const QRectF now = m_textList.frames().cellFrames.value(name, frame);
        // The frame passed in serves only when the text list has no cell under this name.
        if (const auto shown = m_covers.coverParagraph(m_note(), held, now))
            m_textList.keepCover(name, *shown);
    });
    return std::nullopt;
}

void ParagraphCoverRequests::hide(persistence::TParagraph &paragraph, const store::ObjectID &cover)
{
    if (readyNow(paragraph)) {
        m_covers.hideParagraphCover(paragraph, cover);
        return;
    }
    afterSaves(paragraph, [this, cover](persistence::TParagraph &held) { m_covers.hideParagraphCover(held, cover); });
}

}  // namespace editor
