/*
 * Passes what a notebook's text list reports or asks on to the editor parts in m_parts, and keeps
 * no other state. Mode changes, the caret's style and cover requests go straight through. A new
 * content height becomes page growth, and a moved cover or inline object goes through the open
 * note's context before the overlay refreshes its layer. Note and zoom are asked for at each call,
 * so a closed note or a changed zoom counts from the next call on.
 */
#include "editor/EditorTextListDelegate.h"

#include "editor/EditorActions.h"
#include "editor/ModeMachine.h"
#include "editor/ParagraphCoverRequests.h"
#include "editor/ParagraphCovers.h"
#include "editor/SelectionTextStyle.h"
#include "overlay/FloatingView.h"
#include "pdfview/IPDFView.h"
#include "persistence/entities/Note.h"
#include "platform/store/ManagedObjectContext.h"

namespace editor {

EditorTextListDelegate::EditorTextListDelegate(Parts parts) : m_parts(std::move(parts))
{
}

void EditorTextListDelegate::textListDidBeginEditing()
{
    m_parts.modes->changeCase(CASENAME::TEXTEDITING);
}

void EditorTextListDelegate::textListDidEndEditing()
{
    m_parts.modes->changeCase(CASENAME::WAITING);
}

double EditorTextListDelegate::textListWidth()
{
    return pageWidth();
}

double EditorTextListDelegate::pageWidth()
{
    const pdf::NoteLayout layout = m_parts.pdfView->layout();
    // The fallback gives the text a width to wrap in while the layout has no pages.
    return layout.pageCount() > 0 ? layout.widestWidth() : 612;
}

void EditorTextListDelegate::textListContentHeightDidChange(double, double height)
{
    // The text's height is scaled by the zoom before the pages are asked to reach it: 1000 at zoom
    // 1.5 asks for 1500. The pages are appended first, so that layoutChanged finds them in place.
    m_parts.pdfView->appendPagesToReach(height * m_parts.zoom());
    // The callback is optional, and calling an empty std::function would throw.
    if (m_parts.layoutChanged)
        m_parts.layoutChanged();
}

void EditorTextListDelegate::showSelectionTextStyle(const text::AttributedString &text, int location,
                                                    int length, const text::TextAttributes &typing)
{
    m_parts.actions->showTextStyle(selectionTextStyle(text, location, length, typing));
}

std::optional<store::ObjectID> EditorTextListDelegate::coverParagraph(persistence::TParagraph &paragraph,
                                                                      const QRectF &frame)
{
    return m_parts.coverRequests->cover(paragraph, frame);
}

void EditorTextListDelegate::hideParagraphCover(persistence::TParagraph &paragraph,
                                                const store::ObjectID &cover)
{
    m_parts.coverRequests->hide(paragraph, cover);
}

void EditorTextListDelegate::moveCover(const store::ObjectID &cover, const QRectF &rect)
{
    // The local shared pointer keeps the note alive while its raw context pointer is in use. No
    // open note, or a note without a context, skips the move.
    const std::shared_ptr<persistence::Note> note = m_parts.note();
    if (store::ManagedObjectContext *context = note ? note->managedObjectContext() : nullptr) {
        if (const auto moved = m_parts.covers->moveCover(*context, cover, rect))
            m_parts.overlay->refreshAnnotLayer(moved);
    }
}

void EditorTextListDelegate::moveInlineObject(const store::ObjectID &object, const QRectF &rect)
{
    const std::shared_ptr<persistence::Note> note = m_parts.note();
    if (store::ManagedObjectContext *context = note ? note->managedObjectContext() : nullptr) {
        // A null result and an object that is not a CoreObject both fail the cast, and the overlay
        // is then left as it is.
        if (const auto moved = std::dynamic_pointer_cast<persistence::CoreObject>(
                m_parts.covers->moveInlineObject(*context, object, rect)))
            m_parts.overlay->refreshAnnotLayer(moved);
    }
}

QList<textnotes::ReplayTempObject> EditorTextListDelegate::replayTempAnnotations()
{
    return m_parts.replayTempObjects ? m_parts.replayTempObjects() : QList<textnotes::ReplayTempObject>();
}

QHash<QString, QRectF> EditorTextListDelegate::tempCellFrames()
{
    return m_parts.tempCellFrames ? m_parts.tempCellFrames() : QHash<QString, QRectF>();
}

}  // namespace editor
