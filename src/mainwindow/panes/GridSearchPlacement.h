#pragma once

#include "mainwindow/panes/PaneStack.h"

namespace mainwindow {

// What showing the library grid's search did to the stack.
enum class GridSearchRoute {
    NoGrid,              // the grid is not in the stack: nothing changed
    NoteMovedAside,      // the search pane was shown already: the note pane went to its last left place
    SearchMovedBeside,   // the search pane was shown already, no note pane: it went beside the grid
    PushedBeforeNote,    // a note is open: the search pane came in after the grid, the note pane slid aside
    Pushed,              // no note: the search pane came in after the grid, the panes right of it closed
};

// Where the library grid's search pane goes (`IconViewController.showSearch`). Shown already: with a
// note pane, that pane goes to its last left candidate (keeping its width); without one, the search pane
// goes to its second left and width candidates (beside the grid). Not shown yet: with a note pane the
// search pane is pushed after the grid without closing anything (left 0, 0.6, 1.0 of the grid's width,
// widths 0.4 and 1.0 of the window, at 0 and 0) and the note pane then goes to its last left candidate
// and first width. With no note pane the panes right of the grid close and the search pane comes in
// beside the grid (at 0.6 of the grid's width, the window's width wide: its left 0.4 in sight), or over it (left 0 of 0 and 1.0, full width) on the phone
// layout.
GridSearchRoute placeGridSearch(PaneStack &stack, PaneController *grid, PaneController *search, bool phoneIdiom);

}  // namespace mainwindow
