#pragma once

#include <QWidget>

#include <vector>

namespace focusorder {

// The widgets of `root` that Tab reaches, in the order Tab reaches them, from the first of the chain.
inline std::vector<QWidget *> tabOrder(QWidget *root)
{
    std::vector<QWidget *> order;
    QWidget *start = root;
    for (QWidget *w = root->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (root->isAncestorOf(w) && w->isVisibleTo(root) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            order.push_back(w);
    }
    return order;
}

// Where Tab goes out of reading order: the pairs in which the next widget lies above the one before, or
// on the same row to its left. Empty when Tab reads the screen as a person does, row by row, left to right.
inline std::vector<std::pair<QWidget *, QWidget *>> outOfReadingOrder(QWidget *root)
{
    const std::vector<QWidget *> order = tabOrder(root);
    std::vector<std::pair<QWidget *, QWidget *>> wrong;
    for (size_t i = 1; i < order.size(); ++i) {
        const QRect before(order[i - 1]->mapTo(root, QPoint()), order[i - 1]->size());
        const QRect now(order[i]->mapTo(root, QPoint()), order[i]->size());
        const bool sameRow = now.top() < before.bottom() && before.top() < now.bottom();
        if (sameRow ? now.left() < before.left() : now.top() < before.top())
            wrong.emplace_back(order[i - 1], order[i]);
    }
    return wrong;
}

}  // namespace focusorder
