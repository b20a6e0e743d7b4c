#include "toolbars/strips/StripWidths.h"

#include <algorithm>

namespace toolbars {

QList<int> fairStripWidths(const QList<int> &wanted, int available)
{
    QList<int> widths(wanted.size(), 0);
    QList<qsizetype> open;
    for (qsizetype i = 0; i < wanted.size(); ++i)
        if (wanted[i] > 0)
            open.append(i);
    int left = std::max(0, available);
    // Each round settles the strips that want no more than an even share of what is left.
    while (!open.isEmpty()) {
        const int share = left / int(open.size());
        QList<qsizetype> still;
        for (const qsizetype i : std::as_const(open)) {
            if (wanted[i] <= share) {
                widths[i] = wanted[i];
                left -= wanted[i];
            } else {
                still.append(i);
            }
        }
        if (still.size() == open.size()) {
            for (const qsizetype i : std::as_const(still))
                widths[i] = share;
            break;
        }
        open = still;
    }
    return widths;
}

}  // namespace toolbars
