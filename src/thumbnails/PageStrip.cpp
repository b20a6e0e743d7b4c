/*
 * Measures a document's pages once and derives each page's place in the stacked strip from those
 * sizes.
 */
#include "thumbnails/PageStrip.h"

#include "platform/pdf/Document.h"

#include <algorithm>

namespace thumbnails {

double PageStrip::top(int index) const
{
    double y = 0;
    // For heights 800 and 600, top(1) is 800 and top(2) the full 1400; larger indexes also give
    // 1400.
    for (int i = 0; i < index && i < pageCount(); ++i)
        y += pageSizes[i].height();
    return y;
}

double PageStrip::horizontalOffset(int index) const
{
    return (pageSizes.value(index).width() - widestWidth) / 2;
}

PageStrip PageStrip::of(const pdf::Document &document)
{
    PageStrip strip;
    const int count = document.pageCount();
    strip.pageSizes.reserve(count);
    for (int i = 0; i < count; ++i) {
        const pdf::Result<pdf::PageGeometry> geometry = document.pageGeometry(i);
        // An unreadable page keeps an empty entry, so strip indexes still match the document's.
        const QSizeF size = geometry ? geometry.value().displayedMediaSize() : QSizeF(0, 0);
        strip.pageSizes.append(size);
        strip.widestWidth = std::max(strip.widestWidth, size.width());
    }
    return strip;
}

}  // namespace thumbnails
