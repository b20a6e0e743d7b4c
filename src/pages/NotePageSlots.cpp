/*
 * Maps a note's global page numbers to the slice documents that hold the pages. Reading fills
 * parallel lists: slices with their documents by slot, and page pairs with their geometries by
 * global index. Lookups, single page copies and removal all go through the pairs. Removal rewrites
 * the slices and empties the page lists, so the note has to be read again before further use.
 */
#include "pages/NotePageSlots.h"

#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/foundation/Uuid.h"
#include "platform/store/ManagedObjectContext.h"

namespace pages {

NoteSlicePages NoteSlicePages::of(const persistence::Note &note)
{
    NoteSlicePages pages;
    if (!note.pdftoken())
        return pages;
    for (const auto &slice : persistence::NotePDFStorage::sortedPDFSlices(note)) {
        const std::optional<QByteArray> data = slice->data();
        if (!data)
            continue;
        pdf::Result<pdf::Document> document = pdf::Document::fromBytes(*data);
        if (!document)
            continue;
        // The slot is taken before the push, and a skipped slice takes none, so later pages move
        // up. Slices of 3 and 2 pages give (0,0), (0,1), (0,2), (1,0), (1,1): global page 4 is
        // local page 1 of slot 1.
        const int slot = int(pages.m_documents.size());
        pages.m_slices.push_back(slice);
        pages.m_documents.push_back(std::move(document).value());
        const pdf::Document &held = pages.m_documents.back();
        for (int i = 0; i < held.pageCount(); ++i) {
            pdf::Result<pdf::PageGeometry> geometry = held.pageGeometry(i);
            // A page whose geometry cannot be read still gets an empty entry, which keeps this
            // list aligned with m_pages.
            pages.m_geometries.push_back(geometry ? std::optional<pdf::PageGeometry>(geometry.value())
                                                  : std::nullopt);
            pages.m_pages.emplace_back(slot, i);
        }
    }
    return pages;
}

NoteSlicePages NoteSlicePages::shownOf(const persistence::Note &note)
{
    const bool loading = note.pdftoken() == QLatin1String(persistence::kPDFLoadingToken);
    if (!loading || note.preOpenedPDFBytes.isEmpty())
        return of(note);
    NoteSlicePages stored = of(note);
    // Slices that can already be read win over the copy in memory, even while the token still says
    // loading.
    if (stored.pageCount() > 0)
        return stored;
    pdf::Result<pdf::Document> document = pdf::Document::fromBytes(note.preOpenedPDFBytes);
    if (!document)
        return stored;
    // No slice is added beside the document; this difference in size is what isImportCopy tests.
    NoteSlicePages pages;
    pages.m_documents.push_back(std::move(document).value());
    const pdf::Document &held = pages.m_documents.back();
    for (int i = 0; i < held.pageCount(); ++i) {
        pdf::Result<pdf::PageGeometry> geometry = held.pageGeometry(i);
        pages.m_geometries.push_back(geometry ? std::optional<pdf::PageGeometry>(geometry.value()) : std::nullopt);
        pages.m_pages.emplace_back(0, i);
    }
    return pages;
}

std::optional<pdf::Document> NoteSlicePages::singlePage(int index) const
{
    if (index < 0 || index >= pageCount())
        return std::nullopt;
    pdf::Document page = pdf::Document::createEmpty();
    if (!page.insertPageCopy(documentOf(index), localIndexOf(index), 0))
        return std::nullopt;
    return page;
}

pdf::Result<void> NoteSlicePages::removePages(persistence::Note &note, const QList<int> &ascending)
{
    if (isImportCopy())
        return pdf::Error{pdf::Error::Code::InvalidArgument, QStringLiteral("The pages are still being added.")};
    // Local page indices to remove, grouped by slot. Indices out of range are ignored; the input
    // must be free of duplicates, since each entry removes one page.
    std::vector<std::vector<int>> perSlice(m_documents.size());
    for (int index : ascending) {
        if (index >= 0 && index < pageCount())
            perSlice[size_t(m_pages[size_t(index)].first)].push_back(m_pages[size_t(index)].second);
    }
    for (size_t s = 0; s < perSlice.size(); ++s) {
        if (perSlice[s].empty())
            continue;
        pdf::Document &document = m_documents[s];
        // Back to front, because a removal shifts the later pages down: for local pages 1 and 3,
        // taking 3 first leaves 1 valid.
        for (auto local = perSlice[s].rbegin(); local != perSlice[s].rend(); ++local) {
            if (pdf::Result<void> removed = document.removePage(*local); !removed)
                return removed;
        }
        const std::shared_ptr<persistence::PDFSlice> &slice = m_slices[s];
        if (document.pageCount() == 0) {
            slice->createDeletionTombstone();
            slice->managedObjectContext()->deleteObject(slice);
            continue;
        }
        pdf::Result<QByteArray> bytes = document.toBytes();
        if (!bytes)
            return bytes.error();
        slice->setData(bytes.value());
        slice->setPagecount(document.pageCount());
    }
    // Reached only when every affected slice was rewritten or deleted.
    note.setPdftoken(foundation::newUuidString());
    m_pages.clear();
    m_geometries.clear();
    return {};
}

pdf::NoteLayout notePageLayout(const persistence::Note &note)
{
    return NoteSlicePages::of(note).layout();
}

}  // namespace pages
