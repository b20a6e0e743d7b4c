/*
 * Remembers how much of a pane is uncovered and turns it into a right edge in an inner widget's
 * coordinates.
 */
#include "mainwindow/panes/UncoveredPart.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace mainwindow {

bool UncoveredPart::set(const QWidget *pane, std::optional<double> width)
{
    if (pane == m_pane && width == m_width)
        return false;
    m_pane = pane;
    m_width = width;
    return true;
}

int UncoveredPart::shownRight(const QWidget &widget) const
{
    const int right = widget.width() - 1;
    if (!m_width || !m_pane || !m_pane->isAncestorOf(&widget))
        return right;
    const int left = widget.mapTo(m_pane, QPoint()).x();
    // For a width of 300.5 and a widget starting at 40 this gives 300 - 1 - 40 = 259; it is
    // negative when the widget starts beyond the uncovered part.
    return std::min(right, int(std::floor(*m_width)) - 1 - left);
}

}  // namespace mainwindow
