/*
 * Finds the last row of sectioned data and scrolls an item view to it, either at once or with a
 * short glide.
 */
#include "ui/components/helpers/ScrollHelpers.h"

#include <QAbstractItemView>
#include <QPropertyAnimation>
#include <QScrollBar>

namespace components {

std::optional<RowPosition> lastRowPosition(std::span<const int> rowsPerSection)
{
    // Skips empty sections at the end: counts of 3, 0, 2, 0 give section 2, row 1.
    for (int section = int(rowsPerSection.size()) - 1; section >= 0; --section)
        if (rowsPerSection[section] > 0)
            return RowPosition{section, rowsPerSection[section] - 1};
    return std::nullopt;
}

void scrollToBottom(QAbstractItemView *view, bool animated)
{
    const QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model)
        return;
    // The rows under the view's root index are treated as a single section.
    const int rows[] = {model->rowCount(view->rootIndex())};
    const std::optional<RowPosition> last = lastRowPosition(rows);
    if (!last)
        return;
    const QModelIndex index = model->index(last->row, 0, view->rootIndex());
    QScrollBar *bar = view->verticalScrollBar();
    const int from = bar->value();
    // Jumps first so that the view itself works out the final scroll value. For a glide, the bar
    // is then put back and animated between the two values.
    view->scrollTo(index, QAbstractItemView::PositionAtBottom);
    const int to = bar->value();
    if (!animated || from == to)
        return;
    bar->setValue(from);
    auto *glide = new QPropertyAnimation(bar, "value", bar);
    glide->setDuration(250);
    glide->setEasingCurve(QEasingCurve::OutCubic);
    glide->setStartValue(from);
    glide->setEndValue(to);
    glide->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace components
