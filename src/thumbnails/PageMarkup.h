#pragma once

#include <QPainter>

namespace pdf {
class Document;
}

namespace persistence {
class Annotation;
}

namespace thumbnails {

// Where a page lies in the note's annotation space, as the markup needs it to place records on the page.
struct PagePlacement {
    int pageIndex = 0;
    double horizontalOffset = 0;  // the page's left edge relative to the strip's, zero or negative
    double top = 0;               // the page's top in the strip
    double height = 0;            // its height as shown
};

// The markup kinds (highlight, underline, strike-out, link) are drawn from the PDF page itself: their
// records become PDF annotations of the page, whose appearances are laid over the page's picture.
class PageMarkup {
public:
    virtual ~PageMarkup() = default;
    // Removes every annotation of the page, so markup added by an earlier picture never doubles up.
    virtual void clearPage(pdf::Document &document, const PagePlacement &page) = 0;
    // Adds the PDF annotation of one markup record to the page.
    virtual void addMarkup(const persistence::Annotation &record, pdf::Document &document,
                           const PagePlacement &page) = 0;
    // Draws the appearances of the page's annotations. The painter's units are points of the page as
    // shown, its origin at the page's upper-left corner; pixelsPerPoint is the resolution of the picture
    // they are laid over.
    virtual void drawMarkup(const pdf::Document &document, const PagePlacement &page, QPainter &painter,
                            double pixelsPerPoint) = 0;
};

}  // namespace thumbnails
