#pragma once

#include <QImage>

#include <optional>

namespace persistence {
class Note;
}

namespace pdf {
class NoteLayout;
}

namespace pages {

class NoteSlicePages;

// The grid's picture of page `index`: the page with everything on it, at half its point size (scale
// 0.5), drawn from the slice that stores it, so the first screen of a long note needs no assembled
// document. Nothing for an index outside the pages. Runs on the queue of the note's context.
std::optional<QImage> gridThumbnail(const persistence::Note &note, NoteSlicePages &pages, const pdf::NoteLayout &layout,
                                    int index, double scale = 0.5);

}  // namespace pages
