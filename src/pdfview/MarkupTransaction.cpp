/*
 * Turns the text selected on a note's pages into markup records in the store. The selection is
 * reduced to line rectangles in user space, these are compared with the marks the mirror shows,
 * and the difference is written through the record editor in one insert call. Rectangles are
 * mapped to note coordinates just before they are stored, so the layout held by the transaction
 * must describe the same pages as the selection's. The selection is cleared last because the lines
 * are computed from it.
 */
#include "pdfview/MarkupTransaction.h"

#include "annotations/AnnotationBounds.h"
#include "pdfview/MarkupMirror.h"
#include "pdfview/PageTextSelection.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/PresetEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "values/ColorStrings.h"

namespace pdfview {

MarkupSelectionLines markupLinesOf(const PageTextSelection &selection)
{
    MarkupSelectionLines result;
    const pdf::NoteLayout &layout = selection.layout();
    std::vector<SelectedLine> kept;
    for (const SelectedLine &line : selection.selectedLines()) {
        // A line dropped here also does not count towards the single line that the cut below
        // requires.
        if (line.userRect == layout.geometry(line.page).mediaBox)
            continue;
        kept.push_back(line);
        result.lines.push_back({line.page, line.userRect});
    }
    if (kept.size() == 1) {
        const SelectedLine &line = kept.front();
        if (const auto text = selection.pageText(line.page)) {
            // The crop origin is added before the mapping to user space: with an origin of (10,
            // 20), a box at (5, 5) moves to (15, 25).
            const QRectF widened = text->boundingBox(text->extendedOverSpaces(line.range))
                                       .translated(pdf::cropOriginInPage(layout.geometry(line.page)));
            if (!widened.isNull())
                result.cut = layout.pageToUserSpace(line.page).mapRect(widened);
        }
    }
    return result;
}

QColor highlightColour(store::ManagedObjectContext &context)
{
    const auto presets = persistence::fetchObjects<persistence::BrushStyle>(
        persistence::predicateFor(QStringLiteral("customname BEGINSWITH %@"), {QStringLiteral("HighlighterText_Fifth")}),
        context);
    // Just the first match is looked at: if its colour is invalid the result is yellow, even when
    // a later preset has a valid one.
    if (!presets.isEmpty() && presets.front()->color().isValid())
        return presets.front()->color();
    return QColor(Qt::yellow);
}

MarkupTransaction::MarkupTransaction(persistence::PersistenceManager &manager, persistence::RecordEditor editor,
                                     store::ObjectID note, pdf::NoteLayout layout)
    : m_manager(manager), m_editor(std::move(editor)), m_note(std::move(note)), m_layout(std::move(layout))
{
}

QList<store::ObjectID> MarkupTransaction::write(const MarkupChangeSet &changes,
                                                persistence::RecordEditor::Completion completion)
{
    // The lambda captures the change set by reference, so it relies on being run before write
    // returns.
    return m_editor.insert(
        [&](store::ManagedObjectContext &context) {
            for (const ShownMarkup &cut : changes.deleted) {
                const auto found = context.existingObjectWithID(cut.id);
                if (found.ok() && found.value())
                    context.deleteObject(found.value());
            }
            // Deletions come first, so an empty list of additions or a missing note leaves them in
            // effect.
            if (changes.added.empty())
                return;
            const auto found = context.existingObjectWithID(m_note);
            const auto note = found.ok() ? std::dynamic_pointer_cast<persistence::Note>(found.value()) : nullptr;
            if (!note)
                return;
            persistence::EntityFactories &factories = m_manager.factories();
            for (const NewMarkup &markup : changes.added) {
                const auto group = factories.availableAnnotationGroup(note, context, false, false, false);
                const auto record = factories.createAnnotation(group, context, false);
                record->setType(annotations::typeString(markup.kind));
                record->setColor(values::stringFromColor(markup.colour));
                annotations::setBounds(*record, false, m_layout.userSpaceToNote(markup.page).mapRect(markup.rect));
            }
        },
        std::move(completion));
}

MarkupChangeSet MarkupTransaction::markSelection(MarkupMode mode, const QColor &colour, bool removeOnly,
                                                 PageTextSelection &selection, const MarkupMirror &mirror,
                                                 persistence::RecordEditor::Completion completion)
{
    // On this path the completion is dropped without being called.
    if (!selection.hasSelection())
        return {};
    const MarkupSelectionLines lines = markupLinesOf(selection);
    // The snapshot is taken before the write, so the changes are worked out against the marks as
    // they stood until then.
    MarkupChangeSet changes = computeMarkupChanges(mode, colour, removeOnly, lines.cut, lines.lines, mirror.snapshot());
    write(changes, std::move(completion));
    selection.clear();
    return changes;
}

}  // namespace pdfview
