/*
 * Turns a drop on the grid into filing changes. Record names are first resolved to live objects,
 * which then go either into the open folder, into the folder under the pointer, or together with a
 * target document into a new folder. The first two drops work on objects the caller already holds
 * and filter them one by one, so one unsuitable entry does not stop the others. The third works
 * from object IDs in a writing context of its own and is abandoned as a whole if its open folder
 * or target is gone. The moves themselves go through `persistence::moveToFolder`.
 */
#include "library/GridDrops.h"

#include "library/GridCommands.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/StorePlacement.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/library/Filing.h"
#include "persistence/manager/SavePlanner.h"
#include "persistence/model/StoreConfiguration.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDateTime>

namespace library {

using persistence::CoreObject;
using persistence::Folder;
using persistence::Note;

namespace {

bool isShared(const store::ManagedObject &object)
{
    return persistence::reportedConfiguration(object) == QLatin1String(persistence::kSharedConfiguration);
}

// An entry without a parent gives an empty string, the same value `dropIntoOpenFolder` uses for
// the root, so the two can be compared directly.
QString locationOf(const CoreObject &object)
{
    auto parent = object.logicalParent();
    return parent ? parent->recordName().value_or(QString()) : QString();
}

}  // namespace

QList<std::shared_ptr<CoreObject>> resolveDraggedRecords(const QStringList &recordNames,
                                                         store::ManagedObjectContext &context)
{
    QList<std::shared_ptr<CoreObject>> objects;
    for (const auto &recordName : recordNames) {
        QString entity;
        // The fetch needs an entity, which is read from the start of the record name. The first
        // entity name that matches wins, so the order of the list matters if one name begins
        // another. A record name matching none is skipped.
        for (const auto &name : persistence::allEntityNames()) {
            if (recordName.startsWith(name)) {
                entity = name;
                break;
            }
        }
        if (entity.isEmpty())
            continue;
        if (auto object = std::dynamic_pointer_cast<CoreObject>(
                persistence::fetchObjectByRecordName(entity, recordName, context)))
            objects.append(object);
    }
    return objects;
}

DropOutcome dropIntoOpenFolder(persistence::PersistenceManager &manager,
                               const QList<std::shared_ptr<CoreObject>> &objects,
                               const std::shared_ptr<Folder> &openFolder, store::ManagedObjectContext &context,
                               const CloseBeforeStoreChange &close)
{
    DropOutcome outcome;
    const QString openName = openFolder ? openFolder->recordName().value_or(QString()) : QString();
    for (const auto &object : objects) {
        // Filing a folder into itself or its own descendant would cut the branch off in a loop. At
        // the root there is no open folder, and the test is not needed.
        if (openFolder && persistence::isFolderInside(*openFolder, *object))
            continue;
        // At the root both sides are empty, so an entry already lying there is skipped as well.
        if (locationOf(*object) == openName)
            continue;
        const bool isNote = dynamic_cast<Note *>(object.get()) != nullptr;
        if (!isNote && !dynamic_cast<Folder *>(object.get()))
            continue;
        // This has to come before the move, while the document is still in its old store. `close`
        // is tested because calling an empty `std::function` throws.
        if (isNote && openFolder && close && isShared(*openFolder)
            && persistence::reportedStore(*object) != persistence::reportedStore(*openFolder))
            close(object->recordName().value_or(QString()));
        outcome.moved.append(persistence::moveToFolder(manager, object, openFolder, context));
    }
    // Only the main context is saved here; with any other context the moves stay unsaved when the
    // function returns.
    auto main = manager.mainThreadManagedObjectContext();
    if (main.get() == &context)
        manager.saveContext(main);
    return outcome;
}

DropOutcome dropOnFolder(persistence::PersistenceManager &manager, const QList<std::shared_ptr<CoreObject>> &objects,
                         const std::shared_ptr<Folder> &target, bool noteEdition,
                         const CloseBeforeStoreChange &close)
{
    DropOutcome outcome;
    auto context = manager.mainThreadManagedObjectContext();
    const bool targetShared = isShared(*target);
    for (const auto &object : objects) {
        const bool isFolder = dynamic_cast<Folder *>(object.get()) != nullptr;
        const bool isNote = dynamic_cast<Note *>(object.get()) != nullptr;
        // A refused entry adds its message and the loop goes on, so one drop can both move entries
        // and report refusals. For a target that is not shared, neither refusal applies.
        if (isFolder && targetShared && object->isShareRoot()) {
            outcome.refusals.append(QStringLiteral("You cannot move shared folder into another shared folder"));
            continue;
        }
        if (isNote && targetShared && object->isShareRoot()) {
            outcome.refusals.append(noteEdition ? QStringLiteral("You cannot move shared Note into another shared folder")
                                                : QStringLiteral("You cannot move shared PDF into another shared folder"));
            continue;
        }
        // The record names are compared as well as the ancestry, so a folder dropped on its own
        // cell is skipped without a message.
        if (object->recordName() == target->recordName() || persistence::isFolderInside(*target, *object))
            continue;
        if (!isFolder && !isNote)
            continue;
        if (isNote && targetShared && close && persistence::reportedStore(*object) != persistence::reportedStore(*target))
            close(object->recordName().value_or(QString()));
        outcome.moved.append(persistence::moveToFolder(manager, object, target, *context));
        // The date is set only after an entry was filed, so a drop in which all entries were
        // refused or skipped does not move the target to the front.
        target->setLastUpdate(QDateTime::currentDateTimeUtc());
    }
    manager.saveBackgroundManagedObjectContext(context, false);
    return outcome;
}

bool dropOnDocumentMakesFolder(const QList<std::shared_ptr<CoreObject>> &objects, const Note &target)
{
    // With target A, dropping A alone or only a folder gives false; dropping A and another
    // document B gives true.
    for (const auto &object : objects) {
        if (dynamic_cast<Note *>(object.get()) && object->recordName() != target.recordName())
            return true;
    }
    return false;
}

// The dropped list is not checked here: an empty one would still make a folder holding just the
// target. `dropOnDocumentMakesFolder` is the test for that.
bool makeFolderFromDrop(persistence::PersistenceManager &manager, const std::optional<store::ObjectID> &openFolder,
                        const QString &name, const QList<store::ObjectID> &droppedNotes, const store::ObjectID &target,
                        persistence::SaveCompletion done)
{
    auto context = manager.newWritingContext();
    context->setAutomaticallyMergesChangesFromParent(true);
    bool made = false;
    context->performAndWait([&] {
        std::shared_ptr<Folder> parent;
        // No ID means the root, but an ID that no longer resolves to a folder ends the block, so
        // the new folder is not filed somewhere else.
        if (openFolder) {
            auto found = context->existingObjectWithID(*openFolder);
            parent = found ? std::dynamic_pointer_cast<Folder>(found.value()) : nullptr;
            if (!parent)
                return;
        }
        // The target is checked before the folder is created, so a missing target leaves no empty
        // folder behind.
        auto targetFound = context->existingObjectWithID(target);
        auto targetNote = targetFound ? std::dynamic_pointer_cast<Note>(targetFound.value()) : nullptr;
        if (!targetNote)
            return;
        auto group = manager.factories().availableFolderGroup(parent, *context, false);
        auto folder = manager.factories().createFolder(
            group, name.isEmpty() ? QString::fromLatin1(kUntitledFolderName) : name, *context, false, QString(), 0, 0);
        folder->setParenttag(parent ? parent->recordName().value_or(QString()) : QString());
        for (const auto &id : droppedNotes) {
            // The target may be among the dropped documents. It is filed once, after the loop, and
            // dropped IDs that no longer resolve to a document are passed over.
            if (id == target)
                continue;
            auto found = context->existingObjectWithID(id);
            if (auto note = found ? std::dynamic_pointer_cast<Note>(found.value()) : nullptr)
                persistence::moveToFolder(manager, note, folder, *context);
        }
        persistence::moveToFolder(manager, targetNote, folder, *context);
        made = true;
    });
    // The rollback runs through `performAndWait` like the edits, and discards whatever is pending
    // in the context. `done` is not called on this path.
    if (!made) {
        context->performAndWait([&] { context->rollback(); });
        return false;
    }
    manager.saveBackgroundManagedObjectContext(context, false, {}, {}, std::move(done));
    return true;
}

}  // namespace library
