#pragma once

#include "thumbnails/PageMarkup.h"

namespace thumbnails {

// The markup drawn by the PDF page itself: each record becomes its PDF annotation on the page
// (`makePDFAnnotation`, with an appearance stream), and the appearances of the page's annotations are
// drawn over the page's picture where the page shows them (its rotation applied). Highlights are laid
// on with the multiply blend their appearance asks for. An annotation whose appearance cannot be drawn,
// or whose picture would be larger than a few times the page's, is left out of the picture.
class PdfPageMarkup : public PageMarkup {
public:
    void clearPage(pdf::Document &document, const PagePlacement &page) override;
    void addMarkup(const persistence::Annotation &record, pdf::Document &document,
                   const PagePlacement &page) override;
    void drawMarkup(const pdf::Document &document, const PagePlacement &page, QPainter &painter,
                    double pixelsPerPoint) override;
};

}  // namespace thumbnails
