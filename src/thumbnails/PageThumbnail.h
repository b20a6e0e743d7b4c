#pragma once

#include "platform/pdf/NoteLayout.h"
#include "platform/pdf/PageRenderer.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace annotations {
class PageDecoration;
}

namespace pdf {
class Document;
}

namespace persistence {
class Annotation;
class Note;
}  // namespace persistence

namespace thumbnails {

class PageMarkup;

struct ThumbnailOptions {
    // Draws the markup records through the page; PdfPageMarkup when none is given.
    PageMarkup *markup = nullptr;
    // Draws the note's watermark over the page (not owned); without it no watermark is drawn.
    annotations::PageDecoration *decoration = nullptr;
    // The page picture's time budget and cancel flag.
    pdf::RenderLimits limits;
    // Where the note's pages lie, when the caller holds it for the document (not owned; it must be the
    // document's own): spares reading every page's geometry for each picture. Read from the document
    // when none is given.
    const pdf::NoteLayout *layout = nullptr;
    // The page's index in `document` when the document holds only some of the note's pages (the slice
    // that stores it): then `layout` must be given, the layout of the note's pages, and pageIndex is the
    // page's index in it.
    std::optional<int> documentPageIndex;
    // Pixels per point of the page raster instead of pageRasterFactor's (a picture wanted quickly gives
    // its output resolution, scale x 2).
    std::optional<double> rasterFactor;
};

// One page of several pictures made together: the document that holds it (not owned; several pages may
// share one), its index there and its index in the note's layout.
struct ThumbnailPage {
    pdf::Document *document = nullptr;
    int documentPageIndex = 0;
    int pageIndex = 0;
};

// The picture of page pageIndex of the note: the PDF page (its media box), the watermark, then the
// note's annotations whose top lies on the page, each drawn by its own drawing code in drawing order;
// markup is drawn through the page. The image is opaque, (w x scale) by (h x scale) points at a device
// pixel ratio of 2, w and h being the page's media box as shown. Annotations sit on the page as in the
// note's layout (pdf::NoteLayout): a page narrower than the widest gets them shifted left by half the
// difference.
//
// The page is rasterised at pageRasterFactor pixels per point, then drawn scaled. A page that cannot
// be drawn (damaged, over its time budget, whether or not poppler notices) shows
// PageRenderer::placeholder instead; so does a page whose
// geometry cannot be read, in its US Letter slot of the layout, with the records of that slot drawn
// over it but no markup.
//
// None for an index outside the document, a scale that is not finite and positive, a note without a
// context, a picture over PageRenderer's pixel caps, or a cancelled rendering. The page's PDF
// annotations are replaced by those of its markup records (so a second call gives the same image); the
// other pages are left as they are.
// Runs on the queue of the note's context.
std::optional<QImage> pageThumbnailImage(const persistence::Note &note, pdf::Document &document, int pageIndex,
                                         double scale, const ThumbnailOptions &options = {});

// Several pictures as pageThumbnailImage makes each, their page rasters drawn side by side on the shared
// scheduler's workers while the records are drawn here; one result per page, in order. `layout` is the
// note's layout (options.layout and options.documentPageIndex are not read). Runs on the queue of the
// note's context.
std::vector<std::optional<QImage>> pageThumbnailImages(const persistence::Note &note,
                                                       const std::vector<ThumbnailPage> &pages, double scale,
                                                       const pdf::NoteLayout &layout,
                                                       const ThumbnailOptions &options = {});

// Pixels per point of the page raster: 1 when the page's longer side exceeds 1000 points or the scale
// is below 0.3, 2 below 0.6, else 4; lowered further so the raster's longer side stays within
// kMaximumRasterSide pixels.
double pageRasterFactor(const QSizeF &pageSize, double scale);
inline constexpr double kMaximumRasterSide = 4096;

}  // namespace thumbnails
