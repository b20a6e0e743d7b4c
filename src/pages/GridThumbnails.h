#pragma once

#include <QImage>
#include <QList>

#include <optional>
#include <vector>

namespace persistence {
class Note;
}

namespace pdf {
class NoteLayout;
}

namespace pages {

class NoteSlicePages;

// The grid's picture of page `index`: the page with everything on it, at half its point size (scale
// 0.5), its page raster at the picture's own resolution, drawn from the slice that stores it, so the first screen of a long note needs no assembled
// document. Nothing for an index outside the pages. Runs on the queue of the note's context.
std::optional<QImage> gridThumbnail(const persistence::Note &note, NoteSlicePages &pages, const pdf::NoteLayout &layout,
                                    int index, double scale = 0.5);
// The pictures of several pages at once, their page rasters drawn side by side on the shared scheduler's
// workers (the first screen of the grid); one result per index, in order, nothing for an index outside
// the pages. Runs on the queue of the note's context.
std::vector<std::optional<QImage>> gridThumbnails(const persistence::Note &note, NoteSlicePages &pages,
                                                  const pdf::NoteLayout &layout, const QList<int> &indices,
                                                  double scale = 0.5);

}  // namespace pages
