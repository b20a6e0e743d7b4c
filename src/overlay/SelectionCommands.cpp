/*
 * Turns the selection into record edits or a pasteboard payload. The commands read the overlay's
 * state through its callbacks, then hand object ids and a function to run on each record to the
 * record editor, or hand the selected objects to an ObjectPaster built on that editor. Deleting
 * and moving change the overlay's selection or lasso path at once, ahead of the store edit;
 * pasting and duplicating ask for a new selection when their save reports back. A command that
 * finds nothing to act on returns early without running the completion.
 */
#include "overlay/SelectionCommands.h"

#include "annotations/AnnotationBounds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/GroupGeometry.h"
#include "annotations/MyCustomShape.h"
#include "annotations/layers/OverlayPresenter.h"
#include "overlay/ObjectPaster.h"
#include "overlay/PasteboardFormat.h"
#include "overlay/RecordIndex.h"
#include "overlay/SelectionDeletion.h"
#include "overlay/SelectionGeometry.h"
#include "persistence/entities/AnnotationEntities.h"
#include "platform/store/ManagedObjectContext.h"

#include <variant>

namespace overlay {

// m_self wraps the address of this object and does not own the object. It dies with the commands,
// so a callback that fails to lock its weak copy knows that the address inside must not be used.
SelectionCommands::SelectionCommands(Overlay overlay)
    : m_overlay(std::move(overlay)), m_self(std::make_shared<SelectionCommands *>(this))
{
}

SelectionCommands::~SelectionCommands() = default;

void SelectionCommands::deleteSelection(persistence::RecordEditor::Completion completion)
{
    // A group's members go with it.
    m_overlay.readGroupMembers();
    // The members have to be in the index by now: the selection is compared with the index's
    // member list to decide whether the group's own record is deleted in place of its members.
    const QStringList targets = deletionTargets(*m_overlay.index, m_overlay.selection());
    QList<store::ObjectID> ids;
    for (const QString &name : targets)
        if (const IndexedRecord *r = m_overlay.index->find(name))
            ids.append(r->objectID);
    // The ids are gathered before this call because the selection is emptied here, also when no
    // name was found in the index and nothing gets deleted.
    m_overlay.setSelection({});
    if (ids.isEmpty())
        return;
    deleteRecords(*m_overlay.editor, ids,
                  [self = std::weak_ptr<SelectionCommands *>(m_self), completion](const persistence::Result<void> &outcome) {
                      if (self.lock() && completion)
                          completion(outcome);
                  });
}

QByteArray SelectionCommands::copySelection() const
{
    // Encodes the live objects of the main context, not index entries, in selection order.
    return encodePasteboard(ObjectPaster::copy(m_overlay.selectedObjects()));
}

bool SelectionCommands::paste(const QByteArray &payload, const QPointF &point, persistence::RecordEditor::Completion completion)
{
    // A closed note or a main context that is gone ends the paste here, with no alert and no
    // completion.
    const std::optional<store::ObjectID> note = m_overlay.note();
    auto main = m_overlay.main.lock();
    if (!note || !main)
        return false;
    ObjectPaster paster(*m_overlay.editor, *m_overlay.factories, main);
    // The callback is handed over before the new ids are known, so both sides share this list: it
    // is filled from the outcome below and read when the save reports back. A copy captured by
    // value would stay empty.
    auto ids = std::make_shared<QList<store::ObjectID>>();
    auto outcome = paster.paste(payload, *note, point,
                                [self = std::weak_ptr<SelectionCommands *>(m_self), ids, completion](const persistence::Result<void> &r) {
                                    if (auto alive = self.lock())
                                        (*alive)->m_overlay.selectWhenSaved(*ids, completion, r, LassoAfterSave::AroundPasted);
                                });
    // The outcome is either an error or the list of new ids. The presenter may be null, in which
    // case the failure shows in the return value alone.
    if (auto *error = std::get_if<PasteboardError>(&outcome)) {
        if (annotations::OverlayPresenter *presenter = m_overlay.presenter())
            presenter->showAlert(error->message);
        return false;
    }
    *ids = std::get<QList<store::ObjectID>>(outcome);
    // True means the paste was accepted by the paster; the result of the save arrives later
    // through the callback.
    return true;
}

void SelectionCommands::duplicateSelection(persistence::RecordEditor::Completion completion)
{
    const std::optional<store::ObjectID> note = m_overlay.note();
    auto main = m_overlay.main.lock();
    if (!note || !main)
        return;
    ObjectPaster paster(*m_overlay.editor, *m_overlay.factories, main);
    // Shared for the same reason as in paste: duplicate returns the ids after the callback has
    // been given away. There is no error branch here, since duplicate returns a plain list and no
    // payload has to be decoded.
    auto ids = std::make_shared<QList<store::ObjectID>>();
    *ids = paster.duplicate(m_overlay.selectedObjects(), *note,
                            [self = std::weak_ptr<SelectionCommands *>(m_self), ids, completion](const persistence::Result<void> &r) {
                                if (auto alive = self.lock())
                                    (*alive)->m_overlay.selectWhenSaved(*ids, completion, r, LassoAfterSave::Keep);
                            });
}

void SelectionCommands::moveSelection(double dx, double dy, persistence::RecordEditor::Completion completion)
{
    // Ids are collected up front, so the edit works on the records selected now even if the
    // selection changes later.
    QList<store::ObjectID> ids;
    for (const IndexedRecord &r : m_overlay.selectedRecords())
        ids.append(r.objectID);
    if (ids.isEmpty())
        return;
    const QPointF offset(dx, dy);
    // The lasso path goes with what it caught.
    offsetLassoPath(m_overlay.lassoPath(), offset);
    std::weak_ptr<store::ManagedObjectContext> main = m_overlay.main;
    // Bounds are read inside the edit, from the record being written, and shifted by the offset: a
    // box at (10, 20) moved by (5, -3) lands at (15, 17).
    m_overlay.editor->edit(
        ids,
        [offset, main](store::ManagedObject &record, store::ManagedObjectContext &) {
            if (auto *annotation = dynamic_cast<persistence::Annotation *>(&record)) {
                annotations::setBounds(*annotation, true, annotations::boundRect(*annotation).translated(offset), main);
            } else if (auto *group = dynamic_cast<persistence::AnnotationGroup *>(&record)) {
                // The group's stored rectangle and its members' bounds are separate values, so
                // both are shifted by the same offset to stay aligned.
                annotations::setGroupBounds(*group, annotations::groupBoundRect(*group).translated(offset));
                for (const auto &member : group->annotations())
                    annotations::setBounds(*member, true, annotations::boundRect(*member).translated(offset), main);
            }
        },
        std::move(completion));
}

int SelectionCommands::setLineStyle(const LineStyle &style, persistence::RecordEditor::Completion completion)
{
    QList<store::ObjectID> lines;
    for (const IndexedRecord &r : m_overlay.selectedRecords())
        if (r.kind == annotations::AnnotationKind::Line)
            lines.append(r.objectID);
    if (lines.isEmpty())
        return 0;
    // Lines of the line kind without a shape are still passed to the editor, but the function
    // leaves them as they are.
    return m_overlay.editor->edit<persistence::Annotation>(
        lines,
        [style](persistence::Annotation &line, store::ManagedObjectContext &) {
            auto shape = annotations::customShape(line);
            if (!shape)
                return;
            // Just these three fields change. The rest of the shape goes back as it was read when
            // setCustomShape stores it.
            shape->startType = style.startType;
            shape->endType = style.endType;
            shape->lineType = style.lineType;
            annotations::setCustomShape(line, *shape);
            // Emptied after the new shape is stored, so that no points from before the style
            // change stay behind.
            line.tempBoundPoints.clear();
        },
        std::move(completion));
}

}  // namespace overlay
