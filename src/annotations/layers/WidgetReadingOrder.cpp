#include "annotations/layers/WidgetReadingOrder.h"

#include <algorithm>
#include <numeric>

namespace annotations {

QList<int> sortWidgetsInReadingOrder(const QList<QRectF> &frames)
{
    const auto before = [&](int i, int j) {
        const QRectF &a = frames[i], &b = frames[j];
        const double overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
        if (overlap > 0)
            return a.left() < b.left();
        return a.top() < b.top();
    };
    // "Overlaps" is not transitive, so this order is no strict weak ordering, which the standard sorts
    // require; an insertion sort is stable and safe with any comparison (a page holds few fields).
    QList<int> order(frames.size());
    std::iota(order.begin(), order.end(), 0);
    for (qsizetype i = 1; i < order.size(); ++i) {
        const int moving = order[i];
        qsizetype j = i;
        while (j > 0 && before(moving, order[j - 1])) {
            order[j] = order[j - 1];
            --j;
        }
        order[j] = moving;
    }
    return order;
}

std::optional<int> neighbourInReadingOrder(const QList<QRectF> &frames, int current, bool next)
{
    const QList<int> order = sortWidgetsInReadingOrder(frames);
    const qsizetype at = order.indexOf(current);
    if (at < 0)
        return std::nullopt;
    const qsizetype to = next ? at + 1 : at - 1;
    if (to < 0 || to >= order.size())
        return std::nullopt;
    return order[to];
}

}  // namespace annotations
