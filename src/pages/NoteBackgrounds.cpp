/*
 * Puts a paper under a note's pages, either as a preview or for good, and stores the note's cover.
 * The preview is assembled in memory from the stored slices and writes nothing. The two storing
 * calls each open a writing context, change the note inside performAndWait, and then hand the
 * context to the manager to be saved, with the result reported through the callback.
 */
#include "pages/NoteBackgrounds.h"

#include "pages/NotePageSlots.h"
#include "pages/TPageManager.h"

#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/pdf/Document.h"
#include "platform/store/ManagedObjectContext.h"

namespace pages {

// With allPages the current page is ignored; otherwise a current page outside the range gives an
// empty list. For 5 pages and current page 2 the result is {2}, or 0 to 4 with allPages.
QList<int> noteBackPages(int currentPage, int pageCount, bool allPages)
{
    QList<int> pages;
    if (allPages) {
        for (int i = 0; i < pageCount; ++i)
            pages << i;
    } else if (currentPage >= 0 && currentPage < pageCount) {
        pages << currentPage;
    }
    return pages;
}

pdf::Result<QByteArray> noteBackPreview(const persistence::Note &note, const QByteArray &paper, const QList<int> &pages)
{
    pdf::Result<pdf::Document> opened = pdf::Document::fromBytes(paper);
    if (!opened)
        return opened.error();
    if (opened.value().pageCount() < 1)
        return pdf::Error{pdf::Error::Code::InvalidArgument, QStringLiteral("The paper has no page.")};
    // Works on the document parsed here; the caller's paper bytes keep their annotations.
    if (pdf::Result<void> stripped = opened.value().removeAnnotationsAndFormFields(); !stripped)
        return stripped.error();
    const NoteSlicePages stored = NoteSlicePages::of(note);
    if (stored.pageCount() < 1)
        return pdf::Error{pdf::Error::Code::InvalidArgument, QStringLiteral("The document has no pages.")};
    pdf::Document shown = pdf::Document::createEmpty();
    for (int i = 0; i < stored.pageCount(); ++i) {
        // At step i the new document holds i pages, so inserting at i appends. With three stored
        // pages and pages {1} the result is stored page 0, the paper, stored page 2. Indices
        // outside the note never match.
        pdf::Result<void> copied = pages.contains(i)
                                       ? shown.insertPageCopy(opened.value(), 0, i)
                                       : shown.insertPageCopy(stored.documentOf(i), stored.localIndexOf(i), i);
        if (!copied)
            return copied.error();
    }
    return shown.toBytes();
}

NoteBackgrounds::NoteBackgrounds(persistence::PersistenceManager &manager, std::shared_ptr<persistence::Note> note)
    : m_manager(manager), m_note(std::move(note))
{
}

pdf::Result<void> NoteBackgrounds::applyNoteBack(const QByteArray &paper, const QList<int> &pages, Done done)
{
    if (!m_note)
        return pdf::Error{pdf::Error::Code::InvalidArgument, QStringLiteral("The document was not found.")};
    auto context = m_manager.newWritingContext();
    context->setAutomaticallyMergesChangesFromParent(false);
    pdf::Result<void> replaced;
    context->performAndWait([&] {
        const TPageManager pageManager(m_manager.factories(), m_manager.mainThreadManagedObjectContext());
        replaced = pageManager.replacePageBackgrounds(*m_note, pages, paper, *context);
        if (!replaced)
            context->rollback();
    });
    if (!replaced)
        return replaced;
    m_manager.saveBackgroundManagedObjectContext(context, true, {}, {}, [done](const persistence::Result<void> &saved) {
        if (done)
            done(saved.ok());
    });
    // Success here means only that the pages were replaced in the context; whether the save worked
    // is known later, through done.
    return {};
}

void NoteBackgrounds::storeCover(const QByteArray &cover, int coverIndex, Done done)
{
    if (!m_note)
        return;
    // The new cover is written to another context's instance of the note, so the temporary one on
    // the held object is dropped here.
    m_note->tempCoverPDF.reset();
    auto context = m_manager.newWritingContext();
    context->performAndWait([&] {
        if (auto note = std::dynamic_pointer_cast<persistence::Note>(context->objectWithID(m_note->objectID()))) {
            note->setCoverpdf(cover);
            note->setCoverIndex(coverIndex);
        }
    });
    m_manager.saveBackgroundManagedObjectContext(context, false, {}, {}, [done](const persistence::Result<void> &saved) {
        if (done)
            done(saved.ok());
    });
}

}  // namespace pages
