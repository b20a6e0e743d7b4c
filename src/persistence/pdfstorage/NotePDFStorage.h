#pragma once

#include "persistence/pdfstorage/AssembledPDFCache.h"
#include "persistence/pdfstorage/SliceFilling.h"
#include "platform/pdf/Document.h"

#include <QList>

#include <memory>
#include <optional>

namespace persistence {

class EntityFactories;
class Note;
class NotePageGeometry;
class PDFSlice;

// The value of `pdftoken` while an import is still writing a note's pages.
inline constexpr const char *kPDFLoadingToken = "PDFLOADING";

// How a note keeps its PDF: an ordered run of PDFSlice records, each a complete small PDF of a few
// consecutive pages (at most kMaximumSliceBytes of single-page encodings, SliceFilling.h), read in
// ascending `order`. Global page p is page p - start of the slice whose pages start at `start`.
//
// Every operation runs on the queue of the note's context, changes that context and saves nothing.
// Writers end by setting `pdftoken` to a new UUID; on a failure they return the error and leave the
// token as it was (slices already replaced in the context stay replaced: roll the context back to
// undo them). Every slice deletion is preceded by the slice's deletion tombstone, so devices that share
// the note delete it too. Slices whose data is missing or unreadable are skipped by readers.
class NotePDFStorage {
public:
    // `cache` (optional, not owned) keeps assembled documents per note and token.
    explicit NotePDFStorage(EntityFactories &factories, AssembledPDFCache *cache = nullptr);

    // The slices of all groups of the note by ascending order, without those deleted in the context.
    static QList<std::shared_ptr<PDFSlice>> sortedPDFSlices(const Note &note);

    // A new document holding copies of all stored pages in order. Without slices: a copy of
    // preOpenedPDF when set, else an empty document. With a cache, the pages are assembled once per
    // token. Every document handed out is entered for the note in documentNoteRegistry().
    pdf::Result<pdf::Document> pdfDocument(const Note &note) const;
    // What pdfDocument assembles, read from the note on its context. Assembling it touches no note or
    // context, so a caller may read the note on its queue and assemble on another thread.
    struct StoredPages {
        QList<QByteArray> slices;                          // the slices' data in order; none missing
        std::optional<pdf::Result<pdf::Document>> preOpened;  // a copy of preOpenedPDF, without slices
        std::optional<QString> recordName;
        std::optional<QString> cacheToken;  // set when the assembled pages may be cached
    };
    StoredPages storedPages(const Note &note) const;
    // The same document pdfDocument(note) gives, from the pages read; any thread.
    pdf::Result<pdf::Document> pdfDocument(StoredPages pages) const;
    // The first slice's own document, whose page 0 is the note's first page; nothing without slices
    // or when the first slice has no readable data.
    std::optional<pdf::Document> firstPDFPage(const Note &note) const;

    // Writes the document's pages, annotations and form fields removed, into slices.
    // With `resplit`: every slice is tombstoned and deleted and the pages are split afresh (orders
    // 0, 100, 200 ...). Without: only the slice holding `pageIndex` is refilled from the same page range
    // of the document; pages that no longer fit go to one new slice behind it. PageOutOfRange when no
    // slice holds the index, or the document lacks the slice's pages: nothing is written and the token
    // is kept.
    pdf::Result<void> savePDFDocument(Note &note, const pdf::Document &document, int pageIndex, bool resplit);
    // The two halves of savePDFDocument with `resplit`, for a caller that splits off the note's queue:
    // splitIntoSlices packs the document's pages, annotations and form fields removed (from a copy; the
    // document itself is left as it is), into slice files by the size rule; it touches no note or
    // context, so it runs on any thread that has the document to itself. storeSplit then tombstones and deletes every slice of the note, stores these in their
    // order (orders 0, 100, 200 ...) and renews the token. Together they store what savePDFDocument does.
    static pdf::Result<QList<FilledSlice>> splitIntoSlices(const pdf::Document &pages);
    void storeSplit(Note &note, const QList<FilledSlice> &slices);
    // Inserts a copy of page `sourceIndex` of `source` before global page `index` (index == page count
    // appends to the last slice; a note without slices gets slice 0 with the page). Pages pushed out of
    // the slice go to a new slice behind it.
    pdf::Result<void> insertPage(Note &note, const pdf::Document &source, int sourceIndex, int index);
    // Inserts copies of every page of `pages` before global page `index` (index at or beyond the page
    // count appends after the last page; a note without slices gets them as its only slices) without
    // measuring or copying the pages already stored: the slice holding `index`, when `index` falls inside
    // it, is split there into two slices (each holds fewer of the same pages, so each still keeps to the
    // size rule), and the new pages go into slices of their own between its halves, filled by the size
    // rule. Nothing changes for a document without pages. On an error the token is kept.
    pdf::Result<void> insertPages(Note &note, const pdf::Document &pages, int index);
    // Removes global page `index`; a slice left empty is tombstoned and deleted. PageOutOfRange (token
    // kept) when no slice holds it.
    pdf::Result<void> removePage(Note &note, int index);
    // Turns page `index` a quarter clockwise and moves the note's annotations to follow: all of them
    // sideways when the widest page changed, those below the page down by its change of height.
    pdf::Result<void> rotatePage(Note &note, int index, NotePageGeometry &geometry);

private:
    pdf::Result<pdf::Document> assembledDocument(const Note &note) const;
    pdf::Result<pdf::Document> assembledDocument(StoredPages pages) const;
    struct Located {
        std::shared_ptr<PDFSlice> slice;
        int start = 0;
        int position = -1;  // in the sorted list
    };
    static std::optional<Located> locate(const QList<std::shared_ptr<PDFSlice>> &slices, int index);
    std::shared_ptr<PDFSlice> newSlice(Note &note);
    // A new slice holding `data`, placed right behind `after`; renumbers the note's orders (k x 100)
    // when the gap behind `after` is too narrow to split.
    // Returns the new slice.
    std::shared_ptr<PDFSlice> insertSliceBehind(Note &note, const QList<std::shared_ptr<PDFSlice>> &sorted,
                                                int afterPosition, const QByteArray &data, int pagecount);
    pdf::Result<void> refill(Note &note, const QList<std::shared_ptr<PDFSlice>> &sorted, int position,
                             const pdf::Document &document, int from, int end);
    static void renewToken(Note &note);
    static void deleteSlice(const std::shared_ptr<PDFSlice> &slice);

    EntityFactories &m_factories;
    AssembledPDFCache *m_cache;
};

}  // namespace persistence
