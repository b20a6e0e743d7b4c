/*
 * Orders grid entries newest first: undated ones go last, and entries with equal or missing dates
 * stay in the order they came in.
 */
#include "library/IconItems.h"

#include <algorithm>

namespace library {

bool isNewerThan(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    if (!a)
        return false;
    if (!b)
        return true;
    return *a > *b;
}

void sortNewestFirst(QList<IconItemPtr> &items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const IconItemPtr &a, const IconItemPtr &b) { return isNewerThan(a->lastUpdate, b->lastUpdate); });
}

}  // namespace library
