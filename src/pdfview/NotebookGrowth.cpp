/*
 * Works out how many page copies a notebook needs and which scroll offset a reload restores,
 * without state.
 */
#include "pdfview/NotebookGrowth.h"

#include <algorithm>
#include <cmath>

namespace pdfview {

int notebookFillCopies(int pageCount, bool isNotebook)
{
    if (!isNotebook || pageCount <= 0 || pageCount > 2)
        return 0;
    return 3 - pageCount;
}

int pagesToReach(double contentHeight, double offsetY, double lastPageHeight)
{
    const double wanted = offsetY + 100;
    // Written as negations so that a NaN also ends in 0.
    if (!(contentHeight < wanted) || !(lastPageHeight > 0))
        return 0;
    // Content 900, offset 1500 and page height 800 give ceil(700 / 800) = 1.
    return int(std::ceil((wanted - contentHeight) / lastPageHeight));
}

QPointF reloadedOffset(const QPointF &saved, double topInset, double contentHeight, double viewHeight)
{
    // Content 500 in a view of 800 gives -300; an inset of 20 raises it to -20.
    return QPointF(saved.x(), std::max(-topInset, std::min(saved.y(), contentHeight - viewHeight)));
}

}  // namespace pdfview
