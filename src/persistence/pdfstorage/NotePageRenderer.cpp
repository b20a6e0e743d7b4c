/*
 * Draws single pages of a note straight from its slices, without assembling the whole document.
 * The constructor reads the slices' data and gives each a range of page indexes; render finds the
 * slice for an index, has its renderer opened on first use, and translates between note and slice
 * page numbers. Although render is const, the renderer or error cached in a slice changes as pages
 * are drawn.
 */
#include "persistence/pdfstorage/NotePageRenderer.h"

#include "persistence/entities/DocumentEntities.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/pdf/GuardedRender.h"

#include <algorithm>

namespace persistence {

NotePageRenderer::NotePageRenderer(const Note &note)
{
    for (const auto &slice : NotePDFStorage::sortedPDFSlices(note)) {
        const int pagecount = std::max(0, slice->pagecount().value_or(0));
        if (pagecount == 0)
            continue;
        // A slice without data still takes up its page range, so later pages keep their numbers.
        // Page counts 3, 0 and 2 give starts 0 and 3, and 5 pages.
        m_slices.push_back({slice->data(), m_pageCount, pagecount, nullptr, std::nullopt});
        m_pageCount += pagecount;
    }
}

pdf::Result<std::shared_ptr<const pdf::PageRenderer>> NotePageRenderer::rendererOf(const Slice &slice)
{
    // A failure is remembered, so the slice is not tried again by this object.
    if (slice.unreadable)
        return *slice.unreadable;
    if (slice.renderer && slice.renderer.use_count() == 1)
        return slice.renderer;
    // Not opened yet, or still held by a drawing given up: a renderer is used by one drawing at a time.
    if (!slice.data) {
        slice.unreadable =
            pdf::Error{pdf::Error::Code::Damaged,
                       QStringLiteral("The stored pages from page %1 on are missing.").arg(slice.start + 1)};
        return *slice.unreadable;
    }
    pdf::Result<pdf::PageRenderer> opened = pdf::PageRenderer::fromBytes(*slice.data, slice.pagecount);
    if (!opened) {
        slice.unreadable = opened.error();
        return *slice.unreadable;
    }
    // This drops only the cache's hold on an earlier renderer; a drawing still using that one
    // keeps it alive.
    slice.renderer = std::make_shared<const pdf::PageRenderer>(std::move(opened).value());
    return slice.renderer;
}

pdf::Result<QImage> NotePageRenderer::render(int index, double scale, pdf::PageBox box,
                                             const pdf::RenderLimits &limits) const
{
    if (index < 0 || index >= m_pageCount)
        return pdf::Error{pdf::Error::Code::PageOutOfRange, QStringLiteral("There is no page %1.").arg(index + 1)};
    // Finds the last slice starting at or before the index. With starts 0 and 3, index 4 gives the
    // second slice and local page 1. The range check above rules out an empty list.
    const auto holding = std::upper_bound(m_slices.begin(), m_slices.end(), index,
                                          [](int page, const Slice &slice) { return page < slice.start; }) -
                         1;
    const pdf::Result<std::shared_ptr<const pdf::PageRenderer>> pages = rendererOf(*holding);
    if (!pages)
        return pages.error();
    const int local = index - holding->start;
    // The recorded page count can exceed what the opened data holds.
    if (local >= pages.value()->pageCount())
        return pdf::Error{pdf::Error::Code::PageUnreadable, QStringLiteral("Page %1 is not in its stored pages.").arg(index + 1)};
    pdf::Result<QImage> picture = pdf::renderGuarded(pages.value(), local, scale, box, limits);
    if (picture)
        return picture;
    // The guard names the slice's page; the note's page is the one its callers know.
    pdf::Error error = picture.error();
    if (error.code == pdf::Error::Code::TimedOut)
        error.message = QStringLiteral("Page %1 took too long to draw and was given up.").arg(index + 1);
    else if (error.code == pdf::Error::Code::Cancelled)
        error.message = QStringLiteral("Drawing page %1 was cancelled.").arg(index + 1);
    return error;
}

}  // namespace persistence
