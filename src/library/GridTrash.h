#pragma once

#include "persistence/entities/SharingState.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ObjectID.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace store {
class ManagedObjectContext;
}

namespace persistence {
class Folder;
class Note;
}  // namespace persistence

namespace library {

// Deleting from the grid: outside the Trash a document moves into the Trash folder ("Folder.Trash",
// `deletedFolderID` keeping where it was, `deletedDate` when); inside it, and for a share received from
// another user, it is deleted for good with a tombstone. Recovery files documents at the library root.

// Called with a document's record name before it is moved or deleted, so that a pane showing it can
// close first.
using CloseOpenDocument = std::function<void(const QString &recordName)>;

// The texts of the confirmation alert.
struct DeleteAlertText {
    QString title;
    QString message;
    // Outside the Trash the alert offers "OK, don't show again", and the "donotshowdeletenote" default
    // skips it.
    bool outsideTrash = true;
};
DeleteAlertText deleteAlertText(int count, persistence::SharingState firstState, bool inTrash, bool noteEdition);

// Moves the documents into the Trash or deletes them for good (in the Trash, or a received share), in a
// new writing context, and saves; `done` runs on the main queue after the save. A document that cannot be
// found ends the list; those before it stay done.
void deleteNotes(persistence::PersistenceManager &manager, const QList<store::ObjectID> &notes, bool inTrash,
                 const CloseOpenDocument &closeOpen, persistence::SaveCompletion done = {});

// Moves one document into the Trash inside `context` (its own store kept, or a copy in "Cloud" for a
// document of the "Shared" store). Returns the document now in the Trash. Never saves.
std::shared_ptr<persistence::Note> moveNoteToTrash(persistence::PersistenceManager &manager,
                                                   const std::shared_ptr<persistence::Note> &note,
                                                   store::ManagedObjectContext &context);

// "Delete Folder and PDFs" of the grid: persistence::deleteFolderMovingNotesToTrash, each document moved
// into the Trash by moveNoteToTrash above (a document of the "Shared" store copied into "Cloud"); saves
// the main context. Call on the main thread with a folder of the main context.
void deleteFolder(persistence::PersistenceManager &manager, const std::shared_ptr<persistence::Folder> &folder,
                  const CloseOpenDocument &closeOpen, persistence::SaveCompletion done = {});

// Deletes only the folder and its sub-folders, each with its tombstone: every document of its tree is
// first filed at the library root (persistence::deleteFolderKeepingNotes), none into the Trash. Saves the
// main context. Call on the main thread.
void deleteFolderOnly(persistence::PersistenceManager &manager, const std::shared_ptr<persistence::Folder> &folder,
                      persistence::SaveCompletion done = {});

// Files the documents (main-context objects) at the library root, out of the Trash, and saves.
void recoverNotes(persistence::PersistenceManager &manager, const QList<std::shared_ptr<persistence::Note>> &notes,
                  persistence::SaveCompletion done = {});

// Documents filed in the Trash.
int trashCount(store::ManagedObjectContext &context);

// Several Trash folders (two devices made one each) become one: the documents and folders filed in the
// others are re-filed into the kept one first, so deleting the others takes nothing with them. Returns
// whether anything changed; saves nothing.
bool mergeTrashFolders(store::ManagedObjectContext &context);

}  // namespace library
