/*
 * Picks one frame by a fixed order of precedence and scales it into a text width, reading nothing
 * but its input.
 */
#include "mainwindow/panes/NoteContentWidth.h"

namespace mainwindow {

double noteContentWidth(const NoteContentWidthInput &input)
{
    if (input.shownTextListWidth)
        return *input.shownTextListWidth;
    const double offset = input.phoneIdiom ? 120 : 160;
    const auto &panes = input.panes;
    if (panes.size() >= 3) {
        const PaneKind top = panes.back().kind;
        const bool libraryRule = panes.size() == 3 && (top == PaneKind::NoteContainer || top == PaneKind::Community);
        if (!libraryRule) {
            // Four panes ending in two note containers take i from 3 to 1; x 300 and width 800
            // there give 300 + 324 − 160 = 464 off the phone.
            int i = int(panes.size()) - 1;
            while (i >= 1 && panes[i].kind == PaneKind::NoteContainer)
                --i;
            return panes[i].x + 0.405 * panes[i].width - offset;
        }
    }
    if (input.notesFlavour)
        return input.documentList.x + 0.405 * input.documentList.width - offset;
    return input.libraryGrid.x + 0.1 * input.libraryGrid.width - offset;
}

}  // namespace mainwindow
