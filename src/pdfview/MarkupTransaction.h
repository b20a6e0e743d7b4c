#pragma once

#include "pdfview/MarkupChanges.h"
#include "persistence/manager/RecordEditor.h"
#include "platform/pdf/NoteLayout.h"
#include "platform/store/ObjectID.h"

#include <QColor>
#include <QList>

#include <memory>
#include <optional>
#include <vector>

namespace persistence {
class PersistenceManager;
}
namespace store {
class ManagedObjectContext;
}

namespace pdfview {

class MarkupMirror;
class PageTextSelection;

// The lines a selection is marked up by, in each page's user space, without a line that covers its
// whole page; and, when there is one line, that line widened over the blanks next to it: what a cut
// takes out of an existing mark, so the marks left on either side end at the blanks.
struct MarkupSelectionLines {
    std::vector<MarkupLine> lines;
    std::optional<QRectF> cut;
};
MarkupSelectionLines markupLinesOf(const PageTextSelection &selection);

// The colour "Highlight" uses: the highlighter preset's ("HighlighterText_Fifth…"), else yellow.
QColor highlightColour(store::ManagedObjectContext &context);

// Writes markup changes of one note as one undo step through the record editor: the cut records are
// deleted and the new ones created in the note's annotation group, their rectangles placed on the note
// through the layout. A record or note that cannot be found is left out; the rest is still written.
class MarkupTransaction {
public:
    MarkupTransaction(persistence::PersistenceManager &manager, persistence::RecordEditor editor,
                      store::ObjectID note, pdf::NoteLayout layout);

    // The IDs of the records added.
    QList<store::ObjectID> write(const MarkupChangeSet &changes, persistence::RecordEditor::Completion completion = {});

    // One markup operation over the selection against what the mirror shows: computed, written, and
    // the selection cleared. Nothing without a selection.
    MarkupChangeSet markSelection(MarkupMode mode, const QColor &colour, bool removeOnly, PageTextSelection &selection,
                                  const MarkupMirror &mirror, persistence::RecordEditor::Completion completion = {});

private:
    persistence::PersistenceManager &m_manager;
    persistence::RecordEditor m_editor;
    store::ObjectID m_note;
    pdf::NoteLayout m_layout;
};

}  // namespace pdfview
