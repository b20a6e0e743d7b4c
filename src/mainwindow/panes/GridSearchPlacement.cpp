/*
 * Chooses where the search pane goes from three facts: whether it is already in the stack, whether
 * a note pane is, and the layout. A shown pane is only repositioned; otherwise one push request is
 * filled in and sent.
 */
#include "mainwindow/panes/GridSearchPlacement.h"

#include <algorithm>

namespace mainwindow {

namespace {

int lastOf(const QList<double> &list)
{
    // An empty list gives 0 rather than -1; three entries give 2.
    return std::max(0, int(list.size()) - 1);
}

}  // namespace

GridSearchRoute placeGridSearch(PaneStack &stack, PaneController *grid, PaneController *search, bool phoneIdiom)
{
    if (!grid || !search || stack.indexOf(grid) < 0)
        return GridSearchRoute::NoGrid;
    if (const int shown = stack.indexOf(search); shown >= 0) {
        if (const int note = stack.notePaneIndex(); note >= 0) {
            const ViewInfo &view = stack.views()[size_t(note)];
            stack.setPanePosition(note, lastOf(view.left), view.curwidth);
            return GridSearchRoute::NoteMovedAside;
        }
        const ViewInfo &view = stack.views()[size_t(shown)];
        // The clamp covers panes with fewer candidates: lefts {0, 1.0} and widths {1.0} give left
        // index 1 and width index 0.
        stack.setPanePosition(shown, std::min(1, lastOf(view.left)), std::min(1, lastOf(view.width)));
        return GridSearchRoute::SearchMovedBeside;
    }

    PushRequest push;
    push.controller = search;
    push.after = grid;
    push.animated = true;
    if (stack.notePaneIndex() >= 0) {
        push.removeRight = false;
        push.lefts = {0, 0.6, 1.0};
        push.widths = {0.4, 1.0};
        push.curleft = 0;
        push.curwidth = 0;
        stack.pushPane(push);
        // The index is looked up again because the push put a pane in after the grid, which can
        // shift the note's place.
        if (const int note = stack.notePaneIndex(); note >= 0)
            stack.setPanePosition(note, lastOf(stack.views()[size_t(note)].left), 0);
        return GridSearchRoute::PushedBeforeNote;
    }
    push.removeRight = true;
    if (phoneIdiom) {
        push.lefts = {0, 1.0};
        push.widths = {1.0};
        push.curleft = 0;
        push.curwidth = 0;
    } else {
        push.lefts = {0, 0.6, 1.0};
        push.widths = {0.4, 1.0};
        // At 0.6 of the grid, the window's width wide: the 0.4 left of the window's edge show, beside the
        // grid.
        push.curleft = 1;
        push.curwidth = 1;
    }
    stack.pushPane(push);
    return GridSearchRoute::Pushed;
}

}  // namespace mainwindow
