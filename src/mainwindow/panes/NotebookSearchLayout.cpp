#include "mainwindow/panes/NotebookSearchLayout.h"

#include "persistence/pdfstorage/NotePDFStorage.h"
#include "persistence/pdfstorage/NotePageGeometry.h"
#include "textnotes/HeadlessTextLayout.h"

namespace mainwindow {

NotebookSearchLayout::NotebookSearchLayout(persistence::EntityFactories &factories)
    : m_factories(factories), m_text(std::make_unique<textnotes::HeadlessTextLayout>())
{
}

NotebookSearchLayout::~NotebookSearchLayout() = default;

search::DocumentSearch::NotebookLayout NotebookSearchLayout::layOut(const persistence::Note &note, double width)
{
    const std::lock_guard lock(m_mutex);
    const persistence::NotePDFStorage storage(m_factories);
    const persistence::NotePageGeometry geometry(storage, m_text.get());
    return {geometry.pageFrames(note, width), geometry.textLayoutFrames(note, width).cellFrames};
}

search::DocumentSearch::NotebookLayouter NotebookSearchLayout::layouter(std::shared_ptr<NotebookSearchLayout> layout,
                                                                        double width)
{
    return [layout = std::move(layout), width](const persistence::Note &note) { return layout->layOut(note, width); };
}

}  // namespace mainwindow
