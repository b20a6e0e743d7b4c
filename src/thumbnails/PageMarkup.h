#pragma once

#include "platform/pdf/NoteLayout.h"

#include <QPainter>

namespace persistence {
class Annotation;
}

namespace thumbnails {

// Where a page lies in the note's annotation space, as the markup needs it to place records on the page.
struct PagePlacement {
    const pdf::NoteLayout &layout;
    int pageIndex = 0;
    // The page's index in the document drawn from, when that document holds only some of the note's
    // pages (one slice); -1: the document is the note's whole document and pageIndex is its index.
    int documentPageIndex = -1;

    QRectF rect() const { return layout.pageRect(pageIndex); }
    int documentIndex() const { return documentPageIndex < 0 ? pageIndex : documentPageIndex; }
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
