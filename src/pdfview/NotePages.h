#pragma once

#include "platform/canvas/CanvasDocument.h"
#include "platform/pdf/Document.h"

#include <QString>

#include <optional>
#include <vector>

namespace persistence {
class Note;
}

namespace pdfview {

// The pages a PDF view shows for a note: each page's geometry and where its picture comes from, read
// straight from the note's PDF slices (each slice opened once for its page geometry), so a long note
// opens without its whole document being assembled. Reading the geometry of a long note takes a while:
// the view first shows placeholder pages counted from the slices' stored page counts, and reads the
// real geometry off the main thread (sliceBytes on the main thread, fromSlices on a worker). Slices without data or
// that cannot be read are left out, as the note's assembled document leaves them out. Copies of a page
// (a notebook filled up or grown) share its source and exist only here.
class NotePages {
public:
    NotePages() = default;
    static NotePages fromNote(const persistence::Note &note);

    // A slice's bytes, the key its renderers are kept under and its stored page count, taken from the
    // store on the main thread.
    struct SliceBytes {
        QByteArray bytes;
        QString rendererKey;
        std::optional<int> pageCount;
    };
    // The note's slices with data, in order. Main thread (the note's context). Each call reads the slices'
    // rows (their bytes) from the store again: a caller that needs them for several steps reads them once
    // and hands them on.
    static std::vector<SliceBytes> sliceBytes(const persistence::Note &note);
    // The pages of those slices, each slice opened for its page geometry. Any thread.
    static NotePages fromSlices(const std::vector<SliceBytes> &slices);
    // The pages the slices' stored page counts add up to; nothing when a slice has no stored count (its
    // pages must be read to be counted).
    static std::optional<int> storedPageCount(const std::vector<SliceBytes> &slices);
    // Placeholder pages, without reading the slices' page trees: as many as the slices' stored page
    // counts say, each in the size of the note's first page (read alone, pdf::firstPageGeometry), or
    // of placeholderGeometry() when that cannot be read; drawn from the right page of its slice.
    // Nothing when a slice has no stored page count.
    static std::optional<NotePages> placeholdersFromSlices(const std::vector<SliceBytes> &slices);
    // The same with the first page's size already read (firstPageGeometry).
    static std::optional<NotePages> placeholdersFromSlices(const std::vector<SliceBytes> &slices,
                                                           const std::optional<pdf::PageGeometry> &firstPage);
    // The size of the note's first page, read alone from the first slice (pdf::firstPageGeometry);
    // nothing when there is no slice or the page cannot be read.
    static std::optional<pdf::PageGeometry> firstPageGeometry(const std::vector<SliceBytes> &slices);
    // US Letter, the size of a page whose size is unknown.
    static pdf::PageGeometry placeholderGeometry();
    // Whether both hold the same pages, each of the same geometry and from the same place of its slice.
    bool sameGeometryAs(const NotePages &other) const;
    // Pages of one whole document's bytes (a cover, a paper background, a test).
    static NotePages fromBytes(const QByteArray &bytes);
    // The pages of a note whose import is still writing them, drawn from the import's copy in memory
    // (`preOpenedPDF` for the geometry, `preOpenedPDFBytes` for the pictures). Nothing when the note has
    // a stored slice with data (`slices`, its sliceBytes) or no such copy. Main thread (the note's context).
    static std::optional<NotePages> fromImportCopy(const persistence::Note &note, const std::vector<SliceBytes> &slices);
    // The note's stored pages (`slices`, its sliceBytes) in place of `shown`, the import's copy of the same
    // pages: each keeps its shown geometry and is drawn from its slice from now on. Nothing when the slices'
    // stored page counts do not add up to the shown pages (they must then be read).
    static std::optional<NotePages> storedInPlaceOf(const std::vector<SliceBytes> &slices, const NotePages &shown);

    // Where the note's first page is drawn from, without opening any slice (its page count as stored):
    // what the view starts drawing while the pages are read. Nothing without a slice.
    static std::optional<canvas::PageSource> firstPageSource(const std::vector<SliceBytes> &slices);
    // The same for the second page, found by the stored page counts; nothing when the slices before it
    // have no stored count or the note has one page.
    static std::optional<canvas::PageSource> secondPageSource(const std::vector<SliceBytes> &slices);
    // The source as the canvas gets it under a document token (renderers are kept per token and slice).
    static canvas::PageSource underToken(const QString &token, canvas::PageSource source);

    int pageCount() const { return int(m_geometries.size()); }
    // Appends `count` copies of page `index`; nothing for an index outside the pages.
    void appendCopies(int index, int count);

    pdf::NoteLayout layout() const;
    // The pages for the canvas, under the token (new pictures for a new token).
    canvas::CanvasDocument canvasDocument(const QString &token) const;

private:
    void appendDocument(const QByteArray &bytes, const QString &rendererKey);
    void appendPlaceholders(const QByteArray &bytes, const QString &rendererKey, int count,
                            const pdf::PageGeometry &geometry);

    std::vector<std::optional<pdf::PageGeometry>> m_geometries;
    std::vector<canvas::PageSource> m_sources;
};

}  // namespace pdfview
