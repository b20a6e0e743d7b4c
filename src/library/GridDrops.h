#pragma once

#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ObjectID.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace store {
class ManagedObjectContext;
}

namespace persistence {
class CoreObject;
class Folder;
class Note;
}  // namespace persistence

namespace library {

// Filing entries by drag and drop. Dragged entries arrive as record names and are looked up again;
// names of records deleted meanwhile are skipped.
QList<std::shared_ptr<persistence::CoreObject>> resolveDraggedRecords(const QStringList &recordNames,
                                                                      store::ManagedObjectContext &context);

// Called with a document's record name before it changes store, so that a pane showing it closes first.
using CloseBeforeStoreChange = std::function<void(const QString &recordName)>;

// What a drop did: the entries filed, and the "Cannot move" messages of those refused by the sharing
// rules (one per refused entry).
struct DropOutcome {
    QList<std::shared_ptr<persistence::CoreObject>> moved;
    QStringList refusals;
};

// A drop on the empty area: the entries are filed into the open folder (`openFolder`, none at the root).
// An entry that is the open folder or one of its ancestors, or already lies there, is left alone.
// Saves the context (the main context).
DropOutcome dropIntoOpenFolder(persistence::PersistenceManager &manager,
                               const QList<std::shared_ptr<persistence::CoreObject>> &objects,
                               const std::shared_ptr<persistence::Folder> &openFolder,
                               store::ManagedObjectContext &context, const CloseBeforeStoreChange &close);

// A drop on a folder cell. A share top never moves into a shared folder (refused with its message); a
// folder never moves into itself or below itself. The target becomes the newest entry. Saves the main
// context through the common save.
DropOutcome dropOnFolder(persistence::PersistenceManager &manager,
                         const QList<std::shared_ptr<persistence::CoreObject>> &objects,
                         const std::shared_ptr<persistence::Folder> &target, bool noteEdition,
                         const CloseBeforeStoreChange &close);

// A drop on a document gathers the dropped documents and the target into a new folder: only when some
// dropped entry is a document other than the target (dropped folders alone do nothing).
bool dropOnDocumentMakesFolder(const QList<std::shared_ptr<persistence::CoreObject>> &objects,
                               const persistence::Note &target);

// Makes one folder named `name` ("Untitled Folder" when empty) in the open folder and files the dropped
// documents and the target into it, in one writing context saved once. Asked for once per drop,
// whatever the number of documents. Returns false (nothing saved) when the open folder or the target
// cannot be found.
bool makeFolderFromDrop(persistence::PersistenceManager &manager, const std::optional<store::ObjectID> &openFolder,
                        const QString &name, const QList<store::ObjectID> &droppedNotes, const store::ObjectID &target,
                        persistence::SaveCompletion done = {});

}  // namespace library
