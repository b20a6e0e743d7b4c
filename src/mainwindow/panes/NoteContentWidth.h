#pragma once

#include "mainwindow/panes/PaneController.h"

#include <optional>
#include <vector>

namespace mainwindow {

// What the note content width is worked out from: the window's panes as they stand.
struct NoteContentWidthInput {
    struct Frame {
        PaneKind kind = PaneKind::Other;
        double x = 0;  // left edge in the window's pane area, points
        double width = 0;
    };
    // The width of the editor's text list while the note container is in the window; nothing otherwise.
    std::optional<double> shownTextListWidth;
    bool phoneIdiom = false;
    bool notesFlavour = false;
    std::vector<Frame> panes;  // the stack's panes, first to last
    Frame documentList;        // the document list's frame (notes flavour), in the stack or not
    Frame libraryGrid;         // the library grid's frame (PDF flavour), in the stack or not
};

// The width a notebook's text is laid out at for the search inside it (`noteContentWidth`). The shown
// note container's text list gives it. Otherwise, with an offset of 120 on the phone layout and 160 on
// every other: with exactly three panes whose last is the note container or the community pane, and
// with fewer than three, the document list's x + 0.405 × its width − offset (notes flavour) or the
// library grid's x + 0.1 × its width − offset (PDF flavour); with more, the last pane that is not the
// note container (or the first pane, where the walk back ends) gives its x + 0.405 × its width −
// offset. The result may be zero or less when the panes are narrow; callers lay out at a default then.
double noteContentWidth(const NoteContentWidthInput &input);

}  // namespace mainwindow
