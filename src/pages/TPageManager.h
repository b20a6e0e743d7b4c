#pragma once

#include "pages/CopiedPageRecord.h"
#include "pages/PageContent.h"

#include "persistence/entities/CoreObject.h"
#include "platform/pdf/Result.h"

#include <QByteArray>
#include <QList>
#include <QSizeF>

#include <memory>

namespace store {
class ManagedObjectContext;
}

namespace persistence {
class EntityFactories;
class Note;
}  // namespace persistence

namespace pages {

// Whole pages of a note moved together with what lies on them. Annotation geometry lives in the stacked
// page space (pages top to bottom without gaps, each centred on the widest); an annotation or group
// belongs to the page whose band holds its `boundy1`. Every operation reads where the pages are from the
// note itself (its slices), so a caller's page list that has gone stale cannot make it act on the wrong
// band; every operation keeps each remaining object on its page and centred with it, changes the context
// it is given (on that context's queue) and saves nothing: the caller saves, as one undo step.
//
// A note without pdftoken (a notebook) has page slots of 612 x 792: operations move and copy content
// by those slots and add or remove no PDF page.
class TPageManager {
public:
    // `mainContext` is passed to the rectangle writer, which empties the outline caches of its copies.
    explicit TPageManager(persistence::EntityFactories &factories,
                          std::weak_ptr<store::ManagedObjectContext> mainContext = {});

    // The copied-page record of page `index`; an empty array for an index outside the note's pages.
    QByteArray copyPage(const persistence::Note &note, int index, store::ManagedObjectContext &context) const;
    // Records of several pages, in the order given (the note's pages read once).
    QList<QByteArray> copyPages(const persistence::Note &note, const QList<int> &indices,
                                store::ManagedObjectContext &context) const;

    // The ungrouped annotations whose `boundy1` lies in [y, y + height), then the groups, each by order.
    QList<std::shared_ptr<persistence::CoreObject>> annotationsInPageRange(const persistence::Note &note,
                                                                          store::ManagedObjectContext &context,
                                                                          double y, double height) const;

    // Deletes the pages (any order, duplicates and indices outside the pages ignored) with everything on
    // them, each object after its deletion tombstone, and moves the rest up and sideways. Refuses to
    // delete every page of a note with a PDF. `note` may belong to another context: it is looked up in
    // `context` by object ID.
    pdf::Result<void> deletePages(const persistence::Note &note, const QList<int> &indices,
                                  store::ManagedObjectContext &context) const;

    // Inserts the pages of the records so that the first becomes page `index` (clamped to the pages),
    // recreating their annotations and groups under new record names, keeping each at its place on its
    // page; existing content below moves down (and sideways when the widest width changes). A record
    // without a PDF page gives a blank page of 612 x 792 in a note with a PDF. Records that do not decode
    // are skipped. Returns the displayed size of each inserted page.
    pdf::Result<QList<QSizeF>> insertPages(const persistence::Note &note, int index, const QList<QByteArray> &records,
                                           store::ManagedObjectContext &context) const;

    // Inserts every page of a PDF (its bytes) so that its first page becomes page `index`; the PDF's
    // own annotations become stored annotations of the note on their pages (those the import does not
    // take are dropped), none stays on the stored pages. Returns the displayed size of each page.
    pdf::Result<QList<QSizeF>> insertDocumentPages(const persistence::Note &note, int index, const QByteArray &pdfBytes,
                                                   store::ManagedObjectContext &context) const;

    // Moves the pages (ascending order kept, duplicates ignored) so that they stand together before page
    // `destination` of the current order (destination == page count: at the end). The objects on them
    // keep their record names. Returns the new index of the first moved page; an index outside the
    // note's pages is an error and nothing moves.
    pdf::Result<int> movePages(const persistence::Note &note, const QList<int> &indices, int destination,
                               store::ManagedObjectContext &context) const;

    // Turns the pages a quarter clockwise; their annotations are not turned, those below move with the
    // change of height, all of them sideways with the change of the widest width.
    pdf::Result<void> rotatePages(const persistence::Note &note, const QList<int> &indices,
                                  store::ManagedObjectContext &context) const;

    // Replaces the stored pages (and only those) by copies of the first page of the paper PDF, the paper's
    // annotations left out. Everything on a replaced page stays on it; when the paper's size differs,
    // what lies below moves with the change of height, and everything sideways with the widest width.
    pdf::Result<void> replacePageBackgrounds(const persistence::Note &note, const QList<int> &indices,
                                             const QByteArray &paperPdf, store::ManagedObjectContext &context) const;

    // How the operations change the annotations they move; both store the same. With
    // RowsWherePossible the moved positions are written to the rows by the context's save and reads
    // through the context see them only once saved (or once a later operation takes them up): for
    // callers that save the context right after the operation. As objects unless told otherwise.
    void setContentWrites(ContentWrites writes) { m_contentWrites = writes; }

private:
    std::shared_ptr<persistence::Note> noteIn(const persistence::Note &note, store::ManagedObjectContext &context) const;
    void tidy(persistence::Note &note) const;

    persistence::EntityFactories &m_factories;
    std::weak_ptr<store::ManagedObjectContext> m_mainContext;
    ContentWrites m_contentWrites = ContentWrites::Objects;
};

// The pages in ascending order without duplicates or indices outside [0, count).
QList<int> normalisedPageIndices(const QList<int> &indices, int count);

}  // namespace pages
