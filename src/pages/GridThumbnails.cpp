#include "pages/GridThumbnails.h"

#include "pages/NotePageSlots.h"

#include "thumbnails/PageThumbnail.h"

namespace pages {

std::optional<QImage> gridThumbnail(const persistence::Note &note, NoteSlicePages &pages, const pdf::NoteLayout &layout,
                                    int index, double scale)
{
    if (index < 0 || index >= pages.pageCount() || index >= layout.pageCount())
        return std::nullopt;
    thumbnails::ThumbnailOptions options;
    options.layout = &layout;
    options.documentPageIndex = pages.localIndexOf(index);
    return thumbnails::pageThumbnailImage(note, pages.documentOf(index), index, scale, options);
}

}  // namespace pages
