/*
 * Moves a folder or note between stores by copying its tree and then deleting the source with
 * tombstones. Both entry points pass through copyAndDelete; moveToStore stops there and leaves
 * saving to the caller. moveToOtherStore also records the former folder in a parent tag row,
 * saves, and reports the copy asynchronously.
 */
#include "persistence/library/StoreMoves.h"

#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/StorePlacement.h"
#include "persistence/library/ParentTags.h"
#include "persistence/library/StoreCopies.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/model/StoreConfiguration.h"
#include "platform/store/ManagedObjectContext.h"

namespace persistence {

namespace {

// An object with no reported store counts as "Cloud", so moving it to "Cloud" changes nothing.
QString configurationOf(const store::ManagedObject &object)
{
    const QString configuration = reportedConfiguration(object);
    return configuration.isEmpty() ? QString::fromLatin1(kCloudConfiguration) : configuration;
}

store::PersistentStore *targetStore(PersistenceManager &manager, const QString &configuration)
{
    return configuration == QLatin1String(kCloudConfiguration) ? manager.cloudPersistentStore()
                                                               : manager.sharedPersistentStore();
}

// Reduces the name to one of two values so that it can be compared with configurationOf: "Cloud"
// stays, while "Other" becomes "Shared".
QString normalised(const QString &configuration)
{
    return configuration == QLatin1String(kCloudConfiguration) ? configuration
                                                               : QString::fromLatin1(kSharedConfiguration);
}

// The copier reads the source tree, so the copy must be finished before the deletion begins. A
// StoreCopier is made per move, which starts it with an empty set of copied folders.
std::shared_ptr<CoreObject> copyAndDelete(PersistenceManager &manager, CoreObject &object,
                                          store::ManagedObjectContext &context, const QString &configuration,
                                          const QString &suffix, const std::shared_ptr<FolderGroup> &group)
{
    StoreCopier copier(manager.factories(), context, targetStore(manager, configuration), suffix);
    if (auto *folder = dynamic_cast<Folder *>(&object)) {
        auto copy = copier.copyFolder(*folder, group);
        deleteFolderTreeWithTombstones(*folder);
        return copy;
    }
    if (auto *note = dynamic_cast<Note *>(&object)) {
        auto copy = copier.copyNote(*note, group);
        deleteNoteWithTombstone(*note);
        return copy;
    }
    return nullptr;
}

bool isFolderOrNote(const CoreObject *object)
{
    return dynamic_cast<const Folder *>(object) || dynamic_cast<const Note *>(object);
}

}  // namespace

std::shared_ptr<CoreObject> moveToStore(PersistenceManager &manager,
                                        const std::shared_ptr<CoreObject> &object,
                                        const QString &configuration, const QString &suffix,
                                        const std::shared_ptr<FolderGroup> &group)
{
    if (!object || !isFolderOrNote(object.get()))
        return object;
    // Normalised before the comparison; otherwise an object in "Shared" asked to go to "Other"
    // would be copied within its own store.
    const QString target = normalised(configuration);
    store::ManagedObjectContext *context = object->managedObjectContext();
    if (!context || configurationOf(*object) == target)
        return object;
    return copyAndDelete(manager, *object, *context, target, suffix, group);
}

// Unlike moveToStore, this does not compare stores first: an object already in the target is still
// copied and deleted.
void moveToOtherStore(PersistenceManager &manager, const std::shared_ptr<CoreObject> &object,
                      const std::shared_ptr<store::ManagedObjectContext> &context,
                      const QString &configuration, const QString &suffix,
                      std::function<void(std::shared_ptr<CoreObject>)> completion)
{
    if (!object || !context)
        return;
    const auto found = context->existingObjectWithID(object->objectID());
    if (!found.ok())
        return;
    const auto source = std::dynamic_pointer_cast<CoreObject>(found.value());
    if (!source || !isFolderOrNote(source.get()))
        return;

    // Read before the move, which deletes the source and its place in the tree. A folder reached
    // through the group wins; otherwise the tag row under the old record name is used, giving an
    // empty string when there is none.
    std::optional<QString> link;
    const auto group = source->parentObject();
    if (const auto folder = group ? group->parentObject() : nullptr)
        link = folder->recordName();
    else if (const auto name = source->recordName())
        link = parentTagForChild(*name, *context);

    // With no group given, the copy lands in a new top-level group, so the tag row written below
    // is what remembers its folder. It is keyed by the copy's suffixed name.
    const auto copy = copyAndDelete(manager, *source, *context, normalised(configuration), suffix, nullptr);
    if (!copy)
        return;
    if (const auto copyName = copy->recordName())
        setParentTag(link, *copyName, *context);
    // Has to precede taking the ID: a temporary one would be replaced by the save, and the lookup
    // afterwards could not rely on it.
    if (!context->obtainPermanentIDs({copy}).ok())
        return;
    const store::ObjectID copyID = copy->objectID();
    manager.saveContext(
        context, [context, copyID, completion = std::move(completion)](const Result<void> &saved) {
            // The save's callback need not arrive on the context's queue, so the lookup and
            // completion are sent there. The captured shared pointer keeps the context alive until
            // then.
            context->perform([context, copyID, saved, completion] {
                if (!saved.ok()) {
                    completion(nullptr);
                    return;
                }
                const auto again = context->existingObjectWithID(copyID);
                completion(again.ok() ? std::dynamic_pointer_cast<CoreObject>(again.value()) : nullptr);
            });
        });
}

}  // namespace persistence
