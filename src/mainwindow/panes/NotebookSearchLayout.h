#pragma once

#include "search/DocumentSearch.h"

#include <memory>
#include <mutex>

namespace persistence {
class EntityFactories;
class Note;
}  // namespace persistence
namespace textnotes {
class HeadlessTextLayout;
}

namespace mainwindow {

// How the searches inside a notebook lay it out: as the text list lays it out in a view of the width
// (the window's note content width, read on the main thread when the search is made), cut into its
// pages, with its paragraph cells. One per search screen, shared by its searches: text heights measured
// for one search are kept for the next. Any thread; layouts run one at a time.
class NotebookSearchLayout {
public:
    explicit NotebookSearchLayout(persistence::EntityFactories &factories);
    ~NotebookSearchLayout();

    search::DocumentSearch::NotebookLayout layOut(const persistence::Note &note, double width);

    // A layouter for one search at the width; it keeps `layout` alive while a search may still call it.
    static search::DocumentSearch::NotebookLayouter layouter(std::shared_ptr<NotebookSearchLayout> layout,
                                                             double width);

private:
    persistence::EntityFactories &m_factories;
    std::mutex m_mutex;
    std::unique_ptr<textnotes::HeadlessTextLayout> m_text;  // Guarded by `m_mutex`.
};

}  // namespace mainwindow
