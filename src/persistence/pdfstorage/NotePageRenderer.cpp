#include "persistence/pdfstorage/NotePageRenderer.h"

#include "persistence/entities/DocumentEntities.h"
#include "persistence/pdfstorage/NotePDFStorage.h"

#include <algorithm>

namespace persistence {

NotePageRenderer::NotePageRenderer(const Note &note)
{
    for (const auto &slice : NotePDFStorage::sortedPDFSlices(note)) {
        const int pagecount = std::max(0, slice->pagecount().value_or(0));
        if (pagecount == 0)
            continue;
        m_slices.push_back({slice->data(), m_pageCount, pagecount, std::nullopt});
        m_pageCount += pagecount;
    }
}

pdf::Result<QImage> NotePageRenderer::render(int index, double scale, pdf::PageBox box,
                                             const pdf::RenderLimits &limits) const
{
    if (index < 0 || index >= m_pageCount)
        return pdf::Error{pdf::Error::Code::PageOutOfRange, QStringLiteral("There is no page %1.").arg(index + 1)};
    const auto holding = std::upper_bound(m_slices.begin(), m_slices.end(), index,
                                          [](int page, const Slice &slice) { return page < slice.start; }) -
                         1;
    const Slice &slice = *holding;
    if (!slice.renderer) {
        if (!slice.data)
            slice.renderer = pdf::Error{pdf::Error::Code::Damaged,
                                        QStringLiteral("The stored pages from page %1 on are missing.").arg(slice.start + 1)};
        else
            slice.renderer = pdf::PageRenderer::fromBytes(*slice.data, slice.pagecount);
    }
    if (!*slice.renderer)
        return slice.renderer->error();
    const pdf::PageRenderer &pages = slice.renderer->value();
    const int local = index - slice.start;
    if (local >= pages.pageCount())
        return pdf::Error{pdf::Error::Code::PageUnreadable, QStringLiteral("Page %1 is not in its stored pages.").arg(index + 1)};
    return pages.render(local, scale, box, limits);
}

}  // namespace persistence
