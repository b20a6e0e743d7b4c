#pragma once

#include "persistence/entities/LibraryEntities.h"

#include <QList>
#include <QString>

#include <functional>

#include <memory>

namespace store {
class ManagedObjectContext;
}

namespace persistence {

class Note;
class PersistenceManager;

// Whether the object is the user's own: outside the "Shared" store, or in it under the user's own name.
// Shares received from another user are not.
bool isOwnDocument(const CoreObject &object);

// The folder and every folder below it (never the Trash), each once, also over a stored cycle.
QList<std::shared_ptr<Folder>> folderTree(const std::shared_ptr<Folder> &folder, store::ManagedObjectContext &context);

// Deletes the folders of a tree, each with its tombstone so that no other machine brings it back, once
// their notes were filed elsewhere. Shares received from another user found there are filed at the top
// level instead.
void deleteFolderTree(PersistenceManager &manager, const QList<std::shared_ptr<Folder>> &tree,
                      store::ManagedObjectContext &context);

// "Delete Folder Only", for the library's grid and its folder list alike: every note of the folder's tree
// is filed at the library's top level (into "Cloud", copied there from "Shared"; a share root stays in its
// store, its parent-tag row cleared), then the folder and its sub-folders are tombstoned and deleted.
// Nothing for a folder without a record name or for the Trash. Never saves: the caller saves once.
void deleteFolderKeepingNotes(PersistenceManager &manager, const std::shared_ptr<Folder> &folder,
                              store::ManagedObjectContext &context);

// How "Delete Folder and Notes" moves one of the user's own notes into the Trash: the library grid and
// the folder list each file it there by their own rule (the grid copies a share root of the "Shared"
// store into "Cloud"; the folder list keeps it in its store), inside the context it is given.
using MoveNoteToTrash = std::function<void(const std::shared_ptr<Note> &note)>;
// Called with a note's record name before the note moves, so that a pane showing it closes first.
using CloseOpenNote = std::function<void(const QString &recordName)>;

// "Delete Folder and Notes", for the library's grid and its folder list alike: every note of the user's
// own in the folder's tree is moved into the Trash by `moveToTrash` (after `closeOpen`), a share received
// from another user is filed at the library's top level instead, then the folder and its sub-folders are
// tombstoned and deleted. The walks end on stored cycles. Nothing for a folder without a record name or
// for the Trash. Never saves: the caller saves once.
void deleteFolderMovingNotesToTrash(PersistenceManager &manager, const std::shared_ptr<Folder> &folder,
                                    const MoveNoteToTrash &moveToTrash, const CloseOpenNote &closeOpen,
                                    store::ManagedObjectContext &context);

}  // namespace persistence
