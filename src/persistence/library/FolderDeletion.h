#pragma once

#include "persistence/entities/LibraryEntities.h"

#include <QList>

#include <memory>

namespace store {
class ManagedObjectContext;
}

namespace persistence {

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

}  // namespace persistence
