#pragma once

#include "platform/cloud/Database.h"
#include "platform/store/ObjectID.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace store {
class ManagedObjectContext;
}

namespace persistence {

class CoreObject;
class Folder;
class Note;

// The library's read-only questions. Each runs on the given context's queue and sees its unsaved
// changes; a failed fetch prints the fetch-error line and counts as nothing found.

// The synced objects among `ids` that belong to `database`, in the order of the IDs. Private: no owner,
// an empty owner or the current user; shared: any other owner; public: every synced object. IDs the
// context cannot find and objects that are not synced are skipped.
QList<std::shared_ptr<CoreObject>> cloudKitManagedObjects(store::ManagedObjectContext &context,
                                                          const QList<store::ObjectID> &ids,
                                                          cloud::DatabaseScope database);

// The notes filed in the folder (by `parenttag`), then depth first those of each sub-folder. A folder
// met twice (a stored cycle) is walked once. Notes the context does not hold yet come with their
// `parenttag` only and read their other values from the store when first asked for (or changed), a
// note at a time.
QList<std::shared_ptr<Note>> notesInFolderTree(const Folder &folder, store::ManagedObjectContext &context);

// The folders filed directly under the tag, highest `order` first.
QList<std::shared_ptr<Folder>> childFolders(store::ManagedObjectContext &context, const QString &folderTag);

// Notes filed under the tag; the empty tag counts only notes whose `parenttag` has no value.
int countObjects(const QString &folderTag, store::ManagedObjectContext &context);

// Notes whose group's folder is not the trash, notes filed in no folder included.
int countNotesOutsideTrash(store::ManagedObjectContext &context);

// Every note, most recently changed first.
QList<std::shared_ptr<Note>> allNotesByLastUpdate(store::ManagedObjectContext &context);

// The record names of every note as the context sees them, in no particular order. Read from the
// stores alone (no objects made) while nothing in the context's chain is unsaved.
QStringList allNoteRecordNames(store::ManagedObjectContext &context);

// The record name of the trash folder.
inline constexpr const char *kTrashRecordName = "Folder.Trash";

}  // namespace persistence
