/*
 * Builds a note's page list as two parallel vectors, page geometries and drawing sources, where
 * the same index in both means the same page. They are filled from slice bytes opened as PDF
 * documents, from stored page counts, or from the copy an import holds in memory. sliceBytes reads
 * the store and comes first; fromSlices and the placeholder functions work on its result without
 * touching the note. layout and canvasDocument then turn the vectors into what the view draws, so
 * code that adds to one vector must add to the other.
 */
#include "pdfview/NotePages.h"

#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/pdf/FirstPageGeometry.h"

namespace pdfview {

namespace {

// Two missing geometries count as equal, and a missing one differs from a present one.
bool sameGeometry(const std::optional<pdf::PageGeometry> &a, const std::optional<pdf::PageGeometry> &b)
{
    if (!a || !b)
        return a.has_value() == b.has_value();
    return a->mediaBox == b->mediaBox && a->cropBox == b->cropBox && a->rotation == b->rotation;
}

}  // namespace

NotePages NotePages::fromNote(const persistence::Note &note)
{
    return fromSlices(sliceBytes(note));
}

std::vector<NotePages::SliceBytes> NotePages::sliceBytes(const persistence::Note &note)
{
    std::vector<SliceBytes> slices;
    for (const auto &slice : persistence::NotePDFStorage::sortedPDFSlices(note)) {
        // A skipped slice uses up no number: if the first of three slices has no data, the second
        // becomes slice0.
        const std::optional<QByteArray> data = slice->data();
        if (!data || data->isEmpty())
            continue;
        // Renderers are kept per slice: the key names the slice's place and bytes.
        slices.push_back(SliceBytes{*data, QStringLiteral("slice%1").arg(slices.size()), slice->pagecount()});
    }
    return slices;
}

NotePages NotePages::fromSlices(const std::vector<SliceBytes> &slices)
{
    NotePages pages;
    for (const SliceBytes &slice : slices)
        pages.appendDocument(slice.bytes, slice.rendererKey);
    return pages;
}

// An empty list gives 0 rather than nothing, so a note without slices yields an empty set of
// placeholders. A count of zero or less is treated like a missing one: 3 followed by 0 gives
// nothing, not 3.
std::optional<int> NotePages::storedPageCount(const std::vector<SliceBytes> &slices)
{
    int total = 0;
    for (const SliceBytes &slice : slices) {
        if (!slice.pageCount || *slice.pageCount <= 0)
            return std::nullopt;
        total += *slice.pageCount;
    }
    return total;
}

std::optional<NotePages> NotePages::placeholdersFromSlices(const std::vector<SliceBytes> &slices)
{
    // Checked before the first page is read, so no PDF bytes are parsed when the counts cannot be
    // used anyway.
    if (!storedPageCount(slices))
        return std::nullopt;
    return placeholdersFromSlices(slices, firstPageGeometry(slices));
}

std::optional<NotePages> NotePages::placeholdersFromSlices(const std::vector<SliceBytes> &slices,
                                                          const std::optional<pdf::PageGeometry> &firstPage)
{
    // This check is also what allows the page counts to be dereferenced in the loop below.
    if (!storedPageCount(slices))
        return std::nullopt;
    // Pages of one document mostly share a size: in the first page's, the tiles drawn and the place
    // scrolled to stay good once the real sizes are read.
    const pdf::PageGeometry size = firstPage.value_or(placeholderGeometry());
    NotePages pages;
    for (const SliceBytes &slice : slices)
        pages.appendPlaceholders(slice.bytes, slice.rendererKey, *slice.pageCount, size);
    return pages;
}

std::optional<pdf::PageGeometry> NotePages::firstPageGeometry(const std::vector<SliceBytes> &slices)
{
    if (slices.empty())
        return std::nullopt;
    const pdf::Result<pdf::PageGeometry> first = pdf::firstPageGeometry(slices.front().bytes);
    return first ? std::optional<pdf::PageGeometry>(first.value()) : std::nullopt;
}

pdf::PageGeometry NotePages::placeholderGeometry()
{
    pdf::PageGeometry geometry;
    geometry.mediaBox = QRectF(0, 0, pdf::NoteLayout::kUnreadablePageWidth, pdf::NoteLayout::kUnreadablePageHeight);
    geometry.cropBox = geometry.mediaBox;
    return geometry;
}

// The bytes are not compared; the renderer key and page index stand for them. Keys such as slice0
// repeat from note to note, so the answer is meaningful for two readings of the same note.
bool NotePages::sameGeometryAs(const NotePages &other) const
{
    // Equal counts keep the index into the other object's vectors within range.
    if (pageCount() != other.pageCount())
        return false;
    for (size_t i = 0; i < m_geometries.size(); ++i) {
        const canvas::PageSource &a = m_sources[i];
        const canvas::PageSource &b = other.m_sources[i];
        if (!sameGeometry(m_geometries[i], other.m_geometries[i]) || a.rendererToken != b.rendererToken ||
            a.index != b.index)
            return false;
    }
    return true;
}

std::optional<canvas::PageSource> NotePages::firstPageSource(const std::vector<SliceBytes> &slices)
{
    if (slices.empty())
        return std::nullopt;
    // A stored count of zero or less is passed on as unknown, but the source itself is still
    // returned.
    const SliceBytes &first = slices.front();
    return canvas::PageSource{first.rendererKey, first.bytes, 0,
                              first.pageCount && *first.pageCount > 0 ? first.pageCount : std::nullopt};
}

std::optional<canvas::PageSource> NotePages::secondPageSource(const std::vector<SliceBytes> &slices)
{
    int start = 0;
    for (const SliceBytes &slice : slices) {
        // The slice that would hold the second page needs a usable count too, not just those
        // before it.
        if (!slice.pageCount || *slice.pageCount <= 0)
            return std::nullopt;
        // start is the number of pages before this slice. With counts 1 and 4, the first slice
        // fails the test (0 + 1 is not above 1) and the second gives index 1 - 1 = 0; with a
        // single slice of 5 pages the index is 1.
        if (start + *slice.pageCount > 1)
            return canvas::PageSource{slice.rendererKey, slice.bytes, 1 - start, slice.pageCount};
        start += *slice.pageCount;
    }
    return std::nullopt;
}

// The source is taken by value, so the caller's copy keeps its plain key. Token "a" and key
// "slice0" give "a/slice0".
canvas::PageSource NotePages::underToken(const QString &token, canvas::PageSource source)
{
    source.rendererToken = token + QLatin1Char('/') + source.rendererToken;
    return source;
}

NotePages NotePages::fromBytes(const QByteArray &bytes)
{
    NotePages pages;
    pages.appendDocument(bytes, QStringLiteral("document"));
    return pages;
}

std::optional<NotePages> NotePages::fromImportCopy(const persistence::Note &note,
                                                  const std::vector<SliceBytes> &slices)
{
    // A stored slice with data takes precedence over the import's copy, even while that copy is
    // still there.
    if (!note.preOpenedPDF || note.preOpenedPDFBytes.isEmpty() || !slices.empty())
        return std::nullopt;
    const pdf::Document &document = *note.preOpenedPDF;
    NotePages pages;
    const int count = document.pageCount();
    pages.m_geometries.reserve(size_t(count));
    pages.m_sources.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        pdf::Result<pdf::PageGeometry> geometry = document.pageGeometry(i);
        // A page whose geometry cannot be read keeps an empty entry, so the pages after it hold
        // their index.
        pages.m_geometries.push_back(geometry ? std::optional<pdf::PageGeometry>(geometry.value()) : std::nullopt);
        // The user's file: no page count of ours to speed up its opening.
        pages.m_sources.push_back(canvas::PageSource{QStringLiteral("import"), note.preOpenedPDFBytes, i, std::nullopt});
    }
    return pages;
}

