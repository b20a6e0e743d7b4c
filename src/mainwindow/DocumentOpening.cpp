#include "mainwindow/DocumentOpening.h"

#include "persistence/pdfstorage/NotePDFStorage.h"
#include "persistence/pdfstorage/PDFImportState.h"

namespace mainwindow {

OpenStep decideOpenStep(const OpenNoteState &state)
{
    if (state.inTrash)
        return OpenStep::AskRecoverFromTrash;
    // A document whose import is still writing its pages opens at once from the import's copy in
    // memory; without that copy it opens once they are stored.
    if (!state.isNotebook && state.pdftoken == QLatin1String(persistence::kPDFLoadingToken) && !state.pagesInMemory)
        return OpenStep::WaitForPages;
    if (!state.isNotebook && state.pageCount <= 0) {
        // Without readable pages the token says why: cut short, or damaged.
        if (state.pdftoken == QLatin1String(persistence::kPDFImportFailedToken))
            return OpenStep::ShowImportFailure;
        return OpenStep::AskDamaged;
    }
    return state.alreadyOpen ? OpenStep::AlreadyOpen : OpenStep::PlaceNotePane;
}

namespace {

int searchPaneIndex(const PaneStack &stack)
{
    for (int i = 0; i < int(stack.views().size()); ++i) {
        const PaneController *controller = stack.views()[i].controller;
        if (controller && controller->paneKind() == PaneKind::Search)
            return i;
    }
    return -1;
}

PushRequest row(PaneController *note, PaneController *after, QList<double> lefts, QList<double> widths,
                 int curleft, int curwidth)
{
    PushRequest request;
    request.controller = note;
    request.after = after;
    request.removeRight = true;
    request.sendDidClosed = true;
    request.lefts = std::move(lefts);
    request.widths = std::move(widths);
    request.curleft = curleft;
    request.curwidth = curwidth;
    request.animated = true;
    return request;
}

}  // namespace

std::optional<NotePlacement> notePanePlacement(const PlacementInput &input)
{
    if (!input.stack || !input.noteContainer)
        return std::nullopt;
    const PaneStack &stack = *input.stack;
    const auto &views = stack.views();
    const int count = int(views.size());
    const PaneController *top = stack.topController();
    const bool topIsNoteOrCommunity =
        top && (top->paneKind() == PaneKind::NoteContainer || top->paneKind() == PaneKind::Community);
    if (count >= 3 && !(count == 3 && topIsNoteOrCommunity)) {
        PaneController *anchor = views.front().controller;
        for (int i = count - 1; i >= 0; --i) {
            if (views[i].controller != input.noteContainer) {
                anchor = views[i].controller;
                break;
            }
        }
        NotePlacement placement{1, row(input.noteContainer, anchor, {0, 0.405, 1.0}, {0.333, 1.0}, 2, 1)};
        placement.request.anchorIndices = {0, 0};
        placement.request.beforeAnchorIndices = {1, 0};
        return placement;
    }
    if (input.notesFlavour) {
        if (!input.documentList || stack.indexOf(input.documentList) < 0)
            return std::nullopt;
        NotePlacement placement{2, row(input.noteContainer, input.documentList, {0, 0.405, 1.0}, {0.333, 1.0}, 1, 1)};
        placement.request.anchorIndices = {1, 0};
        return placement;
    }
    const int search = searchPaneIndex(stack);
    if (!input.phoneIdiom && search >= 0) {
        NotePlacement placement{3, row(input.noteContainer, views[search].controller, {0, 0.4, 1.0}, {1.0}, 2, 0)};
        placement.request.anchorIndices = {0, 0};
        return placement;
    }
    if (!input.libraryGrid || stack.indexOf(input.libraryGrid) < 0)
        return std::nullopt;
    if (!input.phoneIdiom)
        return NotePlacement{4, row(input.noteContainer, input.libraryGrid, {0, 0.1, 0.5, 1.0}, {1.0}, 0, 0)};
    NotePlacement placement{5, row(input.noteContainer, input.libraryGrid, {0, 0.5, 1.0}, {1.0}, 0, 0)};
    placement.request.animated = false;
    return placement;
}

}  // namespace mainwindow
