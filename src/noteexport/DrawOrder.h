#pragma once

#include "annotations/OverlayFetch.h"

#include <QList>

#include <functional>
#include <memory>

namespace noteexport {

// Whether `a` is drawn before `b` (`Note.annotationDrawOrder`): by drawing class (markup and links,
// video, highlighter ink, images, shapes and the rest, other ink, free text), except that of two radio
// buttons of one field name (a missing name counts as one name) the one that is on comes first.
bool annotationDrawOrder(const annotations::Moveable &a, const annotations::Moveable &b);

// Sorts stably with `before`: objects it does not order keep their order. Safe with an order that is
// not a strict weak order (the radio-button rule is not): it never looks outside the list.
template <typename T>
void stableSortBy(QList<T> &list, const std::function<bool(const T &, const T &)> &before)
{
    if (list.size() < 2)
        return;
    QList<T> scratch(list.size());
    // Bottom-up merge sort: runs of `width` merged pairwise, taking from the right run only when it is
    // strictly before the left one.
    for (qsizetype width = 1; width < list.size(); width *= 2) {
        for (qsizetype start = 0; start < list.size(); start += 2 * width) {
            const qsizetype middle = std::min(start + width, list.size());
            const qsizetype end = std::min(start + 2 * width, list.size());
            qsizetype left = start, right = middle, out = start;
            while (left < middle && right < end)
                scratch[out++] = before(list[right], list[left]) ? list[right++] : list[left++];
            while (left < middle)
                scratch[out++] = list[left++];
            while (right < end)
                scratch[out++] = list[right++];
        }
        list.swap(scratch);
    }
}

// Sorts records as stableSortBy with annotationDrawOrder does, reading what the order needs of each
// record once instead of at every comparison.
void sortForDrawing(QList<std::shared_ptr<persistence::Annotation>> &list);

}  // namespace noteexport
