/*
 * Moves documents into and out of the Trash, deletes them for good, and words the alert that asks
 * first. Filing a document sets two links together: its parent folder group and its parent tag, by
 * which the grid fetches. Document deletion runs in a writing context of its own, while folder
 * deletion and recovery work in the main one. Moving a single document and merging Trash folders
 * leave the save to their caller.
 */
#include "library/GridTrash.h"

#include "library/LibraryWalks.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/StorePlacement.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/library/FolderDeletion.h"
#include "persistence/library/LibraryQueries.h"
#include "persistence/library/ParentTags.h"
#include "persistence/library/StoreMoves.h"
#include "persistence/model/StoreConfiguration.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDateTime>

namespace library {

using persistence::Folder;
using persistence::FolderGroup;
using persistence::Note;
using persistence::SharingState;

DeleteAlertText deleteAlertText(int count, SharingState firstState, bool inTrash, bool noteEdition)
{
    DeleteAlertText text;
    text.title = QStringLiteral("Delete");
    text.message = QStringLiteral("This note will be moved to the Trash and will automatically delete in 30 days.");
    // The stronger warning is for a single owned share root; with a larger selection the first
    // document's state is ignored.
    if (count == 1 && firstState == SharingState::OwnedShareRoot) {
        text.title = QStringLiteral("Delete Shared note?");
        text.message = QStringLiteral(
            "If you delete this note, other people will no longer have access to it, it will be deleted from all "
            "of their devices. This note will be moved to the Trash and will automatically delete in 30 days.");
    }
    // The texts above are written for notes and turned into PDF wording here, so this step must
    // come after them. The replacement is case-sensitive and matches the lowercase word; the
    // permanent deletion texts below carry their own wording.
    if (!noteEdition) {
        text.title.replace(QStringLiteral("note"), QStringLiteral("PDF"));
        text.message.replace(QStringLiteral("note"), QStringLiteral("PDF"));
    }
    if (inTrash) {
        text.message = noteEdition ? QStringLiteral("Are you sure you want to permanentely delete these notes?")
                                   : QStringLiteral("Are you sure you want to permanentely delete these PDFs?");
    }
    text.outsideTrash = !inTrash;
    return text;
}

// Gives null when the move out of the shared store yields no note, before any of the Trash fields
// is set. After a move between stores, callers must go on with the returned note, not with the one
// they passed in.
std::shared_ptr<Note> moveNoteToTrash(persistence::PersistenceManager &manager, const std::shared_ptr<Note> &note,
                                      store::ManagedObjectContext &context)
{
    auto trash = manager.factories().trashFolder(context);
    auto group = manager.factories().availableFolderGroup(trash, context, false);
    // Read before anything is moved, because the parent tag is overwritten below and the old value
    // goes into deletedFolderID.
    const auto old = note->parenttag();
    const QString trashName = trash->recordName().value_or(QString::fromLatin1(kTrashLocation));
    std::shared_ptr<Note> moved = note;
    if (persistence::reportedConfiguration(*note) == QLatin1String(persistence::kSharedConfiguration)) {
        if (note->isShareRoot() && note->recordName())
            persistence::setParentTag(trashName, *note->recordName(), context);
        moved = std::dynamic_pointer_cast<Note>(persistence::moveToStore(
            manager, note, QString::fromLatin1(persistence::kCloudConfiguration), QStringLiteral("@P"), group));
        if (!moved)
            return nullptr;
    }
    moved->setDeletedFolderID(old);
    moved->setParent(group);
    moved->setParenttag(trashName);
    moved->setDeletedDate(QDateTime::currentDateTimeUtc());
    return moved;
}

void deleteNotes(persistence::PersistenceManager &manager, const QList<store::ObjectID> &notes, bool inTrash,
                 const CloseOpenDocument &closeOpen, persistence::SaveCompletion done)
{
    auto context = manager.newWritingContext();
    context->setAutomaticallyMergesChangesFromParent(true);
    // The call blocks until the list is worked through, so the locals captured by reference stay
    // valid and the save below comes after the changes.
    context->performAndWait([&] {
        for (const auto &id : notes) {
            auto found = context->existingObjectWithID(id);
            auto note = found ? std::dynamic_pointer_cast<Note>(found.value()) : nullptr;
            if (!note)
                break;
            if (closeOpen)
                closeOpen(note->recordName().value_or(QString()));
            // A share root in any state but OwnedShareRoot counts as received. A shared document
            // that is not a root still goes to the Trash.
            const bool receivedShare = note->isShareRoot() && note->sharingState() != SharingState::OwnedShareRoot;
            if (inTrash || receivedShare) {
                // The tombstone and the thumbnails are handled through the note itself, so both
                // come before its deletion.
                note->createDeletionTombstone();
                note->deleteThumbnails();
                context->deleteObject(note);
                continue;
            }
            moveNoteToTrash(manager, note, *context);
        }
    });
    manager.saveBackgroundManagedObjectContext(context, false, {}, {}, std::move(done));
}

void deleteFolder(persistence::PersistenceManager &manager, const std::shared_ptr<Folder> &folder,
                  const CloseOpenDocument &closeOpen, persistence::SaveCompletion done)
{
    auto context = manager.mainThreadManagedObjectContext();
    // The callback gives each document the same way into the Trash as a single deletion, in the
    // context that is saved below.
    persistence::deleteFolderMovingNotesToTrash(
        manager, folder, [&](const std::shared_ptr<Note> &note) { moveNoteToTrash(manager, note, *context); },
        closeOpen, *context);
    manager.saveContext(context, std::move(done));
}

void deleteFolderOnly(persistence::PersistenceManager &manager, const std::shared_ptr<Folder> &folder,
                      persistence::SaveCompletion done)
{
    auto context = manager.mainThreadManagedObjectContext();
    // A folder without a record name is left alone: nothing is deleted or saved, and `done` is not
    // called.
    if (!folder->recordName())
        return;
    persistence::deleteFolderKeepingNotes(manager, folder, *context);
    manager.saveContext(context, std::move(done));
}

void recoverNotes(persistence::PersistenceManager &manager, const QList<std::shared_ptr<Note>> &notes,
                  persistence::SaveCompletion done)
{
    auto context = manager.mainThreadManagedObjectContext();
    for (const auto &listed : notes) {
        // Looked up again by ID so that the changes land in the context saved below. An entry that
        // is not a note is skipped and the rest go on, whereas deleteNotes stops there.
        auto note = std::dynamic_pointer_cast<Note>(context->objectWithID(listed->objectID()));
        if (!note)
            continue;
        note->setDeletedFolderID(std::nullopt);
        // No folder is given, which asks for a group at the library root, and the document's own
        // store is named so that the group is sought there.
        note->setParent(manager.factories().availableFolderGroup(nullptr, *context, false,
                                                                 persistence::reportedStore(*note)));
        // An empty tag stands for the library root, as in the grid model, whose root location has
        // an empty parent name.
        note->setParenttag(QString());
        note->setDeletedDate(std::nullopt);
    }
    manager.saveBackgroundManagedObjectContext(context, false, {}, {}, std::move(done));
}

int trashCount(store::ManagedObjectContext &context)
{
    return persistence::countObjects(QString::fromLatin1(kTrashLocation), context);
}

bool mergeTrashFolders(store::ManagedObjectContext &context)
{
    auto trashes = persistence::fetchObjects<Folder>(
        persistence::predicateFor(QStringLiteral("recordName = %@"), {QString::fromLatin1(kTrashLocation)}), context);
    if (trashes.size() < 2)
        return false;
    // The last folder fetched is the one that stays: of three, the first two hand over their
    // groups and are deleted.
    const auto kept = trashes.last();
    trashes.removeLast();
    for (const auto &duplicate : trashes) {
        // Folder groups carry the documents and folders filed in the duplicate: hand them over whole.
        for (const auto &group : duplicate->foldergroups())
            group->setParent(kept);
        // No tombstone: the duplicate shares its record name with the kept Trash.
        context.deleteObject(duplicate);
    }
    return true;
}

}  // namespace library
