#pragma once

#include <QList>
#include <QSizeF>

namespace pdf {
class Document;
}

namespace thumbnails {

// The pages of a note's PDF as they lie in the note's annotation space: one below the other without
// gaps, each centred horizontally on the widest page. Sizes are media boxes as shown (width and height
// exchanged for quarter turns).
struct PageStrip {
    QList<QSizeF> pageSizes;
    double widestWidth = 0;  // 0 for a document without pages

    int pageCount() const { return int(pageSizes.size()); }
    // The top of page index: the sum of the heights above it.
    double top(int index) const;
    // The page's horizontal offset from the strip's left edge to its own: (its width - widest) / 2,
    // zero or negative.
    double horizontalOffset(int index) const;

    // The strip of the document's pages. A page whose geometry cannot be read takes no room.
    static PageStrip of(const pdf::Document &document);
};

}  // namespace thumbnails
