#include "editor/EditorMenuActions.h"

#include "editor/DeferredNoteWork.h"
#include "editor/FreeTextEditingHost.h"
#include "editor/PendingSaveBarrier.h"
#include "editor/ParagraphCovers.h"
#include "overlay/FloatingView.h"
#include "overlay/PasteboardFormat.h"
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
                                     textnotes::ITextListViewController &textList, DeferredNoteWork &later)
    : m_manager(manager), m_overlay(overlay), m_freeText(freeText), m_covers(covers), m_textList(textList),
      m_later(later)
{
}

bool EditorMenuActions::perform(OverlayAction action, const QPointF &notePoint)
{
    switch (action) {
    case OverlayAction::Copy:
        return copySelection();
    case OverlayAction::Cut:
        if (!copySelection())
            return false;
        m_overlay.deleteSelection();
        return true;
    case OverlayAction::Paste: {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        if (!data || !data->hasFormat(overlay::kPasteboardType))
            return false;
        return m_overlay.paste(data->data(overlay::kPasteboardType), notePoint);
    }
    case OverlayAction::PasteImage: {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        if (!data || !data->hasImage())
            return false;
        const QImage image = qvariant_cast<QImage>(data->imageData());
        return !image.isNull() && m_overlay.insertDroppedImages({image}, notePoint) > 0;
    }
    case OverlayAction::Delete:
        if (m_overlay.selection().isEmpty())
            return false;
        m_overlay.deleteSelection();
        return true;
    case OverlayAction::Duplicate:
        if (m_overlay.selection().isEmpty())
            return false;
        m_overlay.duplicateSelection();
        return true;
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
        return m_overlay.setLineStyle(*overlay::lineStyleFor(action)) > 0;
    default:
        return false;
    }
}

bool EditorMenuActions::copySelection()
{
    if (m_overlay.selection().isEmpty())
        return false;
    auto data = std::make_unique<QMimeData>();
    data->setData(overlay::kPasteboardType, m_overlay.copySelection());
    QGuiApplication::clipboard()->setMimeData(data.release());
    return true;
}

bool EditorMenuActions::convertSelectionToInline()
{
    return convert(true);
}

bool EditorMenuActions::convertSelectionToFloating()
{
    return convert(false);
}

bool EditorMenuActions::convert(bool toInline)
{
    store::ManagedObjectContext *context = m_textList.coreData().context();
    if (!context)
        return false;
    const QList<ParagraphCovers::InlineCandidate> selection = inlineCandidates(m_overlay);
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
    if (!context->hasChanges())
        return move(*context);
    if (std::none_of(selection.begin(), selection.end(),
                     [toInline](const ParagraphCovers::InlineCandidate &c) { return c.isInline != toInline; }))
        return false;
    afterPendingSaves(m_manager, *context, m_later.guard([this, move, asked = context->shared_from_this()] {
        // The text may have closed or changed notes in the meantime.
        if (m_textList.coreData().context() == asked.get())
            move(*asked);
    }));
    return true;
}

}  // namespace editor
