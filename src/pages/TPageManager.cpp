/*
 * Edits a note's pages together with the content lying on them, which is found by its height in
 * the page stack. An edit typically fetches the note in the given context, describes the stack
 * before and after, and passes both to relocatePageContent with a table from old to new page
 * index, while the stored PDF pages are changed through NoteSlicePages and NotePDFStorage. Copied
 * pages travel as encoded records, which insertPages reads back. Nothing here calls a save or a
 * rollback on the context, so an error can return after part of an edit has been made there.
 */
#include "pages/TPageManager.h"

#include "pages/NotePageSlots.h"
#include "pages/PageContent.h"

#include "annotations/pdf/PageAnnotationImport.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/EntityData.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/EntityFactories.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "persistence/pdfstorage/NotePageGeometry.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>

namespace pages {

namespace {

pdf::Error pageError(const QString &message)
{
    return pdf::Error{pdf::Error::Code::InvalidArgument, message};
}

// The pages the content of the note lies on: its PDF pages, or for a note without PDF `slotCount` slots
// of the default page size.
pdf::NoteLayout contentStack(const persistence::Note &note, const NoteSlicePages &pages, int slotCount)
{
    // With a PDF the stored pages decide and slotCount is ignored. Without one the stack is only
    // as long as the caller asks for, so callers pass a count that reaches past the highest index
    // they use.
    return note.pdftoken() ? pages.layout()
                           : pdf::NoteLayout::ofSizes(std::vector<QSizeF>(
                                 size_t(std::max(slotCount, 0)), QSizeF(kDefaultPageWidth, kDefaultPageHeight)));
}

// The table relocatePageContent is given: entry i holds the new index of old page i. The identity
// suits edits that change page sizes but not their order.
std::vector<int> identityTargets(int count)
{
    std::vector<int> target(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        target[size_t(i)] = i;
    return target;
}

}  // namespace

// Sorting has to come first, because std::unique only drops equal neighbours. With count 5, the
// indices 3, 1, 3, 9 and -1 become 1 and 3.
QList<int> normalisedPageIndices(const QList<int> &indices, int count)
{
    QList<int> result;
    for (int index : indices) {
        if (index >= 0 && index < count)
            result.append(index);
    }
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

TPageManager::TPageManager(persistence::EntityFactories &factories,
                           std::weak_ptr<store::ManagedObjectContext> mainContext)
    : m_factories(factories), m_mainContext(std::move(mainContext))
{
}

// Edits go to the object that belongs to the given context, not to the one the caller holds. The
// result is null when the object there is not a Note, so callers test it before use.
std::shared_ptr<persistence::Note> TPageManager::noteIn(const persistence::Note &note,
                                                        store::ManagedObjectContext &context) const
{
    if (note.managedObjectContext() == &context)
        return std::dynamic_pointer_cast<persistence::Note>(context.objectWithID(note.objectID()));
    return std::dynamic_pointer_cast<persistence::Note>(context.objectWithID(note.objectID()));
}

void TPageManager::tidy(persistence::Note &note) const
{
    const persistence::NotePDFStorage storage(m_factories);
    persistence::NotePageGeometry(storage).normalizeTextBlocks(note, m_factories);
}

QByteArray TPageManager::copyPage(const persistence::Note &note, int index, store::ManagedObjectContext &context) const
{
    const QList<QByteArray> records = copyPages(note, {index}, context);
    return records.isEmpty() ? QByteArray() : records.first();
}

// Records come in the order of the indices, and a repeated index gives a repeated record. An index
// outside the stack is skipped, so the result can be shorter than the request and its positions
// need not match it.
QList<QByteArray> TPageManager::copyPages(const persistence::Note &note, const QList<int> &indices,
                                          store::ManagedObjectContext &context) const
{
    QList<QByteArray> records;
    const std::shared_ptr<persistence::Note> found = noteIn(note, context);
    if (!found)
        return records;
    const NoteSlicePages pages = NoteSlicePages::of(*found);
    const bool hasPdf = found->pdftoken().has_value();
    int slotCount = 0;
    // For a note without a PDF the highest index decides the number of slots: indices 0 and 4 ask
    // for five, so page 4 has a rectangle to read below.
    for (int index : indices)
        slotCount = std::max(slotCount, index + 1);
    const pdf::NoteLayout stack = contentStack(*found, pages, slotCount);
    for (int index : indices) {
        if (index < 0 || index >= stack.pageCount())
            continue;
        const QRectF page = stack.pageRect(index);
        CopiedPageRecord record;
        if (hasPdf) {
            // A page that cannot be extracted leaves pdfpage unset while its annotations are still
            // recorded; insertPages then puts a blank page of the default size under them.
            if (std::optional<pdf::Document> single = pages.singlePage(index)) {
                if (pdf::Result<QByteArray> bytes = single->toBytes())
                    record.pdfpage = bytes.value();
            }
            // Stored negated so that insertPages only has to add the new left edge: a page copied
            // at left 50 stores -50, and pasted at left 20 its content moves by -30. Without a PDF
            // the field keeps its default.
            record.pageoffsetx = float(-page.left());
        }
        record.pagey = float(page.top());
        // Values as they are now in the context, so that a copy made before a save sees the moves and
        // strokes of the context too.
        const PageContent content = PageContent::of(*found, context, PageBand{page.top(), page.height()});
        for (const auto &group : content.groups)
            record.annotationGroups.append(persistence::toData(*group, false, true));
        for (const auto &annotation : content.annotations)
            record.annotations.append(persistence::toData(*annotation, false, true));
        records.append(record.encode());
    }
    return records;
}

QList<std::shared_ptr<persistence::CoreObject>> TPageManager::annotationsInPageRange(
    const persistence::Note &note, store::ManagedObjectContext &context, double y, double height) const
{
    QList<std::shared_ptr<persistence::CoreObject>> objects;
    const PageContent content = PageContent::of(note, context, PageBand{y, height});
    for (const auto &annotation : content.annotations)
        objects.append(annotation);
    for (const auto &group : content.groups)
        objects.append(group);
    return objects;
}

// Indices outside the stack and repeated ones are dropped first, and a request with none left
// succeeds without a change.
pdf::Result<void> TPageManager::deletePages(const persistence::Note &note, const QList<int> &indices,
                                            store::ManagedObjectContext &context) const
{
    const std::shared_ptr<persistence::Note> found = noteIn(note, context);
    if (!found)
        return pageError(QStringLiteral("The document was not found."));
    NoteSlicePages pages = NoteSlicePages::of(*found);
    const bool hasPdf = found->pdftoken().has_value();
    int slotCount = 0;
    for (int index : indices)
        slotCount = std::max(slotCount, index + 1);
    const pdf::NoteLayout before = contentStack(*found, pages, slotCount);
    const QList<int> removed = normalisedPageIndices(indices, before.pageCount());
    if (removed.isEmpty())
        return {};
    // Tested before anything is moved, so a refused request leaves the note as it was. Without a
    // PDF the slots are only counted, not stored, and the limit does not apply.
    if (hasPdf && removed.size() == before.pageCount())
        return pageError(QStringLiteral("A document keeps at least one page."));

    std::vector<QSizeF> kept;
    // Removed pages keep -1 and the others close up: taking page 1 out of four gives 0, -1, 1, 2.
    // `kept` grows in the same order, so the new index of a page is also its position in `after`.
    std::vector<int> target(size_t(before.pageCount()), -1);
    for (int i = 0, next = 0; i < before.pageCount(); ++i) {
        if (removed.contains(i))
            continue;
        target[size_t(i)] = next++;
        kept.push_back(before.pageRect(i).size());
    }
    const pdf::NoteLayout after = pdf::NoteLayout::ofSizes(kept);
    relocatePageContent(*found, context, before, after, target, m_mainContext, m_contentWrites);
    tidy(*found);
    if (hasPdf)
        return pages.removePages(*found, removed);
    return {};
}

// Works in stages: decode every record, shift the existing content, store the PDF pages, then
// create the copied annotations at their new place. Shifting comes before creating, since the new
// annotations already carry final positions and must not be moved again. Records that cannot be
// decoded are left out, so the returned sizes can be fewer than the records.
pdf::Result<QList<QSizeF>> TPageManager::insertPages(const persistence::Note &note, int index,
                                                     const QList<QByteArray> &records,
                                                     store::ManagedObjectContext &context) const
{
    const std::shared_ptr<persistence::Note> found = noteIn(note, context);
    if (!found)
        return pageError(QStringLiteral("The document was not found."));
    const bool hasPdf = found->pdftoken().has_value();
    const NoteSlicePages pages = NoteSlicePages::of(*found);
    // With a PDF an index past the end appends. Without one there is no upper limit, because the
    // stack below is built with `index` slots.
    index = std::max(index, 0);
    if (hasPdf)
        index = std::min(index, pages.pageCount());

    struct Incoming {
        CopiedPageRecord record;
        std::optional<pdf::Document> page;
        QSizeF size{kDefaultPageWidth, kDefaultPageHeight};
    };
    std::vector<Incoming> incoming;
    for (const QByteArray &data : records) {
        std::optional<CopiedPageRecord> record = CopiedPageRecord::decode(data);
        if (!record)
            continue;
        Incoming item{*record, std::nullopt, {}};
        item.size = QSizeF(kDefaultPageWidth, kDefaultPageHeight);
        if (hasPdf && record->pdfpage) {
            pdf::Result<pdf::Document> page = pdf::Document::fromBytes(*record->pdfpage);
            if (page && page.value().pageCount() > 0) {
                // The size is read before the document is moved into item.page. If the geometry
                // cannot be read, the page is still used and laid out at the default size.
                if (pdf::Result<pdf::PageGeometry> geometry = page.value().pageGeometry(0))
                    item.size = geometry.value().displayedMediaSize();
                item.page = std::move(page).value();
            }
        }
        if (hasPdf && !item.page) {
            // A page of the default size stands in, so that the content below moves by a page that is there.
            pdf::Document blank = pdf::Document::createEmpty();
            if (blank.appendBlankPage(item.size))
                item.page = std::move(blank);
        }
        incoming.push_back(std::move(item));
    }
    QList<QSizeF> sizes;
    if (incoming.empty())
        return sizes;

    const pdf::NoteLayout before = contentStack(*found, pages, index);
    std::vector<QSizeF> afterSizes = before.pageSizes();
    for (size_t k = 0; k < incoming.size(); ++k)
        afterSizes.insert(afterSizes.begin() + index + qsizetype(k), incoming[k].size);
    const pdf::NoteLayout after = pdf::NoteLayout::ofSizes(afterSizes);
    // Old pages from the insertion point on move down by the number of new ones: two pages
    // inserted at 1 into a note of three give the targets 0, 3, 4, and the new sizes take
    // positions 1 and 2.
    std::vector<int> target = identityTargets(before.pageCount());
    for (int i = index; i < before.pageCount(); ++i)
        target[size_t(i)] = i + int(incoming.size());
    relocatePageContent(*found, context, before, after, target, m_mainContext, m_contentWrites);

    if (hasPdf) {
        persistence::NotePDFStorage storage(m_factories);
        for (size_t k = 0; k < incoming.size(); ++k) {
            // Each page goes in after the one before it, so the position grows with k and the
            // records keep their order.
            if (pdf::Result<void> inserted = storage.insertPage(*found, *incoming[k].page, 0, index + int(k)); !inserted)
                return inserted.error();
        }
    }

    // The container with room is looked up once and filled, not looked up again for every annotation
    // (each look-up counts the members of every container of the note).
    std::shared_ptr<persistence::AnnotationGroup> container;
    int room = 0;
    for (size_t k = 0; k < incoming.size(); ++k) {
        const CopiedPageRecord &record = incoming[k].record;
        const QRectF page = after.pageRect(index + int(k));
        // The shift from the old page to the new one: a record with pagey 800 pasted on a page
        // whose top is 300 moves its content up by 500. `after` is used because the inserted pages
        // can change the widest width, and with it each left edge.
        const QPointF offset(record.pageoffsetx + page.left(), page.top() - record.pagey);
        for (const QByteArray &data : record.annotationGroups) {
            auto group = m_factories.availableAnnotationGroup(found, context, true, false, true);
            // The group has to exist before data can be read into it, so a failed read deletes it
            // again instead of leaving an empty group in the note.
            if (!persistence::fromData(*group, data, true, false, m_factories)) {
                context.deleteObject(group);
                continue;
            }
            group->setParent(found);
            moveBy(*group, offset, m_mainContext);
        }
        for (const QByteArray &data : record.annotations) {
            if (!container || room <= 0) {
                container = m_factories.availableAnnotationGroup(found, context, false, false, false);
                room = persistence::kContainerCapacity -
                       persistence::countChildren(container->recordName().value_or(QString()),
                                                  persistence::Annotation::entityName(), context);
            }
            auto annotation = m_factories.createAnnotation(container, context, false);
            if (!persistence::fromData(*annotation, data, true, false, m_factories)) {
                context.deleteObject(annotation);
                continue;
            }
            // Counted only once the annotation has been read, so a deleted one uses up no place.
            // With three places left, the fourth annotation that is kept makes the loop look for a
            // container again.
            --room;
            moveBy(*annotation, offset, m_mainContext);
        }
        sizes.append(incoming[k].size);
    }
    tidy(*found);
    return sizes;
}

// Turns each source page into a record without annotations and lets insertPages store them, then
// imports the annotations from the untouched source onto the pages now in the note.
pdf::Result<QList<QSizeF>> TPageManager::insertDocumentPages(const persistence::Note &note, int index,
                                                             const QByteArray &pdfBytes,
                                                             store::ManagedObjectContext &context) const
{
    const std::shared_ptr<persistence::Note> found = noteIn(note, context);
    if (!found)
        return pageError(QStringLiteral("The document was not found."));
    pdf::Result<pdf::Document> opened = pdf::Document::fromBytes(pdfBytes);
    if (!opened)
        return opened.error();
    pdf::Document &source = opened.value();
    // insertPages stores PDF pages only for a note that has a pdftoken, so this has to come before
    // the call.
    if (!found->pdftoken()) {
        // The note gets a PDF of its own first, so that the pages have somewhere to go.
        persistence::NotePDFStorage storage(m_factories);
        if (pdf::Result<void> made = storage.savePDFDocument(*found, pdf::Document::createEmpty(), 0, true); !made)
            return made.error();
    }
    QList<QByteArray> records;
    for (int j = 0; j < source.pageCount(); ++j) {
        pdf::Document page = pdf::Document::createEmpty();
        if (pdf::Result<void> copied = page.insertPageCopy(source, j, 0); !copied)
            return copied.error();
        // The annotations are imported as objects of the note further down; left in the page as
        // well, they would show twice.
        if (pdf::Result<void> stripped = page.removeAnnotationsAndFormFields(); !stripped)
            return stripped.error();
        CopiedPageRecord record;
        pdf::Result<QByteArray> bytes = page.toBytes();
        if (!bytes)
            return bytes.error();
        record.pdfpage = bytes.value();
        records.append(record.encode());
    }
    // insertPages limits only its own copy of the index, while the placements below need the
    // position really used. The count is read here because the note may just have been given its
    // PDF.
    const int at = std::clamp(index, 0, NoteSlicePages::of(*found).pageCount());
    pdf::Result<QList<QSizeF>> sizes = insertPages(*found, at, records, context);
    if (!sizes)
        return sizes;
    // Read again after the insertion: the new pages are now part of it, and a wider one among them
    // changes the left edges of the others.
    const pdf::NoteLayout layout = NoteSlicePages::of(*found).layout();
    for (int j = 0; j < source.pageCount(); ++j) {
        const annotations::NotePagePlacement placement = annotations::NotePagePlacement::of(layout, at + j);
        // A page whose annotations cannot be read keeps none: the stored page never had them.
        (void)annotations::importPageAnnotations(source, j, placement, found, context, m_factories, false,
                                                 m_mainContext);
    }
    return sizes;
}

// `destination` is a gap in the order before the move, and the result is the index of the first
// moved page afterwards. Moving pages 1 and 3 of five to gap 4 gives the order 0, 2, 1, 3, 4 and
// returns 2.
pdf::Result<int> TPageManager::movePages(const persistence::Note &note, const QList<int> &indices, int destination,
                                         store::ManagedObjectContext &context) const
{
    const std::shared_ptr<persistence::Note> found = noteIn(note, context);
    if (!found)
        return pageError(QStringLiteral("The document was not found."));
    const bool hasPdf = found->pdftoken().has_value();
    NoteSlicePages pages = NoteSlicePages::of(*found);
    int slotCount = destination;
    for (int index : indices)
        slotCount = std::max(slotCount, index + 1);
    const pdf::NoteLayout before = contentStack(*found, pages, slotCount);
    const int count = before.pageCount();
    // A page asked for that is not there (a caller's page list gone stale) moves nothing: reported, not
    // passed over, so that the caller does not show an order the note does not have.
    for (int index : indices) {
        if (index < 0 || index >= count)
            return pageError(QStringLiteral("Page %1 is not in the document.").arg(index + 1));
    }
    const QList<int> moved = normalisedPageIndices(indices, count);
    destination = std::clamp(destination, 0, count);
    if (moved.isEmpty())
        return destination;

    // The new order: the pages left in place before the destination, the moved pages, the rest.
    QList<int> order;
    for (int i = 0; i < destination; ++i) {
        if (!moved.contains(i))
            order.append(i);
    }
    const int firstMoved = int(order.size());
    order.append(moved);
    for (int i = destination; i < count; ++i) {
        if (!moved.contains(i))
            order.append(i);
    }
    bool unchanged = true;
    for (int i = 0; i < count; ++i)
        unchanged = unchanged && order[i] == i;
    // Covers a run dropped inside or beside itself. It also covers a request for all pages, whose
    // ascending order is the old one, so the removal below always leaves a page in place.
    if (unchanged)
        return firstMoved;

    // The inverse of `order`, which lists old indices by new position: the order 0, 2, 1 gives the
    // targets 0, 2, 1, and 1, 2, 0 gives 2, 0, 1. Every page is in `order` once, so no -1 remains
    // and no content is dropped.
    std::vector<int> target(size_t(count), -1);
    std::vector<QSizeF> afterSizes;
    for (int position = 0; position < count; ++position) {
        target[size_t(order[position])] = position;
        afterSizes.push_back(before.pageRect(order[position]).size());
    }
    const pdf::NoteLayout after = pdf::NoteLayout::ofSizes(afterSizes);

    // The moved pages leave their slices (each rewritten once) and come back as slices of their own at
    // their new place: no other stored page is copied or measured again.
    pdf::Document moving = pdf::Document::createEmpty();
    // The copies are taken before the removal, while the old indices still hold. A page that
    // cannot be read ends the move here, before content or stored pages have changed.
    if (hasPdf) {
        for (int index : moved) {
            if (!moving.insertPageCopy(pages.documentOf(index), pages.localIndexOf(index), moving.pageCount()))
                return pdf::Error{pdf::Error::Code::Damaged, QStringLiteral("Page %1 cannot be read.").arg(index + 1)};
        }
    }
    // The content moves while the note is still unchanged in this context: its fetch is then decided by
    // the store alone, not row by row against a changed note.
    relocatePageContent(*found, context, before, after, target, m_mainContext, m_contentWrites);
    if (hasPdf) {
        if (pdf::Result<void> removed = pages.removePages(*found, moved); !removed)
            return removed.error();
        persistence::NotePDFStorage storage(m_factories);
        // firstMoved counts only the staying pages ahead of the gap, so it is the right position
        // in the shortened note: with 1 and 3 taken out of five, 0, 2, 4 remain and the two go in
        // at 2.
        if (pdf::Result<void> inserted = storage.insertPages(*found, moving, firstMoved); !inserted)
            return inserted.error();
    }
    tidy(*found);
    return firstMoved;
}

// Turns each page by a further 90 degrees from its present rotation. A note without a PDF has
// nothing to turn, which counts as success.
pdf::Result<void> TPageManager::rotatePages(const persistence::Note &note, const QList<int> &indices,
                                            store::ManagedObjectContext &context) const
{
    const std::shared_ptr<persistence::Note> found = noteIn(note, context);
    if (!found)
        return pageError(QStringLiteral("The document was not found."));
    if (!found->pdftoken())
        return {};
    NoteSlicePages pages = NoteSlicePages::of(*found);
    const pdf::NoteLayout before = pages.layout();
    const QList<int> turned = normalisedPageIndices(indices, before.pageCount());
    if (turned.isEmpty())
        return {};
    std::vector<pdf::Document> copies;
    std::vector<QSizeF> afterSizes = before.pageSizes();
    // All pages are turned as copies first, so one that cannot be read returns an error while the
    // note is still unchanged.
    for (int index : turned) {
        std::optional<pdf::Document> single = pages.singlePage(index);
        pdf::Result<pdf::PageGeometry> geometry =
            single ? single->pageGeometry(0) : pdf::Result<pdf::PageGeometry>(pageError(QString()));
        if (!single || !geometry || !single->setPageRotation(0, geometry.value().rotation + 90))
            return pdf::Error{pdf::Error::Code::Damaged, QStringLiteral("Page %1 cannot be read.").arg(index + 1)};
        // Read after the rotation, since a quarter turn swaps the displayed sides: 600 by 800
        // becomes 800 by 600.
        afterSizes[size_t(index)] = single->pageGeometry(0).value().displayedMediaSize();
        copies.push_back(std::move(*single));
    }
    if (pdf::Result<void> removed = pages.removePages(*found, turned); !removed)
        return removed;
    persistence::NotePDFStorage storage(m_factories);
    // Ascending order makes each old index valid when its turn comes: with 1 and 3 out of five
    // removed, inserting at 1 restores the place of page 2, and 3 is then free for the last copy.
    for (size_t k = 0; k < copies.size(); ++k) {
        if (pdf::Result<void> inserted = storage.insertPage(*found, copies[k], 0, turned[qsizetype(k)]); !inserted)
            return inserted;
    }
    // No page changes its index, but a new height shifts the pages below and a new width can shift
    // the centring, so the content has to follow.
    relocatePageContent(*found, context, before, pdf::NoteLayout::ofSizes(afterSizes),
                        identityTargets(before.pageCount()), m_mainContext, m_contentWrites);
    return {};
}

// Puts the first page of the paper in place of each chosen page and keeps the note's own content.
// The paper is opened, copied and measured before the note is touched, so an unusable one changes
// nothing.
pdf::Result<void> TPageManager::replacePageBackgrounds(const persistence::Note &note, const QList<int> &indices,
                                                     const QByteArray &paperPdf,
                                                     store::ManagedObjectContext &context) const
{
    const std::shared_ptr<persistence::Note> found = noteIn(note, context);
    if (!found)
        return pageError(QStringLiteral("The document was not found."));
    if (!found->pdftoken())
        return pageError(QStringLiteral("The document has no pages to put a paper under."));
    pdf::Result<pdf::Document> opened = pdf::Document::fromBytes(paperPdf);
    if (!opened)
        return opened.error();
    if (opened.value().pageCount() < 1)
        return pageError(QStringLiteral("The paper has no page."));
    pdf::Document paper = pdf::Document::createEmpty();
    if (pdf::Result<void> copied = paper.insertPageCopy(opened.value(), 0, 0); !copied)
        return copied;
    // Only the paper's page itself is wanted; its annotations and form fields would otherwise be
    // repeated on every replaced page.
    if (pdf::Result<void> stripped = paper.removeAnnotationsAndFormFields(); !stripped)
        return stripped;
    pdf::Result<pdf::PageGeometry> geometry = paper.pageGeometry(0);
    if (!geometry)
        return geometry.error();

    NoteSlicePages pages = NoteSlicePages::of(*found);
    const pdf::NoteLayout before = pages.layout();
    const QList<int> replaced = normalisedPageIndices(indices, before.pageCount());
    if (replaced.isEmpty())
        return {};
    std::vector<QSizeF> afterSizes = before.pageSizes();
    // A replaced page takes the size of the paper, whatever size it had before.
    for (int index : replaced)
        afterSizes[size_t(index)] = geometry.value().displayedMediaSize();
    if (pdf::Result<void> removed = pages.removePages(*found, replaced); !removed)
        return removed;
    persistence::NotePDFStorage storage(m_factories);
    // `replaced` is ascending, so each insertion fills the gap its old page left and the pages
    // after it return to their former indices.
    for (int index : replaced) {
        if (pdf::Result<void> inserted = storage.insertPage(*found, paper, 0, index); !inserted)
            return inserted;
    }
    relocatePageContent(*found, context, before, pdf::NoteLayout::ofSizes(afterSizes), identityTargets(before.pageCount()),
                        m_mainContext, m_contentWrites);
    return {};
}

}  // namespace pages
