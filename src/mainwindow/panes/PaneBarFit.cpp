/*
 * Decides which controls remain on a bar by summing their widths and dropping whole ranks, in
 * ascending order, until the rest fit.
 */
#include "mainwindow/panes/PaneBarFit.h"

#include <set>

namespace mainwindow {

namespace {

int widthOf(const QList<BarControl> &controls, const QList<bool> &stays, int spacing)
{
    int width = 0;
    int shown = 0;
    for (qsizetype i = 0; i < controls.size(); ++i) {
        if (!stays[i])
            continue;
        width += controls[i].width;
        ++shown;
    }
    return width + spacing * std::max(0, shown - 1);
}

}  // namespace

QList<bool> controlsThatStay(const QList<BarControl> &controls, int spacing, int available, int overflowWidth)
{
    QList<bool> stays(controls.size(), true);
    if (widthOf(controls, stays, spacing) <= available)
        return stays;
    std::set<int> ranks;
    for (const BarControl &control : controls)
        if (control.yieldRank)
            ranks.insert(*control.yieldRank);
    for (const int rank : ranks) {
        for (qsizetype i = 0; i < controls.size(); ++i)
            if (controls[i].yieldRank == rank)
                stays[i] = false;
        // Widths 50, 40 and 30 with spacing 10 need 140. If 120 is available, dropping the 30
        // leaves 100, and a 10-wide button brings it to exactly 120, which fits.
        if (widthOf(controls, stays, spacing) + spacing + overflowWidth <= available)
            break;
    }
    return stays;
}

}  // namespace mainwindow
