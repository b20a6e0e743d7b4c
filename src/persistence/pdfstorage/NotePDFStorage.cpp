/*
 * Stores a note's PDF as a row of slices, each a PDF of its own, and joins them back into one
 * document. Readers take a snapshot with storedPages and then assemble it, through the cache where
 * that is allowed. Writers find the slice that holds a page from the stored page counts, rewrite
 * it, place further slices by order values, and end by giving the note a new token so that cached
 * bytes miss. The stored page counts must match the slice bytes, since lookups by page index rely
 * on them.
 */
#include "persistence/pdfstorage/NotePDFStorage.h"

#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/EntityFactories.h"
#include "persistence/pdfstorage/DocumentNoteRegistry.h"
#include "persistence/pdfstorage/NotePageGeometry.h"
#include "persistence/pdfstorage/SliceFilling.h"
#include "platform/foundation/ClaimableWork.h"
#include "platform/foundation/Uuid.h"
#include "platform/pdf/NoteLayout.h"
#include "platform/store/ManagedObjectContext.h"

#include <QThread>

#include <algorithm>
#include <deque>
#include <memory>

namespace persistence {

namespace {

// A copy of the document without the annotations and form fields a viewer shows, so none reaches the
// stored pages (those flagged Hidden or NoView stay, as the file has them); none when the document has
// no annotations or form (its pages are stored as they are).
pdf::Result<std::optional<pdf::Document>> withoutAnnotations(const pdf::Document &document)
{
    if (!document.hasAnnotationsOrForm())
        return std::optional<pdf::Document>();
    // The removal works on a copy, so the caller's document keeps its annotations.
    pdf::Result<pdf::Document> copied = document.copy();
    if (!copied)
        return copied.error();
    if (pdf::Result<void> removed = copied.value().removeShownAnnotationsAndFormFields(); !removed)
        return removed.error();
    return std::optional<pdf::Document>(std::move(copied).value());
}

// Distance between the orders of slices numbered in one go: 0, 100, 200. The room between them
// lets a later slice go in without touching its neighbours.
constexpr double kOrderStep = 100;
// Below this gap two neighbouring orders cannot be split reliably many more times; the note's slices
// are numbered afresh instead.
constexpr double kSmallestOrderGap = 1e-6;

// `index` counts from 0 and the message from 1, so index 0 is reported as page 1.
pdf::Error noSliceHolds(int index)
{
    return {pdf::Error::Code::PageOutOfRange, QStringLiteral("No slice holds page %1.").arg(index + 1)};
}

// A stored slice's pages, or none when its bytes are not a readable PDF.
std::optional<pdf::Document> readSliceBytes(const QByteArray &data)
{
    pdf::Result<pdf::Document> document = pdf::Document::fromBytes(data, pdf::Document::Origin::OwnCopy);
    if (!document)
        return std::nullopt;
    return std::move(document).value();
}

// A slice without data and a slice with unreadable data give the same result, none.
std::optional<pdf::Document> readSlice(const PDFSlice &slice)
{
    const std::optional<QByteArray> data = slice.data();
    return data ? readSliceBytes(*data) : std::nullopt;
}

}  // namespace

NotePDFStorage::NotePDFStorage(EntityFactories &factories, AssembledPDFCache *cache)
    : m_factories(factories), m_cache(cache)
{
}

// Collects the slices of all groups into one list, so the order runs across groups and not within
// each. Deleted groups and slices are left out, which lets a writer delete slices and call this
// again before anything is saved.
QList<std::shared_ptr<PDFSlice>> NotePDFStorage::sortedPDFSlices(const Note &note)
{
    QList<std::shared_ptr<PDFSlice>> slices;
    for (const auto &group : note.pdfgroups()) {
        if (group->isDeleted())
            continue;
        for (const auto &slice : group->pdfs()) {
            if (!slice->isDeleted())
                slices.append(slice);
        }
    }
    // The sort is stable: slices with equal orders stay in the sequence in which the groups gave
    // them.
    std::stable_sort(slices.begin(), slices.end(),
                     [](const auto &a, const auto &b) { return a->order() < b->order(); });
    return slices;
}

pdf::Result<pdf::Document> NotePDFStorage::pdfDocument(const Note &note) const
{
    return pdfDocument(storedPages(note));
}

// Assembles the snapshot and enters the result in the note registry, so that drawing code can get
// from the document to its note. A note without a record name still gets its document, but no
// entry.
pdf::Result<pdf::Document> NotePDFStorage::pdfDocument(StoredPages pages) const
{
    // Copied out first, because `pages` is moved from on the next line.
    const std::optional<QString> recordName = pages.recordName;
    pdf::Result<pdf::Document> document = assembledDocument(std::move(pages));
    if (document && recordName)
        documentNoteRegistry().enter(document.value(), *recordName);
    return document;
}

// Copies out of the note what assembly needs: slice bytes in order, record name and cache token.
// The assembling overloads that take a StoredPages then use no entity at all.
NotePDFStorage::StoredPages NotePDFStorage::storedPages(const Note &note) const
{
    StoredPages pages;
    pages.recordName = note.recordName();
    const QList<std::shared_ptr<PDFSlice>> slices = sortedPDFSlices(note);
    // The pre-opened PDF counts only while the note has no slices; once one exists, the stored
    // pages win.
    if (slices.isEmpty()) {
        if (note.preOpenedPDF)
            pages.preOpened = note.preOpenedPDF->copy();
        return pages;
    }
    for (const auto &slice : slices) {
        if (std::optional<QByteArray> data = slice->data())
            pages.slices.append(std::move(*data));
    }
    // The cache token is set only when there is a cache, a record name and a token other than
    // kPDFLoadingToken, and no slice reports changes. With changed slices the token may not
    // describe the bytes just read, so such a snapshot neither reads the cache nor fills it.
    const std::optional<QString> token = note.pdftoken();
    if (m_cache && token && pages.recordName && *token != QLatin1String(kPDFLoadingToken) &&
        !std::any_of(slices.begin(), slices.end(), [](const auto &s) { return s->hasChanges(); }))
        pages.cacheToken = token;
    return pages;
}

pdf::Result<pdf::Document> NotePDFStorage::assembledDocument(const Note &note) const
{
    return assembledDocument(storedPages(note));
}

// Joins the snapshot's slices into one document, from cached bytes when the token matches. It does
// not enter the result in the note registry; pdfDocument does that.
pdf::Result<pdf::Document> NotePDFStorage::assembledDocument(StoredPages pages) const
{
    if (pages.preOpened)
        return std::move(*pages.preOpened);
    // storedPages sets a cache token only together with a record name and a cache, so this one
    // test covers the dereferences of all three below.
    const bool cacheable = pages.cacheToken.has_value();
    if (cacheable) {
        if (std::optional<QByteArray> bytes = m_cache->find(*pages.recordName, *pages.cacheToken)) {
            // Cached bytes that fail to parse are no error: the document is built from the slices,
            // and the insert at the end replaces the entry.
            if (pdf::Result<pdf::Document> cached = pdf::Document::fromBytes(*bytes, pdf::Document::Origin::OwnCopy))
                return cached;
        }
    }
    // Reading a slice (parsing its PDF) costs about as much as copying its pages: the next few slices
    // are read on workers while this one's pages are copied, each taken in its turn.
    using SliceRead = foundation::ClaimableWork<std::optional<pdf::Document>>;
    // At least two slices ahead. With 8 threads it is 4, so slices 1 to 4 are started while slice
    // 0 is handled, and slice 5 when the loop reaches slice 1.
    const qsizetype readAhead = std::max(2, QThread::idealThreadCount() / 2);
    std::deque<std::unique_ptr<SliceRead>> reads;
    // Slice 0 is needed at once and is read on this thread, so the workers start with slice 1.
    qsizetype started = 1;
    pdf::Document assembled = pdf::Document::createEmpty();
    bool adopted = false;
    for (qsizetype k = 0; k < pages.slices.size(); ++k) {
        for (; started < pages.slices.size() && started <= k + readAhead; ++started) {
            reads.push_back(std::make_unique<SliceRead>(foundation::WorkPriority::Visible,
                                                        [data = pages.slices[started]] { return readSliceBytes(data); }));
        }
        std::optional<pdf::Document> slice;
        if (k == 0) {
            slice = readSliceBytes(pages.slices[0]);
        } else {
            // Reads are queued in slice order and one is taken per turn from k = 1 on, so the
            // front is always slice k. A damaged slice has to be popped too, or every later slice
            // would shift by one.
            slice = reads.front()->take();
            reads.pop_front();
        }
        if (!slice)
            continue;  // a damaged slice is skipped; the others keep their order
        // The first slice read becomes the document itself, reduced to its pages, instead of having
        // every page copied out of it: the same document, at a fraction of the cost.
        if (!adopted && assembled.pageCount() == 0) {
            // Set before the attempt, so adoption is tried once only. When keepPagesOnly gives
            // false, the pages of this slice are copied by the loop below like those of the
            // others.
            adopted = true;
            pdf::Result<bool> kept = slice->keepPagesOnly();
            if (!kept)
                return kept.error();
            if (kept.value()) {
                assembled = std::move(*slice);
                continue;
            }
        }
        for (int i = 0; i < slice->pageCount(); ++i) {
            if (pdf::Result<void> added = assembled.insertPageCopy(*slice, i, assembled.pageCount()); !added)
                return added.error();
        }
    }
    if (!cacheable)
        return assembled;
    pdf::Result<QByteArray> bytes = assembled.toBytes();
    if (!bytes)
        return bytes.error();
    m_cache->insert(*pages.recordName, *pages.cacheToken, bytes.value());
    return assembled;
}

// Gives the whole first slice, which may hold more pages than one, and so parses a single slice
// instead of the full note. There is no result when the note has no slices, even if it has a
// pre-opened PDF, or when the first slice is unreadable or empty.
std::optional<pdf::Document> NotePDFStorage::firstPDFPage(const Note &note) const
{
    const QList<std::shared_ptr<PDFSlice>> slices = sortedPDFSlices(note);
    if (slices.isEmpty())
        return std::nullopt;
    std::optional<pdf::Document> first = readSlice(*slices.first());
    if (!first || first->pageCount() == 0)
        return std::nullopt;
    return first;
}

// Walks the stored page counts without parsing any PDF. With counts 3, 4 and 2, index 5 gives
// position 1 and start 3, as 5 lies in 3 to 6; index 9 or a negative index gives none.
std::optional<NotePDFStorage::Located> NotePDFStorage::locate(const QList<std::shared_ptr<PDFSlice>> &slices,
                                                              int index)
{
    int start = 0;
    for (int position = 0; position < slices.size(); ++position) {
        // A missing or negative count is taken as 0, so that slice holds no page and does not move
        // the start of those behind it.
        const int count = std::max(0, slices[position]->pagecount().value_or(0));
        if (index >= start && index < start + count)
            return Located{slices[position], start, position};
        start += count;
    }
    return std::nullopt;
}

// The note must be in a context and owned by a shared_ptr, since both are used here without a
// check. The caller still has to set data, page count and order.
std::shared_ptr<PDFSlice> NotePDFStorage::newSlice(Note &note)
{
    store::ManagedObjectContext &context = *note.managedObjectContext();
    const auto self = std::static_pointer_cast<Note>(note.shared_from_this());
    return m_factories.createPDFSlice(m_factories.availablePDFSliceGroup(self, context, false, false), context,
                                      false);
}

// Adds a slice right behind `afterPosition` in `sorted`, which must be the note's current order.
// Behind the last slice the order is one step higher; otherwise it is the midpoint, so between 100
// and 200 it becomes 150. `sorted` itself is not changed, so a caller that goes on inserting must
// add the slice to its own list.
std::shared_ptr<PDFSlice> NotePDFStorage::insertSliceBehind(Note &note, const QList<std::shared_ptr<PDFSlice>> &sorted,
                                                            int afterPosition, const QByteArray &data, int pagecount)
{
    std::shared_ptr<PDFSlice> slice = newSlice(note);
    slice->setData(data);
    slice->setPagecount(pagecount);
    const double after = sorted[afterPosition]->order();
    if (afterPosition + 1 >= sorted.size()) {
        slice->setOrder(after + kOrderStep);
        return slice;
    }
    const double next = sorted[afterPosition + 1]->order();
    // Each insert at the same place halves the gap: starting from 100, it is below the limit after
    // 27 halvings, and the next insert numbers all slices afresh.
    if (next - after >= kSmallestOrderGap) {
        slice->setOrder((after + next) * 0.5);
        return slice;
    }
    QList<std::shared_ptr<PDFSlice>> renumbered = sorted;
    renumbered.insert(afterPosition + 1, slice);
    for (int k = 0; k < renumbered.size(); ++k) {
        // Orders that are already right are not written, so those slices are not marked as changed
        // for nothing.
        if (renumbered[k]->order() != k * kOrderStep)
            renumbered[k]->setOrder(k * kOrderStep);
    }
    return slice;
}

// Fills the slice at `position` with pages `from` up to, but not including, `end`. Pages that do
// not fit go into one new slice right behind it. For pages 3 to 7 (`end` is 8), if three fit, the
// slice keeps 3 to 5 and the new one gets 6 and 7. The token is left to the caller.
pdf::Result<void> NotePDFStorage::refill(Note &note, const QList<std::shared_ptr<PDFSlice>> &sorted, int position,
                                         const pdf::Document &document, int from, int end)
{
    pdf::Result<FilledSlice> filled = fillSlice(document, from, end);
    if (!filled)
        return filled.error();
    // The left-over pages are packed before anything is written, so an error leaves the stored
    // slice as it was.
    pdf::Result<FilledSlice> rest = FilledSlice{};
    const int leftOver = from + filled.value().pagecount;
    if (leftOver < end) {
        rest = packPages(document, leftOver, end);
        if (!rest)
            return rest.error();
    }
    const std::shared_ptr<PDFSlice> &slice = sorted[position];
    slice->setData(filled.value().data);
    slice->setPagecount(filled.value().pagecount);
    if (leftOver < end)
        insertSliceBehind(note, sorted, position, rest.value().data, rest.value().pagecount);
    return {};
}

// Called by each writer once its slices are changed. The cache looks up by token, so without a new
// one it could return the old pages.
void NotePDFStorage::renewToken(Note &note)
{
    note.setPdftoken(foundation::newUuidString());
}

void NotePDFStorage::deleteSlice(const std::shared_ptr<PDFSlice> &slice)
{
    // The tombstone is made from the slice, so it comes before the deletion.
    slice->createDeletionTombstone();
    slice->managedObjectContext()->deleteObject(slice);
}

// Does the part of a full split that can fail, without touching any note. storeSplit then writes
// the result.
pdf::Result<QList<FilledSlice>> NotePDFStorage::splitIntoSlices(const pdf::Document &document)
{
    pdf::Result<std::optional<pdf::Document>> stripped = withoutAnnotations(document);
    if (!stripped)
        return stripped.error();
    return fillSlices(stripped.value() ? *stripped.value() : document);
}

// Replaces all slices of the note, numbering the new ones 0, 100, 200 and so on. An empty list
// leaves the note without slices.
void NotePDFStorage::storeSplit(Note &note, const QList<FilledSlice> &slices)
{
    for (const auto &slice : sortedPDFSlices(note))
        deleteSlice(slice);
    for (int k = 0; k < slices.size(); ++k) {
        std::shared_ptr<PDFSlice> slice = newSlice(note);
        slice->setData(slices[k].data);
        slice->setPagecount(slices[k].pagecount);
        slice->setOrder(k * kOrderStep);
    }
    renewToken(note);
}

// Writes back either the whole document (`resplit`) or just the slice that holds `pageIndex`. In
// the second case the stored counts decide which pages are taken, so the document must have its
// pages in the same places as the stored slices; after pages were added, removed or moved, use
// `resplit`.
pdf::Result<void> NotePDFStorage::savePDFDocument(Note &note, const pdf::Document &document, int pageIndex,
                                                  bool resplit)
{
    if (resplit) {
        pdf::Result<QList<FilledSlice>> filled = splitIntoSlices(document);
        // The split is finished before storeSplit deletes the old slices, so a failure here keeps
        // the stored pages.
        if (!filled)
            return filled.error();
        storeSplit(note, filled.value());
        return {};
    }

    // Slices are filled from the stripped copy, so no annotation reaches the stored pages.
    pdf::Result<std::optional<pdf::Document>> stripped = withoutAnnotations(document);
    if (!stripped)
        return stripped.error();
    const pdf::Document &pages = stripped.value() ? *stripped.value() : document;
    const int count = pages.pageCount();
    const QList<std::shared_ptr<PDFSlice>> sorted = sortedPDFSlices(note);

    const std::optional<Located> found = locate(sorted, pageIndex);
    if (!found)
        return noSliceHolds(pageIndex);
    // locate gives only slices with a positive count, so `end` is always above `found->start`.
    const int end = found->start + found->slice->pagecount().value_or(0);
    if (end > count)
        return pdf::Error{pdf::Error::Code::PageOutOfRange,
                          QStringLiteral("The document has %1 pages, the stored slice needs %2.").arg(count).arg(end)};
    if (pdf::Result<void> written = refill(note, sorted, found->position, pages, found->start, end); !written)
        return written;
    renewToken(note);
    return {};
}

// Puts a copy of one page before page `index`. An index that no slice holds, a negative one
// included, puts the page at the end. The slice is refilled afterwards, so it may spill into a new
// one when it has grown too large.
pdf::Result<void> NotePDFStorage::insertPage(Note &note, const pdf::Document &source, int sourceIndex, int index)
{
    const QList<std::shared_ptr<PDFSlice>> sorted = sortedPDFSlices(note);
    if (sorted.isEmpty()) {
        pdf::Document single = pdf::Document::createEmpty();
        if (pdf::Result<void> added = single.insertPageCopy(source, sourceIndex, 0); !added)
            return added;
        pdf::Result<QByteArray> bytes = single.toBytes();
        if (!bytes)
            return bytes.error();
        std::shared_ptr<PDFSlice> slice = newSlice(note);
        slice->setData(bytes.value());
        slice->setOrder(0);
        slice->setPagecount(1);
        renewToken(note);
        return {};
    }
    std::optional<Located> found = locate(sorted, index);
    if (!found) {
        const int last = int(sorted.size()) - 1;
        int total = 0;
        for (const auto &slice : sorted)
            total += std::max(0, slice->pagecount().value_or(0));
        // Stands for the end of the last slice. With counts 3 and 2 the total is 5 and the last
        // slice starts at 3, so the page goes to place 2 within it, behind its two pages.
        found = Located{sorted[last], total - std::max(0, sorted[last]->pagecount().value_or(0)), last};
        index = total;
    }
    std::optional<pdf::Document> pages = readSlice(*found->slice);
    if (!pages)
        return pdf::Error{pdf::Error::Code::Damaged, QStringLiteral("The slice holding page %1 cannot be read.").arg(index + 1)};
    // Limited to the pages really in the PDF, in case the stored count differs from them.
    const int at = std::clamp(index - found->start, 0, pages->pageCount());
    if (pdf::Result<void> added = pages->insertPageCopy(source, sourceIndex, at); !added)
        return added;
    if (pdf::Result<void> written = refill(note, sorted, found->position, *pages, 0, pages->pageCount()); !written)
        return written;
    renewToken(note);
    return {};
}

// Puts all of `pages` before page `index`, in new slices; at most one stored slice is split for
// it. A negative index counts as 0 and one past the end appends. Every step that can fail comes
// before the first write, so an error leaves the note unchanged.
pdf::Result<void> NotePDFStorage::insertPages(Note &note, const pdf::Document &pages, int index)
{
    if (pages.pageCount() == 0)
        return {};
    index = std::max(index, 0);
    // The new pages in slices of their own, by the size rule; only they are measured.
    std::vector<FilledSlice> filled;
    for (int from = 0; from < pages.pageCount();) {
        pdf::Result<FilledSlice> slice = fillSlice(pages, from, pages.pageCount());
        if (!slice)
            return slice.error();
        // Moves on by at least one page, so a slice that reports none cannot keep the loop running
        // for ever.
        from += std::max(1, slice.value().pagecount);
        filled.push_back(std::move(slice).value());
    }
    QList<std::shared_ptr<PDFSlice>> sorted = sortedPDFSlices(note);
    // Where the new slices go: behind the slice at `behind` (-1: before the first).
    int behind = int(sorted.size()) - 1;
    std::optional<QByteArray> tail;  // the part of a split slice that follows the new pages
    int tailCount = 0;
    if (const std::optional<Located> found = locate(sorted, index)) {
        const int local = index - found->start;
        // When the index is the first page of a slice, that slice stays whole and the new ones go
        // behind its predecessor, or before all slices when this gives -1.
        behind = found->position - 1;
        if (local > 0) {
            // Read twice because each copy is cut down to one side. For a slice that starts at 3
            // with four pages, index 5 gives `local` 2: `head` keeps the first two pages and
            // `rest` the last two.
            std::optional<pdf::Document> head = readSlice(*found->slice);
            std::optional<pdf::Document> rest = readSlice(*found->slice);
            if (!head || !rest)
                return pdf::Error{pdf::Error::Code::Damaged,
                                  QStringLiteral("The slice holding page %1 cannot be read.").arg(index + 1)};
            const int count = head->pageCount();
            // Both loops remove from the highest page down, so the indexes still to be removed do
            // not shift.
            for (int page = count - 1; page >= local; --page) {
                if (pdf::Result<void> removed = head->removePage(page); !removed)
                    return removed;
            }
            for (int page = local - 1; page >= 0; --page) {
                if (pdf::Result<void> removed = rest->removePage(page); !removed)
                    return removed;
            }
            pdf::Result<QByteArray> headBytes = head->toBytes();
            pdf::Result<QByteArray> restBytes = rest->toBytes();
            if (!headBytes)
                return headBytes.error();
            if (!restBytes)
                return restBytes.error();
            found->slice->setData(headBytes.value());
            found->slice->setPagecount(head->pageCount());
            tail = restBytes.value();
            tailCount = rest->pageCount();
            behind = found->position;
        }
    }
    std::vector<std::pair<QByteArray, int>> placed;
    for (FilledSlice &slice : filled)
        placed.emplace_back(std::move(slice.data), slice.pagecount);
    // The split-off part goes last, so the old pages follow the new ones.
    if (tail)
        placed.emplace_back(*tail, tailCount);
    for (auto &[data, pagecount] : placed) {
        if (sorted.isEmpty()) {
            std::shared_ptr<PDFSlice> slice = newSlice(note);
            slice->setData(data);
            slice->setPagecount(pagecount);
            slice->setOrder(0);
            sorted.append(slice);
            behind = 0;
            continue;
        }
        if (behind < 0) {
            // Before the first slice: the orders below it are free.
            std::shared_ptr<PDFSlice> slice = newSlice(note);
            slice->setData(data);
            slice->setPagecount(pagecount);
            // Only the first new slice comes here; the next ones go behind it. If the first stored
            // order is 0, the new slices get -100, then -50, then -25.
            slice->setOrder(sorted.first()->order() - kOrderStep);
            sorted.prepend(slice);
            behind = 0;
            continue;
        }
        std::shared_ptr<PDFSlice> slice = insertSliceBehind(note, sorted, behind, data, pagecount);
        // Keeps the local list in step with the note, so the next slice finds its right
        // neighbours.
        sorted.insert(behind + 1, slice);
        ++behind;
    }
    renewToken(note);
    return {};
}

// Takes one page out of its slice. The orders of the other slices stay as they are, since gaps
// between them do no harm.
pdf::Result<void> NotePDFStorage::removePage(Note &note, int index)
{
    const QList<std::shared_ptr<PDFSlice>> sorted = sortedPDFSlices(note);
    const std::optional<Located> found = locate(sorted, index);
    if (!found)
        return noSliceHolds(index);
    std::optional<pdf::Document> pages = readSlice(*found->slice);
    if (!pages)
        return pdf::Error{pdf::Error::Code::Damaged, QStringLiteral("The slice holding page %1 cannot be read.").arg(index + 1)};
    if (pdf::Result<void> removed = pages->removePage(index - found->start); !removed)
        return removed;
    if (pages->pageCount() == 0) {
        // A slice without pages is deleted, not stored empty.
        deleteSlice(found->slice);
    } else {
        pdf::Result<QByteArray> bytes = pages->toBytes();
        if (!bytes)
            return bytes.error();
        found->slice->setData(bytes.value());
        found->slice->setPagecount(pages->pageCount());
    }
    renewToken(note);
    return {};
}

// Turns a page by a further 90 degrees and then moves the note's annotations to fit the new
// layout, which needs the layouts from before and after the turn.
pdf::Result<void> NotePDFStorage::rotatePage(Note &note, int index, NotePageGeometry &geometry)
{
    // Has to be assembled before the slice is written, as the old layout cannot be had afterwards.
    pdf::Result<pdf::Document> before = assembledDocument(note);
    if (!before)
        return before.error();
    const QList<std::shared_ptr<PDFSlice>> sorted = sortedPDFSlices(note);
    const std::optional<Located> found = locate(sorted, index);
    if (!found)
        return noSliceHolds(index);
    std::optional<pdf::Document> pages = readSlice(*found->slice);
    if (!pages)
        return pdf::Error{pdf::Error::Code::Damaged, QStringLiteral("The slice holding page %1 cannot be read.").arg(index + 1)};
    pdf::Result<pdf::PageGeometry> page = pages->pageGeometry(index - found->start);
    if (!page)
        return page.error();
    if (pdf::Result<void> turned = pages->setPageRotation(index - found->start, page.value().rotation + 90); !turned)
        return turned;
    pdf::Result<QByteArray> bytes = pages->toBytes();
    if (!bytes)
        return bytes.error();
    // The page count stays, as turning a page does not change it.
    found->slice->setData(bytes.value());
    renewToken(note);

    pdf::Result<pdf::Document> after = assembledDocument(note);
    if (!after)
        return after.error();
    const pdf::NoteLayout oldLayout = pdf::NoteLayout::of(before.value());
    const pdf::NoteLayout newLayout = pdf::NoteLayout::of(after.value());
    // Turning a 600 by 800 page in a note 600 wide makes the widest page 800, so annotations are
    // repositioned across the whole note. If another page is still the widest, this step is
    // skipped.
    if (oldLayout.widestWidth() != newLayout.widestWidth())
        geometry.repositionAnnotations(note, oldLayout.widestWidth(), newLayout.widestWidth());
    const QRectF oldPage = oldLayout.pageRect(index);
    // What lies below the turned page moves by the change in its height, which is negative when
    // the page gets shorter.
    geometry.shiftAnnotationsBelow(note, oldPage.bottom(), newLayout.pageRect(index).height() - oldPage.height());
    return {};
}

}  // namespace persistence
