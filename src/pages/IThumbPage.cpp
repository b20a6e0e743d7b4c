/*
 * Builds page list entries from sizes and reads the sizes back in list order.
 */
#include "pages/IThumbPage.h"

#include "platform/foundation/Uuid.h"

namespace pages {

ThumbPageList thumbPagesFor(const std::vector<QSizeF> &sizes)
{
    ThumbPageList pages;
    for (const QSizeF &size : sizes) {
        auto page = std::make_shared<IThumbPage>();
        page->identifier = foundation::newUuidString();
        page->size = size;
        // Read before the append, so it counts the entries already there: the first gets 0, the
        // third 2.
        page->pageIndex = int(pages.size());
        pages.append(page);
    }
    return pages;
}

std::vector<QSizeF> thumbPageSizes(const ThumbPageList &pages)
{
    std::vector<QSizeF> sizes;
    sizes.reserve(size_t(pages.size()));
    for (const auto &page : pages)
        sizes.push_back(page->size);
    return sizes;
}

}  // namespace pages
