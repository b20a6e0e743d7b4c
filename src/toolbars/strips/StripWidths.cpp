#include "toolbars/strips/StripWidths.h"

#include <algorithm>
#include <cmath>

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

double stripCellsWidth(int count, double cell, double spacing)
{
    return count > 0 ? count * cell + (count - 1) * spacing : 0;
}

StripCells fitStripCells(int count, int available, double widest, double narrowest, double spacing)
{
    if (count <= 0)
        return {widest, 0};
    const auto widthOf = [spacing](int cells, double cell) { return stripCellsWidth(cells, cell, spacing); };
    if (widthOf(count, widest) <= available)
        return {widest, int(std::ceil(widthOf(count, widest)))};
    const double shared = std::floor((available - (count - 1) * spacing) / count);
    if (shared >= narrowest)
        return {shared, int(std::ceil(widthOf(count, shared)))};
    // As many whole cells as fit at the narrowest, widened to fill the strip: the next one starts beyond its end.
    const int whole = std::max(1, int(std::floor((available + spacing) / (narrowest + spacing))));
    const double cell = std::max(1.0, std::floor((available - (whole - 1) * spacing) / whole));
    return {cell, int(std::ceil(widthOf(whole, cell)))};
}

}  // namespace toolbars
