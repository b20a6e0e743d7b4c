#pragma once

#include <QImage>

#include <optional>

namespace pdf {
class Document;
}
namespace persistence {
class Note;
}

namespace thumbnails {

// The size of the picture: `scale` as pageThumbnailImage takes it (scale x 2 pixels per point of the page
// as shown), or, when `width` is positive, the scale that makes the picture that many pixels wide.
struct LibraryPictureSize {
    double scale = 0.5;
    int width = 0;
};

// The note's first page as the library shows it: the PDF page (a notebook's paper) with the note's
// watermark, a notebook's typed text where it lies on the page, and every annotation over them. A
// notebook's typed text lies over its paper and under its annotations, as on the canvas, so it is laid
// into the first page of `document` (the note's own PDF, NotePDFStorage::pdfDocument), which this
// changes. None when the note has no page to draw. Runs on the queue of the note's context, which alone
// uses `document`.
std::optional<QImage> libraryFirstPagePicture(const persistence::Note &note, pdf::Document &document, LibraryPictureSize size);

}  // namespace thumbnails
