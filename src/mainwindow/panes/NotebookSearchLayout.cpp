#include "mainwindow/panes/NotebookSearchLayout.h"

#include "persistence/pdfstorage/NotePDFStorage.h"
#include "persistence/pdfstorage/NotePageGeometry.h"
#include "textnotes/HeadlessTextLayout.h"

namespace mainwindow {

search::DocumentSearch::NotebookLayout layOutNotebookForSearch(persistence::EntityFactories &factories,
                                                               const persistence::Note &note, double width)
{
    textnotes::HeadlessTextLayout text;
    const persistence::NotePDFStorage storage(factories);
    const persistence::NotePageGeometry geometry(storage, &text);
    return {geometry.pageFrames(note, width), geometry.textLayoutFrames(note, width).cellFrames};
}

search::DocumentSearch::NotebookLayouter notebookSearchLayouter(persistence::EntityFactories &factories, double width)
{
    return [&factories, width](const persistence::Note &note) { return layOutNotebookForSearch(factories, note, width); };
}

}  // namespace mainwindow
