/*
 * Carries out the sidebar's and document list's changes to folders and notes: dropping, creating,
 * trashing, recovering and deleting. Most moves go through persistence::moveToFolder, whose result
 * may be another object than the one passed in, so later edits are made on what it returns. The
 * single, folder-wide and library-wide ways into the Trash share moveNoteToTrash, which also
 * refuses documents that are not the user's own. Where notes leave by deletion, the closing
 * callback runs before the note is touched.
 */
#include "library/tree/LibraryEdits.h"

#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/StorePlacement.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/library/Filing.h"
#include "persistence/library/FolderDeletion.h"
#include "persistence/library/LibraryQueries.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/model/StoreConfiguration.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDateTime>
#include <QSet>

namespace librarytree {

using persistence::Folder;
using persistence::Note;

namespace {

const QString &trashName()
{
    static const QString name = QString::fromLatin1(persistence::kTrashRecordName);
    return name;
}

bool isInTrash(const Note &note)
{
    // A note with no parenttag compares unequal and so counts as outside the Trash.
    return note.parenttag() == trashName();
}

// The folders of the user's own, found by walking down from the top level, and the received shares
// filed in them (not walked into: what lies below belongs to the share). A stored cycle ends the walk.
void collectOwnFolders(store::ManagedObjectContext &context, const QString &parentTag, QSet<QString> &visited,
                       QList<std::shared_ptr<Folder>> &own, QList<std::shared_ptr<Folder>> &received)
{
    for (const auto &folder : persistence::childFolders(context, parentTag)) {
        const QString name = folder->recordName().value_or(QString());
        // A folder without a name is skipped because walking into an empty name would list the top
        // level again. Skipping the Trash also leaves out whatever lies below it.
        if (name.isEmpty() || name == trashName() || visited.contains(name))
            continue;
        visited.insert(name);
        if (!isOwnDocument(*folder)) {
            // A received share already at the top level needs no rescue when the user's folders
            // go, so only those filed deeper are collected.
            if (!parentTag.isEmpty())
                received.append(folder);
            continue;
        }
        own.append(folder);
        collectOwnFolders(context, name, visited, own, received);
    }
}

void deleteFolderWithTombstone(const std::shared_ptr<Folder> &folder, store::ManagedObjectContext &context)
{
    // The tombstone is made while the folder is still live, before its deletion.
    folder->createDeletionTombstone();
    context.deleteObject(folder);
}

}  // namespace

bool isNoteRecordName(const QString &text)
{
    // The bare prefix is five characters long, so "Note." alone is refused; what follows it is not
    // checked.
    return text.startsWith(QLatin1String("Note.")) && text.size() > 5;
}

int moveDroppedNotes(persistence::PersistenceManager &manager, const QStringList &strings,
                     const std::shared_ptr<Folder> &target, store::ManagedObjectContext &context)
{
    const QString targetName = target ? target->recordName().value_or(QString()) : QString();
    int moved = 0;
    for (const QString &text : strings) {
        if (!isNoteRecordName(text))
            continue;
        auto note = persistence::fetchObjectByRecordName<Note>(text, context);
        if (!note || (!targetName.isEmpty() && note->parenttag() == targetName))
            continue;
        // A note at the top level that still has a deletion date is let through, so that its marks
        // are cleared below.
        if (targetName.isEmpty() && note->parenttag().value_or(QString()).isEmpty() && !note->deletedDate())
            continue;
        auto filed = std::dynamic_pointer_cast<Note>(persistence::moveToFolder(manager, note, target, context));
        if (!filed)
            continue;
        // The marks are cleared on the returned note, since a move to another store yields a copy.
        filed->setDeletedDate(std::nullopt);
        filed->setDeletedFolderID(std::nullopt);
        ++moved;
    }
    return moved;
}

int moveDraggedFolders(persistence::PersistenceManager &manager, const QList<std::shared_ptr<Folder>> &folders,
                       const std::shared_ptr<Folder> &parent, double orderAbove, double orderBelow,
                       store::ManagedObjectContext &context)
{
    const int count = int(folders.size());
    int moved = 0;
    for (int k = 1; k <= count; ++k) {
        const auto &folder = folders[k - 1];
        // Filing a folder inside itself would make a cycle, so it is passed over without stopping
        // the rest.
        if (parent && persistence::isFolderInside(*parent, *folder))
            continue;
        auto filed = std::dynamic_pointer_cast<Folder>(persistence::moveToFolder(manager, folder, parent, context));
        if (!filed)
            continue;
        // With orders 100 above and 40 below and two folders, the step is -60 / 4 = -15, giving 85
        // and 70. Dividing by count + 2 keeps the last one clear of the lower neighbour. A skipped
        // folder still uses up its k, which leaves a gap but keeps the dragged order.
        filed->setOrder(orderAbove + k * (orderBelow - orderAbove) / (count + 2));
        ++moved;
    }
    return moved;
}

std::shared_ptr<Folder> createRootFolder(persistence::PersistenceManager &manager, const QString &name,
                                         store::ManagedObjectContext &context)
{
    auto group = manager.factories().availableFolderGroup(nullptr, context, false, manager.cloudPersistentStore());
    auto folder = manager.factories().createFolder(group, name, context, false, QString(), 0, 0);
    // An empty parenttag is how the top level is written, the same value from which
    // collectOwnFolders starts its walk.
    if (folder)
        folder->setParenttag(QString());
    return folder;
}

std::shared_ptr<Note> moveNoteToTrash(persistence::PersistenceManager &manager, const std::shared_ptr<Note> &note,
                                      store::ManagedObjectContext &context)
{
    if (!note || !isOwnDocument(*note))
        return nullptr;
    // Read before the move, because moveToFolder overwrites parenttag with the Trash's name.
    const auto cameFrom = note->parenttag();
    auto trash = manager.factories().trashFolder(context);
    auto filed = std::dynamic_pointer_cast<Note>(persistence::moveToFolder(manager, note, trash, context));
    // Without a filed note no deletion marks are written.
    if (!filed)
        return nullptr;
    filed->setDeletedFolderID(cameFrom);
    filed->setDeletedDate(QDateTime::currentDateTimeUtc());
    return filed;
}

int deleteNotes(persistence::PersistenceManager &manager, const QList<std::shared_ptr<Note>> &notes, bool inTrash,
                const CloseOpenNote &closeOpen, store::ManagedObjectContext &context)
{
    int changed = 0;
    for (const auto &note : notes) {
        // The isDeleted test also covers a note listed twice: after its permanent deletion the
        // second entry is ignored.
        if (!note || note->isDeleted())
            continue;
        if (closeOpen)
            closeOpen(note->recordName().value_or(QString()));
        // The note's own place is checked again, so a note that is no longer in the Trash is not
        // destroyed by a list that still shows it there.
        if (inTrash && isInTrash(*note)) {
            note->createDeletionTombstone();
            note->deleteThumbnails();
            context.deleteObject(note);
            ++changed;
        } else if (!inTrash && moveNoteToTrash(manager, note, context)) {
            ++changed;
        }
    }
    return changed;
}

void recoverNotes(persistence::PersistenceManager &manager, const QList<std::shared_ptr<Note>> &notes,
                  store::ManagedObjectContext &context)
{
    for (const auto &note : notes) {
        if (!note || note->isDeleted() || !isInTrash(*note))
            continue;
        // The folder group is taken from the note's own store, so recovery never moves it across
        // stores. The former folder in deletedFolderID is dropped, not followed: the note lands at
        // the top level.
        note->setParent(manager.factories().availableFolderGroup(nullptr, context, false,
                                                                 persistence::reportedStore(*note)));
        note->setParenttag(QString());
        note->setDeletedFolderID(std::nullopt);
        note->setDeletedDate(std::nullopt);
    }
}

void deleteFolderMovingNotesToTrash(persistence::PersistenceManager &manager, const std::shared_ptr<Folder> &folder,
                                    const CloseOpenNote &closeOpen, store::ManagedObjectContext &context)
{
    // The qualified name reaches the library's function instead of calling this one again. The
    // lambda discards the moved note, so a refusal by moveNoteToTrash is not passed on.
    persistence::deleteFolderMovingNotesToTrash(
        manager, folder, [&](const std::shared_ptr<Note> &note) { moveNoteToTrash(manager, note, context); },
        closeOpen, context);
}

int deleteAllOwnDocuments(persistence::PersistenceManager &manager, const CloseOpenNote &closeOpen,
                          store::ManagedObjectContext &context)
{
    QList<std::shared_ptr<Folder>> folders;
    QList<std::shared_ptr<Folder>> receivedFolders;
    QSet<QString> visited;
    // Both lists are gathered before anything moves, since the walk depends on the parenttag
    // values that the moves change.
    collectOwnFolders(context, QString(), visited, folders, receivedFolders);
    QSet<QString> ownNames;
    for (const auto &folder : folders)
        ownNames.insert(folder->recordName().value_or(QString()));
    // Received folders leave first, while the folders holding them still exist.
    for (const auto &folder : receivedFolders)
        persistence::moveToFolder(manager, folder, nullptr, context);

    int moved = 0;
    for (const auto &note : persistence::fetchObjects<Note>(store::Predicate(), context)) {
        // Notes already in the Trash keep their original deletion date and folder.
        if (isInTrash(*note))
            continue;
        if (!isOwnDocument(*note)) {
            // A received share filed in a folder of the user's that goes away is kept at the top level.
            const QString filedIn = note->parenttag().value_or(QString());
            if (ownNames.contains(filedIn))
                persistence::moveToFolder(manager, note, nullptr, context);
            continue;
        }
        if (closeOpen)
            closeOpen(note->recordName().value_or(QString()));
        if (moveNoteToTrash(manager, note, context))
            ++moved;
    }
    // Folders go last, once their notes have been moved out. The isDeleted test avoids a second
    // tombstone for one already gone; folders do not count in the result.
    for (const auto &folder : folders) {
        if (!folder->isDeleted())
            deleteFolderWithTombstone(folder, context);
    }
    return moved;
}

DeleteQuestion deleteQuestion(bool inTrash)
{
    if (inTrash)
        return {QStringLiteral("Delete"), QStringLiteral("Are you sure you want to permantely delete this note?"), false};
    // Only this question lets the user silence it, since recoverNotes can bring a trashed note
    // back.
    return {QStringLiteral("Delete"),
            QStringLiteral("This note will be moved to the Trash and will automatically delete in 30 days."), true};
}

DeleteQuestion emptyTrashQuestion()
{
    return {QStringLiteral("Delete"),
            QStringLiteral("Are you sure you want to empty trash? All notes will be deleted permanently."), false};
}

DeleteQuestion deleteAllQuestion()
{
    return {QStringLiteral("Delete All"),
            QStringLiteral("Every note and folder of yours will be moved to the Trash. Notes shared with you by "
                           "others are kept."),
            false};
}

}  // namespace librarytree
