/*
 * Pure geometry and index arithmetic without shared state, so the functions can be called in any
 * order. Two of them convert between a flat page number and a section with a row, by summing
 * section sizes. The others work out a zoom limit and centred rectangles from sizes, each with a
 * fallback for empty input.
 */
#include "media/viewer/ViewerGeometry.h"

#include <algorithm>

namespace media {

std::optional<GridIndex> indexPathForFlatIndex(std::span<const int> itemsPerSection, int n)
{
    if (n < 0)
        return std::nullopt;
    int before = 0;
    for (int section = 0; section < int(itemsPerSection.size()); ++section) {
        const int count = std::max(itemsPerSection[section], 0);
        // Sections that are empty or negative in size can't match. With sizes {3, 0, 2}, n = 3
        // passes sections 0 and 1 and gives section 2, row 0.
        if (n < before + count)
            return GridIndex{section, n - before};
        before += count;
    }
    return std::nullopt;
}

int flatIndexOfIndexPath(std::span<const int> itemsPerSection, const GridIndex &index)
{
    int before = 0;
    for (int section = 0; section < index.section && section < int(itemsPerSection.size()); ++section)
        before += std::max(itemsPerSection[section], 0);
    // The row is added unchecked, and a section past the end counts all items.
    return before + index.row;
}

double maximumZoom(const QSizeF &pictureSize, const QSizeF &pageSize)
{
    if (pictureSize.isEmpty() || pageSize.isEmpty())
        return 1.0;
    const double wf = pictureSize.width() > pageSize.width() ? pictureSize.width() / pageSize.width() : 1.0;
    const double hf = pictureSize.height() > pageSize.height() ? pictureSize.height() / pageSize.height() : 1.0;
    return std::max({wf, hf, 3.0});
}

QRectF fittedPictureRect(const QSizeF &pictureSize, const QSizeF &frame, const QSizeF &page)
{
    QSizeF size = frame;
    if (!pictureSize.isEmpty() && !frame.isEmpty()) {
        const double pictureAspect = pictureSize.width() / pictureSize.height();
        // A 400x200 picture in a 300x300 frame has aspect 2 > 1, so width limits it: 300x150, at y
        // = 75 on a 300x300 page.
        if (pictureAspect > frame.width() / frame.height())
            size = QSizeF(frame.width(), pictureSize.height() * frame.width() / pictureSize.width());
        else
            size = QSizeF(pictureSize.width() * frame.height() / pictureSize.height(), frame.height());
    }
    const double x = page.width() > size.width() ? (page.width() - size.width()) / 2 : 0;
    const double y = page.height() > size.height() ? (page.height() - size.height()) / 2 : 0;
    return QRectF(QPointF(x, y), size);
}

QRectF aspectFitRect(const QSizeF &size, const QRectF &bounds)
{
    if (size.isEmpty() || bounds.isEmpty())
        return bounds;
    const QSizeF fitted = size.scaled(bounds.size(), Qt::KeepAspectRatio);
    return QRectF(bounds.center().x() - fitted.width() / 2, bounds.center().y() - fitted.height() / 2,
                  fitted.width(), fitted.height());
}

}  // namespace media
