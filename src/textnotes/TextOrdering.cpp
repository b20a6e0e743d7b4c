/*
 * Works out sort orders for objects inserted into a list, and tells when the room between two
 * neighbours is too small.
 */
#include "textnotes/TextOrdering.h"

namespace textnotes {

QList<double> placedOrders(std::optional<double> prev, std::optional<double> next, int n, int r,
                           bool emptyGivesZero)
{
    QList<double> orders;
    orders.reserve(n);
    const double gap = r + 50;
    for (int k = 1; k <= n; ++k) {
        // With prev 100, next 200, n 1 and r 0 the step is 50, giving 150. The divisor is larger
        // than n, so the last object still lands before next.
        if (prev && next)
            orders.append(*prev + k * ((*next - *prev) / (n + r + 1)));
        else if (prev)
            orders.append(*prev + k * gap);
        else if (next)
            orders.append(*next - (n - k + 1) * gap);
        else
            orders.append(emptyGivesZero ? 0.0 : k * gap);
    }
    return orders;
}

bool needsRenumbering(std::optional<double> prev, std::optional<double> next, int n)
{
    if (!prev || !next || n <= 0)
        return false;
    // The smallest step any random term can give: r = 99.
    return (*next - *prev) / (n + 100) < kMinimumOrderStep;
}

}  // namespace textnotes
