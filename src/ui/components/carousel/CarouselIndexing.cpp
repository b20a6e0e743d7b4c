/*
 * Maps a scroll offset to item indices, for a row with ends or for a ring when wrapEnabled is set.
 * Clamping brings indices and offsets into range, itemOffset measures how far an item lies from
 * the scroll position, and visibleWindow joins them into the list of items to show. An empty
 * carousel has -1 as its index.
 */
#include "ui/components/carousel/CarouselIndexing.h"

#include <algorithm>
#include <cmath>

namespace components {

qint64 CarouselIndexing::clampedIndex(qint64 index) const
{
    if (numberOfItems <= 0)
        return -1;
    if (wrapEnabled) {
        const double n = double(numberOfItems);
        // floor rather than % makes negatives wrap: index -1 of 5 items gives 4.
        return qint64(double(index) - n * std::floor(double(index) / n));
    }
    return std::min(std::max(index, qint64(0)), std::max(numberOfItems - 1, qint64(0)));
}

double CarouselIndexing::clampedOffset(double offset) const
{
    if (numberOfItems <= 0)
        return -1;
    if (!std::isfinite(offset))
        return 0;
    if (wrapEnabled) {
        const double n = double(numberOfItems);
        return offset - n * std::floor(offset / n);
    }
    return std::min(std::max(offset, 0.0), std::max(double(numberOfItems - 1), 0.0));
}

qint64 CarouselIndexing::currentItemIndex(double scrollOffset) const
{
    const double rounded = std::isfinite(scrollOffset) ? std::round(scrollOffset) : 0.0;
    // Clamped after rounding, since on a ring of 5 an offset of 4.6 rounds to 5, which is item 0.
    return clampedIndex(qint64(rounded));
}

double CarouselIndexing::itemOffset(qint64 index, double scrollOffset) const
{
    double offset = double(index) - scrollOffset;
    if (wrapEnabled) {
        const double n = double(numberOfItems);
        // Takes the shorter way round: of 10 items, item 9 seen from 0.5 lies at -1.5, not 8.5.
        if (offset > n / 2)
            offset -= n;
        else if (offset < -n / 2)
            offset += n;
    }
    return offset;
}

std::vector<CarouselIndexing::VisibleItem> CarouselIndexing::visibleWindow(double scrollOffset,
                                                                           qint64 visibleCount) const
{
    std::vector<VisibleItem> window;
    if (numberOfItems <= 0 || visibleCount <= 0)
        return window;
    const qint64 n = numberOfItems;
    qint64 start = currentItemIndex(scrollOffset) - visibleCount / 2;
    // Keeps the window full at the end: 10 items, 5 visible and current item 9 start at 5, not 7.
    // The outer max comes last so that a short row starts at 0.
    if (!wrapEnabled)
        start = std::max(qint64(0), std::min(start, n - visibleCount));
    window.reserve(std::size_t(visibleCount));
    for (qint64 k = 0; k < visibleCount; ++k) {
        const qint64 j = start + k;
        if (wrapEnabled) {
            // A window longer than the ring names some indices more than once.
            const qint64 index = clampedIndex(j);
            window.push_back({index, itemOffset(index, scrollOffset)});
        } else if (j < n) {
            // A window wider than the row would otherwise reach past the last item.
            window.push_back({j, double(j) - scrollOffset});
        }
    }
    return window;
}

}  // namespace components
