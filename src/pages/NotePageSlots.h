#pragma once

#include "platform/pdf/DefaultPageSize.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/NoteLayout.h"

#include <QList>
#include <QSizeF>

#include <memory>

#include <optional>
#include <vector>

namespace persistence {
class Note;
class PDFSlice;
}  // namespace persistence

namespace pages {

// The size of a page slot of a note without a PDF (a notebook whose pages are its laid-out text), and of
// a page inserted without a PDF page of its own: the default page size.
inline constexpr double kDefaultPageWidth = pdf::kDefaultPageWidth;
inline constexpr double kDefaultPageHeight = pdf::kDefaultPageHeight;

// A note's stored pages read slice by slice from its PDF slices, each slice's bytes parsed once, without
// assembling the whole document. Slices without data or that cannot be read are left out, as the
// assembled document leaves them out. Nothing for a note without pdftoken. Runs on the queue of the
// note's context; the documents belong to the calling thread.
class NoteSlicePages {
public:
    static NoteSlicePages of(const persistence::Note &note);
    // The pages as the editor shows them: while the note's import still stores them (pdftoken
    // "PDFLOADING") and the note holds the import's copy in memory (`preOpenedPDFBytes`), the copy's
    // pages, read from a document of this thread's own; otherwise `of`. Pages of the copy cannot be
    // removed (removePages refuses: there are no slices to rewrite yet).
    static NoteSlicePages shownOf(const persistence::Note &note);
    // Whether the pages are the import's copy (see shownOf).
    bool isImportCopy() const { return m_slices.size() != m_documents.size(); }

    int pageCount() const { return int(m_pages.size()); }
    const std::vector<std::optional<pdf::PageGeometry>> &geometries() const { return m_geometries; }
    pdf::NoteLayout layout() const { return pdf::NoteLayout(m_geometries); }
    // The slice document holding global page `index` and the page's index in it.
    const pdf::Document &documentOf(int index) const { return m_documents[size_t(m_pages[size_t(index)].first)]; }
    pdf::Document &documentOf(int index) { return m_documents[size_t(m_pages[size_t(index)].first)]; }
    int localIndexOf(int index) const { return m_pages[size_t(index)].second; }
    // A new one-page document holding a copy of the page; nothing when it cannot be copied.
    std::optional<pdf::Document> singlePage(int index) const;

    // Removes the pages (ascending, within the pages) from the slices that hold them, each slice
    // rewritten once; a slice left empty is deleted after its tombstone. Renews the note's pdftoken.
    // The reader is spent afterwards. On an error the slices already rewritten stay rewritten in the
    // context (roll it back to undo them) and the token is kept.
    pdf::Result<void> removePages(persistence::Note &note, const QList<int> &ascending);

private:
    std::vector<std::shared_ptr<persistence::PDFSlice>> m_slices;
    std::vector<pdf::Document> m_documents;
    std::vector<std::pair<int, int>> m_pages;
    std::vector<std::optional<pdf::PageGeometry>> m_geometries;
};

// The note's pages as they are stacked (pdf::NoteLayout over the slices' page geometries).
pdf::NoteLayout notePageLayout(const persistence::Note &note);

}  // namespace pages
