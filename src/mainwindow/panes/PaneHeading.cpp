#include "mainwindow/panes/PaneHeading.h"

#include <algorithm>

namespace mainwindow {

PaneHeading::PaneHeading(QWidget *parent) : toolbars::ElidingLabel(parent) {}

void PaneHeading::setUncoveredWidth(const QWidget *pane, std::optional<double> width)
{
    if (m_uncovered.set(pane, width))
        update();
}

qreal PaneHeading::textRoom() const
{
    // Read as it is drawn: the heading moves inside the pane as the pane's layout changes.
    const int shown = m_uncovered.shownRight(*this) + 1 - contentsRect().left();
    return std::clamp(qreal(shown), 0.0, ElidingLabel::textRoom());
}

}  // namespace mainwindow
