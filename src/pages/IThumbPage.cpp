#include "pages/IThumbPage.h"

#include "platform/foundation/Uuid.h"

namespace pages {

ThumbPageList thumbPagesFor(const std::vector<QSizeF> &sizes)
{
    ThumbPageList pages;
    double y = 0;
    for (const QSizeF &size : sizes) {
        auto page = std::make_shared<IThumbPage>();
        page->identifier = foundation::newUuidString();
        page->rect = QRectF(0, y, size.width(), size.height());
        page->pageIndex = int(pages.size());
        pages.append(page);
        y += size.height();
    }
    return pages;
}

void shiftThumbPages(ThumbPageList &pages, int from, double dy)
{
    for (int i = std::max(from, 0); i < pages.size(); ++i)
        pages[i]->rect.translate(0, dy);
}

}  // namespace pages
