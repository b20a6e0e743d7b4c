#include "pages/GridThumbnails.h"

#include "pages/NotePageSlots.h"

#include "annotations/WatermarkPage.h"
#include "thumbnails/PageThumbnail.h"

namespace pages {

namespace {

// The grid's and the strip's pictures are small: their page raster is drawn at the output's resolution
// (twice the scale, for screens of twice the point resolution) rather than oversampled. They show the
// note's watermark, as the page does in the editor.
thumbnails::ThumbnailOptions gridOptions(double scale)
{
    // It holds nothing: one serves every picture, on any thread.
    static annotations::WatermarkPage watermark;
    thumbnails::ThumbnailOptions options;
    options.rasterFactor = scale * 2;
    options.decoration = &watermark;
    return options;
}

}  // namespace

std::optional<QImage> gridThumbnail(const persistence::Note &note, NoteSlicePages &pages, const pdf::NoteLayout &layout,
                                    int index, double scale)
{
    if (index < 0 || index >= pages.pageCount() || index >= layout.pageCount())
        return std::nullopt;
    thumbnails::ThumbnailOptions options = gridOptions(scale);
    options.layout = &layout;
    options.documentPageIndex = pages.localIndexOf(index);
    return thumbnails::pageThumbnailImage(note, pages.documentOf(index), index, scale, options);
}

std::vector<std::optional<QImage>> gridThumbnails(const persistence::Note &note, NoteSlicePages &pages,
                                                  const pdf::NoteLayout &layout, const QList<int> &indices,
                                                  double scale)
{
    std::vector<thumbnails::ThumbnailPage> wanted;
    wanted.reserve(size_t(indices.size()));
    for (int index : indices) {
        thumbnails::ThumbnailPage page;
        if (index >= 0 && index < pages.pageCount() && index < layout.pageCount()) {
            page.document = &pages.documentOf(index);
            page.documentPageIndex = pages.localIndexOf(index);
            page.pageIndex = index;
        }
        wanted.push_back(page);
    }
    return thumbnails::pageThumbnailImages(note, wanted, scale, layout, gridOptions(scale));
}

}  // namespace pages