std::optional<NotePages> NotePages::storedInPlaceOf(const std::vector<SliceBytes> &slices, const NotePages &shown)
{
    std::optional<NotePages> stored = placeholdersFromSlices(slices);
    // Equal page counts keep the two vectors parallel once the geometries are replaced below. An
    // empty shown document gives nothing, even though zero pages would match zero.
    if (!stored || stored->pageCount() != shown.pageCount() || shown.pageCount() == 0)
        return std::nullopt;
    stored->m_geometries = shown.m_geometries;
    return stored;
}

// Bytes that cannot be opened add no pages, so the pages of later slices move up. A single
// unreadable page inside an open document still takes its place, with an empty geometry.
void NotePages::appendDocument(const QByteArray &bytes, const QString &rendererKey)
{
    pdf::Result<pdf::Document> document = pdf::Document::fromBytes(bytes);
    if (!document)
        return;
    const int count = document.value().pageCount();
    for (int i = 0; i < count; ++i) {
        pdf::Result<pdf::PageGeometry> geometry = document.value().pageGeometry(i);
        m_geometries.push_back(geometry ? std::optional<pdf::PageGeometry>(geometry.value()) : std::nullopt);
        m_sources.push_back(canvas::PageSource{rendererKey, bytes, i, count});
    }
}

// The sources match those appendDocument would make for the same bytes and count, so replacing
// placeholders with read pages leaves the renderer keys and page indexes unchanged.
void NotePages::appendPlaceholders(const QByteArray &bytes, const QString &rendererKey, int count,
                                   const pdf::PageGeometry &geometry)
{
    for (int i = 0; i < count; ++i) {
        m_geometries.push_back(geometry);
        m_sources.push_back(canvas::PageSource{rendererKey, bytes, i, count});
    }
}

void NotePages::appendCopies(int index, int count)
{
    if (index < 0 || index >= pageCount())
        return;
    // Copies go at the end, so index keeps naming the same page throughout the loop. push_back
    // accepts an element of its own vector even when it has to reallocate. A count of zero or less
    // adds nothing.
    for (int i = 0; i < count; ++i) {
        m_geometries.push_back(m_geometries[size_t(index)]);
        m_sources.push_back(m_sources[size_t(index)]);
    }
}

pdf::NoteLayout NotePages::layout() const
{
    return pdf::NoteLayout(m_geometries);
}

canvas::CanvasDocument NotePages::canvasDocument(const QString &token) const
{
    std::vector<canvas::PageSource> sources;
    sources.reserve(m_sources.size());
    // Renderers are kept per document token and slice, so bytes of another token never meet them.
    for (const canvas::PageSource &source : m_sources)
        sources.push_back(underToken(token, source));
    // Sources are passed in the same order as the layout's pages, since the two are matched by
    // index.
    return canvas::CanvasDocument::fromLayout(token, layout(), std::move(sources));
}

}  // namespace pdfview
