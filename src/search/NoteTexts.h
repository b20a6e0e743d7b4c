#pragma once

#include "search/DocumentSearchPass.h"
#include "platform/foundation/WorkScheduler.h"
#include "search/PageTextIndex.h"

#include <QStringList>

#include <atomic>
#include <functional>

namespace store {
class ManagedObjectContext;
}

namespace persistence {
class Note;
}

namespace search {

// The texts of a stored note, read for the index on the queue of the note's context.

// The text of every page of a PDF document, in page order, read slice by slice (the pages are never
// assembled into one document). A slice poppler cannot read gives empty pages for its page count.
// Notebooks give none.
QStringList notePageTexts(const persistence::Note &note, const std::atomic<bool> *cancel = nullptr);

// The note's text boxes (free-text annotations, in fetch order) and, for a notebook, its paragraphs in
// reading order.
QList<IndexEntry> noteOtherTexts(const persistence::Note &note, store::ManagedObjectContext &context);

// What the index records its pages by: the note's `pdftoken` ("" for a notebook or a note without one).
QString pageStamp(const persistence::Note &note);
// What the index records the other texts by: the note's last change, which every change of one of its
// annotations or paragraphs renews.
QString textStamp(const persistence::Note &note);

// A PDF document's pages as its slices hold them, read once on the note's context queue and used
// afterwards on any one thread.
struct NotePages {
    // The pages on the note's long scroll: stacked from the top, left-aligned, as shown (rotation
    // applied to the media box).
    QList<QRectF> frames;
    struct Slice {
        int start = 0;
        int count = 0;
        QByteArray data;
    };
    QList<Slice> slices;

    // The page's text with its character boxes in the page's own space (as PageTextBoxes has them).
    std::optional<PageTextBoxes> textWithBoxes(int pageIndex) const;
};
NotePages notePages(const persistence::Note &note);
// A whole document in memory (one whose import still stores its slices), read for the search: its pages
// laid out as notePages lays out the stored ones (returned), and each page's text with its boxes in the
// page's own space (as PageTextBoxes has them) handed to `page` in page order as soon as it is read;
// `page` returning false stops the reading. No pages for bytes that do not read. Any one thread.
QList<QRectF> readDocumentPages(const QByteArray &bytes,
                                const std::function<bool(int pageIndex, const PageTextBoxes &text)> &page);

// Brings the index up to date for these notes, reading only what is stale or missing; returns how many
// notes were (re)indexed. With `prune`, entries of notes not among them are dropped. Call on the
// context's queue. The pages are read, and the index written, as work of the scheduler at `priority`
// (idle for the indexer in the background, visible for a search the user waits for); the refresh never
// waits for a free worker.
int refreshIndex(PageTextIndex &index, store::ManagedObjectContext &context,
                 const QList<std::shared_ptr<persistence::Note>> &notes, bool prune,
                 const std::atomic<bool> *cancel = nullptr,
                 foundation::WorkPriority priority = foundation::WorkPriority::Visible);

}  // namespace search
