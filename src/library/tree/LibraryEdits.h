#pragma once

#include "persistence/library/FolderDeletion.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace store {
class ManagedObjectContext;
}
namespace persistence {
class CoreObject;
class Folder;
class Note;
class PersistenceManager;
}  // namespace persistence

namespace librarytree {

// The changes the notes flavour's sidebar and document list make to the library. Every function runs on
// the context's queue (the main context on the main thread), files through `persistence::moveToFolder`
// (which moves an object across stores as a whole tree when the target lies in another store, and sets
// `parenttag` together with the folder group), and never saves: the caller saves once.

// Whether a dropped string names a note: notes are named "Note." followed by a UUID.
bool isNoteRecordName(const QString &text);

// Whether the object is the user's own (the library's rule, shared with the grid).
using persistence::isOwnDocument;

// Moves the notes named by the dropped strings into `target` (null: the library's top level): out of the
// Trash (deletion date and folder cleared). Skips strings that name no stored note and notes already
// filed in the target. Returns how many moved.
int moveDroppedNotes(persistence::PersistenceManager &manager, const QStringList &strings,
                     const std::shared_ptr<persistence::Folder> &target, store::ManagedObjectContext &context);

// Files the dragged folders under `parent` (null: the top level); the k-th of n gets the order
// orderAbove + k × (orderBelow − orderAbove) / (n + 2), between its new neighbours. A folder that is the
// parent or contains it stays where it is; the others still move. Returns how many moved.
int moveDraggedFolders(persistence::PersistenceManager &manager,
                       const QList<std::shared_ptr<persistence::Folder>> &folders,
                       const std::shared_ptr<persistence::Folder> &parent, double orderAbove, double orderBelow,
                       store::ManagedObjectContext &context);

// A new folder at the top level of the "Cloud" store, named `name` (empty allowed), with no icon and, as
// `order`, the creation time in seconds since 2001: it is listed above every older root folder.
std::shared_ptr<persistence::Folder> createRootFolder(persistence::PersistenceManager &manager, const QString &name,
                                                      store::ManagedObjectContext &context);

// Called with a note's record name before the note is moved or deleted, so a pane showing it closes first.
using CloseOpenNote = persistence::CloseOpenNote;

// Moves a note into the Trash: `deletedFolderID` keeps its `parenttag`, `deletedDate` is now, and it is
// filed into the Trash folder (made on first use) with `parenttag` the Trash's record name. A share root
// also gets a ParentTagMap row naming the Trash. A share received from another user is left where it
// is (nothing changes, null is returned). Returns the note now in the Trash (a copy when it changed store).
std::shared_ptr<persistence::Note> moveNoteToTrash(persistence::PersistenceManager &manager,
                                                   const std::shared_ptr<persistence::Note> &note,
                                                   store::ManagedObjectContext &context);

// Deletes notes from the document list: in the Trash each is deleted for good with a tombstone; anywhere
// else (a folder, all notes, a tag list) each is moved into the Trash. `closeOpen` runs first for each.
// Returns how many changed.
int deleteNotes(persistence::PersistenceManager &manager, const QList<std::shared_ptr<persistence::Note>> &notes,
                bool inTrash, const CloseOpenNote &closeOpen, store::ManagedObjectContext &context);

// Files notes out of the Trash at the library's top level (their store kept), deletion marks cleared.
void recoverNotes(persistence::PersistenceManager &manager, const QList<std::shared_ptr<persistence::Note>> &notes,
                  store::ManagedObjectContext &context);

// "Delete Folder and Notes" of the folder list: persistence::deleteFolderMovingNotesToTrash, each note
// moved into the Trash by moveNoteToTrash above (its store kept).
void deleteFolderMovingNotesToTrash(persistence::PersistenceManager &manager,
                                    const std::shared_ptr<persistence::Folder> &folder, const CloseOpenNote &closeOpen,
                                    store::ManagedObjectContext &context);

// "Delete Folder Only" is the library's one rule, shared with the grid: persistence::deleteFolderKeepingNotes.

// "Delete All": moves every note of the user's own outside the Trash into the Trash and tombstones and
// deletes every folder of the user's own but the Trash. Shares received from another user are not
// touched (a received note in a deleted folder is filed at the top level). Returns how many notes moved.
int deleteAllOwnDocuments(persistence::PersistenceManager &manager, const CloseOpenNote &closeOpen,
                          store::ManagedObjectContext &context);

// The texts of the confirmation before notes are deleted from the list.
struct DeleteQuestion {
    QString title;
    QString message;
    bool offersDoNotShowAgain = false;  // "OK, don't show again" (only for moves into the Trash)
};
DeleteQuestion deleteQuestion(bool inTrash);
DeleteQuestion emptyTrashQuestion();
DeleteQuestion deleteAllQuestion();

}  // namespace librarytree
