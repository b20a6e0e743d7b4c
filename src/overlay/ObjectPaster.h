#pragma once

#include "overlay/PasteboardFormat.h"
#include "persistence/manager/RecordEditor.h"
#include "platform/store/ObjectID.h"

#include <QPointF>

#include <memory>
#include <optional>

namespace persistence {
class CoreObject;
class EntityFactories;
}  // namespace persistence

namespace overlay {

// Copy, paste and duplicate of annotations and groups. Every paste or duplicate is one step of the
// record editor (one save, one undo entry). Copies get new record names, belong to the receiving note
// through a container group (annotations) or a new group of the note (groups), and never take identity
// fields (record name, record ID, parent, owner) from the copied data.
//
// Connectors copied together with the objects their ends are attached to are attached to the copies.
// An end attached to an object that was not copied with it is freed by a paste (the object may be in
// another note) and kept by a duplicate (the object is in the same note).
//
// Main thread; the copied records are read on the main context's queue.
class ObjectPaster {
public:
    ObjectPaster(persistence::RecordEditor editor, persistence::EntityFactories &factories,
                 std::weak_ptr<store::ManagedObjectContext> mainContext = {});

    // The pasteboard objects of the selection (top-level annotations and groups, with their members), in
    // selection order. Records of other entities are skipped.
    static QList<PasteboardObject> copy(const QList<std::shared_ptr<persistence::CoreObject>> &selection);

    // Pastes the payload into the note: the first object's top-left corner goes to `point` + (10, 10)
    // and the others keep their offsets from it. A payload that does not decode pastes nothing and gives
    // the error (the completion is not called then). Otherwise returns the new top-level objects' IDs in
    // payload order.
    std::variant<QList<store::ObjectID>, PasteboardError> paste(const QByteArray &payload, const store::ObjectID &note,
                                                                const QPointF &point,
                                                                persistence::RecordEditor::Completion completion = {});

    // Copies every object of the selection in place, 10 points right and down; cover flags cleared.
    QList<store::ObjectID> duplicate(const QList<std::shared_ptr<persistence::CoreObject>> &selection,
                                     const store::ObjectID &note,
                                     persistence::RecordEditor::Completion completion = {});

private:
    enum class Foreign { Free, Keep };
    QList<store::ObjectID> insertCopies(const QList<PasteboardObject> &objects, const store::ObjectID &note,
                                        std::optional<QPointF> pastePoint, Foreign foreign, bool clearCovers,
                                        persistence::RecordEditor::Completion completion);

    persistence::RecordEditor m_editor;
    persistence::EntityFactories *m_factories;
    std::weak_ptr<store::ManagedObjectContext> m_mainContext;
};

// The lasso path a paste leaves around what it made: the four corners (top left, top right, bottom right,
// bottom left) of the rectangles' common bounding box when there are two or more, else none.
QList<QPointF> pastedLassoPath(const QList<QRectF> &pasted);

}  // namespace overlay
