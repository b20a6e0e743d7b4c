/*
 * Carries out the context menu's commands on the overlay's current selection. perform picks the
 * command and either acts directly through the overlay or calls one of the methods below, which
 * read the selection afresh and return false early when it does not suit. The clipboard is shared
 * with the rest of the program under the overlay's own type. Moving objects into or out of the
 * text is the one command that may finish later: convert then hands the work to afterPendingSaves.
 */
#include "editor/EditorMenuActions.h"

#include "annotations/layers/ObjectHyperlinks.h"
#include "editor/DeferredNoteWork.h"
#include "editor/ObjectCovers.h"
#include "editor/RadioButtonsOfField.h"
#include "editor/FreeTextEditingHost.h"
#include "editor/PendingSaveBarrier.h"
#include "editor/ParagraphCovers.h"
#include "overlay/FloatingView.h"
#include "overlay/PasteboardFormat.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "textnotes/ITextCoreData.h"
#include "textnotes/ITextListViewController.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <algorithm>

#include <memory>

namespace editor {

using overlay::OverlayAction;

namespace {

// Copies what a move needs out of the selected records, in their order, so that a move made later
// does not depend on what is selected by then.
QList<ParagraphCovers::InlineCandidate> inlineCandidates(const overlay::FloatingView &overlay)
{
    QList<ParagraphCovers::InlineCandidate> candidates;
    for (const overlay::IndexedRecord &record : overlay.selectedRecords())
        candidates.append({record.objectID, record.recordName, record.bounds, record.isInline});
    return candidates;
}

}  // namespace

EditorMenuActions::EditorMenuActions(persistence::PersistenceManager &manager, overlay::FloatingView &overlay,
                                     FreeTextEditingHost &freeText, ParagraphCovers &covers,
                                     textnotes::ITextListViewController &textList, DeferredNoteWork &later,
                                     std::function<void()> showSelectionStyle)
    : m_manager(manager), m_overlay(overlay), m_freeText(freeText), m_covers(covers), m_textList(textList),
      m_later(later), m_showSelectionStyle(std::move(showSelectionStyle)),
      m_links(std::make_unique<annotations::ObjectHyperlinks>(overlay, overlay.editor()))
{
}

// Defined here, where ObjectHyperlinks is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
EditorMenuActions::~EditorMenuActions() = default;

bool EditorMenuActions::perform(OverlayAction action, const QPointF &notePoint)
{
    switch (action) {
    case OverlayAction::Copy:
        return copySelection();
    case OverlayAction::Cut:
        // The copy comes first and must succeed, because the deletion empties the selection it
        // reads.
        if (!copySelection())
            return false;
        m_overlay.selectionCommands().deleteSelection();
        return true;
    case OverlayAction::Paste: {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        if (!data || !data->hasFormat(overlay::kPasteboardType))
            return false;
        return m_overlay.selectionCommands().paste(data->data(overlay::kPasteboardType), notePoint);
    }
    case OverlayAction::PasteImage: {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        if (!data || !data->hasImage())
            return false;
        const QImage image = qvariant_cast<QImage>(data->imageData());
        // The clipboard can announce an image that does not convert to a QImage, so the result is
        // tested for null before it is inserted.
        return !image.isNull() && m_overlay.drops().insertDroppedImages({image}, notePoint) > 0;
    }
    case OverlayAction::Delete:
        if (m_overlay.selection().isEmpty())
            return false;
        m_overlay.selectionCommands().deleteSelection();
        return true;
    case OverlayAction::Duplicate:
        if (m_overlay.selection().isEmpty())
            return false;
        m_overlay.selectionCommands().duplicateSelection();
        return true;
    case OverlayAction::SelectAllRadios:
        return selectAllRadios();
    case OverlayAction::Hyperlink:
        return promptForHyperlink();
    case OverlayAction::Style:
        return styleSelection();
    case OverlayAction::EditProperties: {
        const QList<overlay::IndexedRecord> selected = m_overlay.selectedRecords();
        overlay::FormFieldHandler *forms = m_overlay.formFieldHandler();
        if (selected.isEmpty() || !forms)
            return false;
        // With several objects selected, only the first one's properties are edited.
        forms->editFormFieldProperties(selected.first().objectID);
        return true;
    }
    case OverlayAction::Cover:
        return coverSelection();
    case OverlayAction::Uncover:
        return uncoverSelection();
    case OverlayAction::EditText:
        return m_overlay.selection().size() == 1 && m_freeText.beginEditing(m_overlay.selection().first());
    case OverlayAction::ConvertToInline:
        return convertSelectionToInline();
    case OverlayAction::ConvertToFloating:
        return convertSelectionToFloating();
    case OverlayAction::LineType1:
    case OverlayAction::LineType2:
    case OverlayAction::LineType3:
    case OverlayAction::LineType4:
    case OverlayAction::LineType5:
        // lineStyleFor has to give a style for each of the five actions above, since its result is
        // dereferenced directly. A count of zero changed objects becomes false.
        return m_overlay.selectionCommands().setLineStyle(*overlay::lineStyleFor(action)) > 0;
    default:
        return false;
    }
}

bool EditorMenuActions::copySelection()
{
    if (m_overlay.selection().isEmpty())
        return false;
    auto data = std::make_unique<QMimeData>();
    data->setData(overlay::kPasteboardType, m_overlay.selectionCommands().copySelection());
    // The clipboard takes ownership of the data, hence the release; deleting it here as well would
    // free it twice.
    QGuiApplication::clipboard()->setMimeData(data.release());
    return true;
}

bool EditorMenuActions::selectAllRadios()
{
    const QList<overlay::IndexedRecord> selected = m_overlay.selectedRecords();
    if (selected.isEmpty())
        return false;
    // The first selected record alone decides the field. The buttons found replace the selection,
    // so other selected objects drop out of it.
    const QStringList buttons = radioButtonsOfField(m_overlay.index().records(), selected.first());
    if (buttons.isEmpty())
        return false;
    m_overlay.setSelection(buttons);
    return true;
}

bool EditorMenuActions::promptForHyperlink()
{
    const QList<overlay::IndexedRecord> selected = m_overlay.selectedRecords();
    // A group cannot take a link here, and without a presenter there is nothing to ask through.
    if (selected.isEmpty() || selected.first().isGroup || !m_overlay.presenter())
        return false;
    auto annotation = std::dynamic_pointer_cast<persistence::Annotation>(
        m_manager.mainThreadManagedObjectContext()->objectWithID(selected.first().objectID));
    // The cast gives null when the object is not an Annotation, or when none was found.
    if (!annotation)
        return false;
    m_links->promptForHyperlink(annotation);
    return true;
}

// Returns true on every path, even with nothing selected: the toolbar part comes first and counts
// as handling the command. The font editor is an extra for exactly one free text box.
bool EditorMenuActions::styleSelection()
{
    if (m_showSelectionStyle)
        m_showSelectionStyle();
    const QList<overlay::IndexedRecord> selected = m_overlay.selectedRecords();
    if (selected.size() != 1 || selected.first().kind != annotations::AnnotationKind::FreeText)
        return true;
    // The font editor works on the box being edited: editing starts with the caret at the end.
    if (!m_freeText.isEditing() && !m_freeText.beginEditing(selected.first().recordName))
        return true;
    m_freeText.openFontEditor();
    return true;
}

bool EditorMenuActions::coverSelection()
{
    const auto &note = m_overlay.section();
    // The IDs are collected before deselectAll below, which would leave nothing to read.
    QList<store::ObjectID> ids;
    for (const overlay::IndexedRecord &record : m_overlay.selectedRecords())
        ids.append(record.objectID);
    if (!note || ids.isEmpty())
        return false;
    const int covered = coverObjects(m_manager, m_overlay.editor(), note->objectID(), ids);
    // The selection is dropped even when no object was covered; only the count decides the result.
    m_overlay.deselectAll();
    return covered > 0;
}

bool EditorMenuActions::uncoverSelection()
{
    // Every selected object is handed over, card or not; uncoverCards reports how many were
    // lifted.
    QList<store::ObjectID> ids;
    for (const overlay::IndexedRecord &record : m_overlay.selectedRecords())
        ids.append(record.objectID);
    if (ids.isEmpty())
        return false;
    const int lifted = uncoverCards(m_overlay.editor(), ids);
    m_overlay.deselectAll();
    return lifted > 0;
}

bool EditorMenuActions::convertSelectionToInline()
{
    return convert(true);
}

bool EditorMenuActions::convertSelectionToFloating()
{
    return convert(false);
}

// Both directions share this path. The move is made at once when the context has nothing unsaved,
// and otherwise queued behind the pending saves. In the first case the result tells whether
// something moved, in the second only that a move was asked for.
bool EditorMenuActions::convert(bool toInline)
{
    store::ManagedObjectContext *context = m_textList.coreData().context();
    // Without a context there is no text to move objects into or out of.
    if (!context)
        return false;
    const QList<ParagraphCovers::InlineCandidate> selection = inlineCandidates(m_overlay);
    // The selection is captured by value because this may run after the user has selected
    // something else. The context comes in as an argument, so the same code serves the immediate
    // and the delayed move.
    const auto move = [this, toInline, selection](store::ManagedObjectContext &in) {
        if (toInline)
            return m_covers.convertToInline(in, selection, [this](const ParagraphCovers::InlineCandidate &candidate) {
                return m_textList.makeObjectInline(candidate.objectID, candidate.recordName, candidate.bounds);
            });
        return m_covers.convertToFloating(in, selection, [this](const ParagraphCovers::InlineCandidate &candidate) {
            return m_textList.makeObjectFloating(candidate.objectID);
        });
    };
    // Typing still waiting is its own step, saved before the move.
    m_textList.flushPendingSave();
    // Tested after the flush, which may itself leave changes that are still being saved.
    if (!context->hasChanges())
        return move(*context);
    // Spares a pointless wait: if all selected objects are already inline and toInline is true, no
    // candidate differs and the answer is false at once. One floating object among them is enough
    // to go on.
    if (std::none_of(selection.begin(), selection.end(),
                     [toInline](const ParagraphCovers::InlineCandidate &c) { return c.isInline != toInline; }))
        return false;
    // The shared pointer keeps the context alive until the callback runs, so comparing its address
    // with the current context cannot match a new one at the same place. When they differ, the
    // move is dropped.
    afterPendingSaves(m_manager, *context, m_later.guard([this, move, asked = context->shared_from_this()] {
        // The text may have closed or changed notes in the meantime.
        if (m_textList.coreData().context() == asked.get())
            move(*asked);
    }));
    return true;
}

}  // namespace editor
