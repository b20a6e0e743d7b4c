/*
 * Runs one search on a private-queue context and sends its results to the main thread, where the
 * result list lives. Page text comes from one of two sources, the document bytes in memory or the
 * index, while a notebook supplies its paragraphs instead; text boxes are added for anything but a
 * notebook. DocumentSearchPass turns this input into hits, and each hit travels through a sink
 * that posts it to the list. The background work reaches the DocumentSearch only through a weak
 * reference to Shared, so the object may be destroyed while a search is running.
 */
#include "search/DocumentSearch.h"

#include "search/DocumentSearchPass.h"
#include "search/NoteTexts.h"
#include "search/PageTextIndex.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/store/ManagedObjectContext.h"

namespace search {

// The DocumentSearch holds the only lasting reference. The background side merely tests whether it
// has expired, and `owner` is read in steps posted to the main queue.
struct DocumentSearch::Shared {
    DocumentSearch *owner = nullptr;  // main thread only
};

DocumentSearch::DocumentSearch(std::shared_ptr<store::ManagedObjectContext> parent, QString indexPath,
                               NotebookLayouter layOutNotebook)
    : m_parent(std::move(parent))
    , m_indexPath(std::move(indexPath))
    , m_layOutNotebook(std::move(layOutNotebook))
    , m_shared(std::make_shared<Shared>())
{
    m_shared->owner = this;
}

DocumentSearch::~DocumentSearch()
{
    // Steps still queued find no owner and do nothing. Once m_shared is released as well, the sink
    // starts returning false.
    m_shared->owner = nullptr;
}

void DocumentSearch::startSearch(const store::ObjectID &noteID, const QString &displayName, bool isNotebook,
                                 const QString &text, NotebookLayout layout,
                                 std::function<bool()> isSearchedNoteOpen, QByteArray pagesInMemory)
{
    // The number goes with each hit and with the finish, tying them to the search that produced
    // them.
    const quint64 generation = m_list.startSearch(displayName);
    auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                       m_parent);
    // Changes saved to the parent are not merged in by themselves while the pass is reading.
    context->setAutomaticallyMergesChangesFromParent(false);
    std::weak_ptr<Shared> shared = m_shared;
    const QString indexPath = m_indexPath;
    const NotebookLayouter layOutNotebook = m_layOutNotebook;
    // Captures copies and uses no member, since the DocumentSearch may be gone when this runs.
    context->perform([=] {
        auto post = [shared](std::function<void(DocumentSearch &)> step) {
            foundation::DispatchQueue::main().async([shared, step = std::move(step)] {
                if (auto state = shared.lock(); state && state->owner)
                    step(*state->owner);
            });
        };
        auto note = std::dynamic_pointer_cast<persistence::Note>(context->objectWithID(noteID));
        if (!note) {
            post([generation](DocumentSearch &self) { self.m_list.finishSearch(generation, false); });
            return;
        }
        DocumentSearchInput input;
        input.isNotebook = isNotebook;
        const TextMatcher matcher(text);
        const DocumentSearchPass::HitSink sink = [&](std::shared_ptr<SEARCHRESULT> hit) {
            if (shared.expired())
                return false;
            post([generation, hit, isNotebook](DocumentSearch &self) {
                self.m_list.addHit(generation, hit, !isNotebook);
            });
            return true;
        };
        if (isNotebook) {
            // A layout with page frames wins; the layouter is asked only when there are none.
            const NotebookLayout laidOut =
                layout.pageFrames.isEmpty() && layOutNotebook ? layOutNotebook(*note) : layout;
            input.pageFrames = laidOut.pageFrames;
            for (const auto &paragraph : note->allParagraphs()) {
                const QString name = paragraph->recordName().value_or(QString());
                const auto frame = laidOut.cellFrames.constFind(name);
                // A paragraph without a cell in the layout is still searched, just without a
                // frame.
                input.paragraphs.append({name, paragraph->attributedText().string(),
                                         frame == laidOut.cellFrames.constEnd() ? std::nullopt
                                                                                : std::optional<QRectF>(*frame)});
            }
        } else if (!pagesInMemory.isEmpty()) {
            // One whole document, read page by page: each page is searched as soon as it is read, so the
            // first hits show while later pages are still being read.
            const DocumentSearchPass pass(matcher);
            input.pageFrames = readDocumentPages(pagesInMemory, [&](int pageIndex, const PageTextBoxes &text) {
                // Pages without a match skip the pass. The result tells the reader whether to go
                // on, which is no longer so once the DocumentSearch is gone.
                if (matcher.findAll(text.text).isEmpty())
                    return !shared.expired();
                DocumentSearchInput page;
                page.candidatePages.append({pageIndex, text.text});
                // Holding the page text by reference works because the pass runs inside this
                // callback, while the text still exists.
                page.pageBoxes = [&text](int) { return std::optional<PageTextBoxes>(text); };
                pass.run(page, sink);
                return !shared.expired();
            });
        } else {
            const NotePages pages = notePages(*note);
            input.pageFrames = pages.frames;
            if (auto index = PageTextIndex::open(indexPath)) {
                // The index is refreshed before it is queried, so that candidates reflect the note
                // as this context reads it. If the index cannot be opened, no candidate pages are
                // added, but text boxes are still searched.
                refreshIndex(*index, *context, {note}, false);
                const QString name = note->recordName().value_or(QString());
                for (const IndexEntry &entry : index->entries(index->candidates(matcher, name))) {
                    if (entry.kind == EntryKind::Page)
                        input.candidatePages.append({entry.position, entry.text});
                }
            }
            // Holds its own copy of the pages and fetches text with boxes only for the page asked
            // for.
            input.pageBoxes = [pages](int pageIndex) { return pages.textWithBoxes(pageIndex); };
        }
        if (!isNotebook) {
            // Text boxes are matched by the record name two levels above them. A missing
            // coordinate counts as 0.
            const auto boxes = persistence::fetchObjects<persistence::Annotation>(
                persistence::predicateFor(QStringLiteral("parent.parent.recordName = %@ AND type = %@"),
                                          {note->recordName().value_or(QString()), annotations::kinds::FreeText}),
                *context);
            for (const auto &box : boxes)
                input.textBoxes.append({box->objectID(), annotations::attributedText(*box).string(),
                                        QPointF(box->boundx1().value_or(0), box->boundy1().value_or(0))});
        }
        // For a document in memory the page hits have been sent already, so this run adds only its
        // text boxes.
        DocumentSearchPass(matcher).run(input, sink);
        post([generation, isNotebook, isSearchedNoteOpen](DocumentSearch &self) {
            // Asked on the main thread when the search ends, so it reflects whether the note is
            // open then, not at the start.
            const bool open = !isNotebook && isSearchedNoteOpen && isSearchedNoteOpen();
            self.m_list.finishSearch(generation, open);
            if (self.finished)
                self.finished();
        });
    });
}

}  // namespace search
