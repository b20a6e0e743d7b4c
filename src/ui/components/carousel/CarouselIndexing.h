#pragma once

#include <QtGlobal>

#include <map>
#include <optional>
#include <vector>

namespace components {

// Index arithmetic of the carousel: which item an offset stands for, how far an item lies from the
// scroll position, and which items fall into the window of visible indices. Positions are in items
// (0 = item 0 centred, 2.5 = halfway between items 2 and 3).
class CarouselIndexing {
public:
    qint64 numberOfItems = 0;
    bool wrapEnabled = true;

    // The index brought into the item range: wrapped around with wrapping, limited to the ends
    // without it; -1 when there are no items.
    qint64 clampedIndex(qint64 index) const;
    // The same rule on a real position.
    double clampedOffset(double offset) const;
    // The item at the scroll position: the position rounded (halves away from zero), then clamped.
    qint64 currentItemIndex(double scrollOffset) const;
    // How far the item lies from the scroll position. With wrapping, the distance is taken the short
    // way round when it exceeds half the row (an offset of exactly half the row stays as it is).
    double itemOffset(qint64 index, double scrollOffset) const;

    struct VisibleItem {
        qint64 index;
        double offset;
    };
    // The `visibleCount` consecutive indices around the current item, as the load/unload cycle
    // considers them, with their offsets. Empty when there are no items (there is nothing to show, and
    // wrapping would otherwise produce the index -1). Without wrapping, a window wider than the row
    // stops at the last item; with wrapping, indices may repeat.
    std::vector<VisibleItem> visibleWindow(double scrollOffset, qint64 visibleCount) const;
};

// Renumbering of a map keyed by item index. Entries below `index` keep their keys; removal drops the
// entry at `index` and moves the ones above down by one; insertion moves the entries at `index` and
// above up by one, opening `index`.
template <typename T> std::map<qint64, T> mapRemovingIndex(const std::map<qint64, T> &entries, qint64 index)
{
    std::map<qint64, T> result;
    for (const auto &[key, value] : entries) {
        if (key < index)
            result.emplace(key, value);
        else if (key > index)
            result.emplace(key - 1, value);
    }
    return result;
}

template <typename T> std::map<qint64, T> mapOpeningIndex(const std::map<qint64, T> &entries, qint64 index)
{
    std::map<qint64, T> result;
    for (const auto &[key, value] : entries)
        result.emplace(key < index ? key : key + 1, value);
    return result;
}

}  // namespace components
