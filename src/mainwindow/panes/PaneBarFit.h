#pragma once

#include <QList>

#include <optional>

namespace mainwindow {

// One control of the note pane's bar as measured: its width (its size hint), and, when it may move into
// the bar's overflow button, its rank there (lower ranks move first).
struct BarControl {
    int width = 0;
    std::optional<int> yieldRank;
};

// Which controls stay on a bar `available` points wide whose shown controls stand `spacing` apart, in
// the controls' order. All stay when they fit whole; otherwise controls move, lowest rank first and one
// rank at a time, until the rest with the overflow button (`overflowWidth`, one more spacing) fit. When
// not even the controls without a rank fit, every control with one moves.
QList<bool> controlsThatStay(const QList<BarControl> &controls, int spacing, int available, int overflowWidth);

}  // namespace mainwindow
