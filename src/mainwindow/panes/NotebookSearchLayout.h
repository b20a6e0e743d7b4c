#pragma once

#include "search/DocumentSearch.h"

namespace persistence {
class EntityFactories;
class Note;
}  // namespace persistence

namespace mainwindow {

// How the searches inside a notebook lay it out: as the text list lays it out in a view of the width
// (the window's note content width, read on the main thread when the search is made), cut into its
// pages, with its paragraph cells. Any thread. Each layout measures with a text layout of its own, made
// on the thread that lays out: the measurer's text document belongs to the thread that made it, and
// the searches run on the queues of their own contexts.
search::DocumentSearch::NotebookLayout layOutNotebookForSearch(persistence::EntityFactories &factories,
                                                               const persistence::Note &note, double width);
// A layouter for one search at the width.
search::DocumentSearch::NotebookLayouter notebookSearchLayouter(persistence::EntityFactories &factories, double width);

}  // namespace mainwindow
