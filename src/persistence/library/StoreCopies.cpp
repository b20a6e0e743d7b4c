/*
 * Copies notes and folder trees into a chosen store, and deletes such trees with tombstones. Below
 * a note the copy is driven by the model: copyContents and copyChildren call each other down the
 * cascading to-many relationships, so no entity is named. Folders are walked explicitly, group by
 * group, because their notes and sub-folders need new folder groups and parent tags. Deletion
 * walks the same folder structure, with its own set of visited folders.
 */
#include "persistence/library/StoreCopies.h"

#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/library/AttributeCopy.h"
#include "persistence/manager/EntityFactories.h"
#include "platform/cloud/RecordZoneID.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Model.h"

#include <QSet>
#include <QUuid>

namespace persistence {

namespace {

// Left out of the attribute copy because stampAndCopy sets the dates and owner itself, and the
// record ID must not be the source's.
const QStringList kOwnKeys{QStringLiteral("added"), QStringLiteral("lastUpdate"), QStringLiteral("recordID"),
                           QStringLiteral("ownername")};

// A missing parent, a parent without an owner and an empty owner all give the current user.
QString ownerFrom(const std::shared_ptr<CoreObject> &parent)
{
    const auto owner = parent ? parent->ownername() : std::nullopt;
    return owner && !owner->isEmpty() ? *owner : QString::fromLatin1(cloud::kCurrentUserOwnerName);
}

}  // namespace

// The state shared by the calls on one StoreCopier. The set of copied folders lasts as long as the
// copier, so a second copyFolder of the same folder through it returns null.
struct StoreCopier::Private {
    EntityFactories &factories;
    store::ManagedObjectContext &context;
    store::PersistentStore *target;
    QString suffix;
    QSet<const store::ManagedObject *> copiedFolders;

    // One object below a note, then everything its cascading to-many relationships hold.
    std::shared_ptr<CoreObject> copyContents(const CoreObject &source,
                                             const std::shared_ptr<CoreObject> &parent)
    {
        // Inserted by entity name, so one routine serves each kind of object below a note. If the
        // insert fails or gives no CoreObject, this object's children are not visited.
        auto inserted = context.insertNewObject(source.entity()->name());
        if (!inserted.ok())
            return nullptr;
        auto copy = std::dynamic_pointer_cast<CoreObject>(inserted.value());
        if (!copy)
            return nullptr;
        stampAndCopy(source, *copy, parent);
        if (parent)
            (void)copy->setRelated(QStringLiteral("parent"), parent);
        // Works on the values just copied, so it must come after stampAndCopy; earlier, the copy
        // would overwrite the new names and token.
        retargetReferences(*copy);
        copyChildren(source, copy);
        return copy;
    }

    void stampAndCopy(const CoreObject &source, CoreObject &copy, const std::shared_ptr<CoreObject> &parent)
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        copy.setOwnername(ownerFrom(parent));
        // The store is assigned before the attributes are filled in. Without a target the object
        // is left unassigned.
        if (target)
            (void)context.assignObject(copy.shared_from_this(), target);
        copyAttributeValues(source, copy, kOwnKeys, suffix);
        copy.setAdded(now);
        copy.setLastUpdate(now);
    }

    // Cascade marks what a note owns: following other relationships, such as the one back to the
    // parent, would lead out of the subtree. Children that are deleted or are not a CoreObject are
    // skipped.
    void copyChildren(const CoreObject &source, const std::shared_ptr<CoreObject> &copy)
    {
        for (const store::RelationshipDescription &relationship : source.entity()->relationships()) {
            if (!relationship.isToMany || relationship.deleteRule != store::DeleteRule::Cascade)
                continue;
            for (const auto &child : source.relatedObjects(relationship.name)) {
                if (const auto *synced = dynamic_cast<const CoreObject *>(child.get());
                    synced && !child->isDeleted())
                    copyContents(*synced, copy);
            }
        }
    }

    // Connectors keep joining the copies of the annotations they joined; image tokens are new.
    void retargetReferences(CoreObject &copy)
    {
        const store::EntityDescription *entity = copy.entity();
        for (const char *key : {"connector1recordname", "connector2recordname"}) {
            const QString name = QString::fromLatin1(key);
            // Entities without the attribute are passed over, since this runs for each kind of
            // object. With suffix "@S", a connector to "A1" becomes "A1@S", the name given to the
            // copy of A1.
            if (!entity->attribute(name))
                continue;
            const QString linked = copy.value(name).toString();
            if (!linked.isEmpty())
                (void)copy.setValue(name, linked + suffix);
        }
        if (entity->attribute(QStringLiteral("imagetoken")))
            (void)copy.setValue(QStringLiteral("imagetoken"),
                                QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    }

    // Passing the target makes a new top-level group land in the same store as the copy.
    std::shared_ptr<FolderGroup> groupOrNew(const std::shared_ptr<FolderGroup> &group)
    {
        return group ? group : factories.availableFolderGroup(nullptr, context, false, target);
    }
};

StoreCopier::StoreCopier(EntityFactories &factories, store::ManagedObjectContext &context,
                         store::PersistentStore *target, QString suffix)
    : d(std::make_shared<Private>(Private{factories, context, target, std::move(suffix), {}}))
{
}

std::shared_ptr<Note> StoreCopier::copyNote(const Note &note, const std::shared_ptr<FolderGroup> &groupIn)
{
    const auto group = d->groupOrNew(groupIn);
    auto copy = d->context.insertNewObject<Note>();
    if (!copy)
        return nullptr;
    d->stampAndCopy(note, *copy, group);
    copy->setParent(group);
    d->copyChildren(note, copy);
    return copy;
}

std::shared_ptr<Folder> StoreCopier::copyFolder(const Folder &folder,
                                                const std::shared_ptr<FolderGroup> &groupIn)
{
    // Marked before the descent, so a cycle A, B, A stops when A is met again: the inner call
    // returns null and B's copy gets no sub-folder for it.
    if (d->copiedFolders.contains(&folder))
        return nullptr;
    d->copiedFolders.insert(&folder);
    const auto group = d->groupOrNew(groupIn);
    auto copy = d->context.insertNewObject<Folder>();
    if (!copy)
        return nullptr;
    d->stampAndCopy(folder, *copy, group);
    copy->setParent(group);
    const auto copyName = copy->recordName();
    for (const auto &sourceGroup : folder.foldergroups()) {
        for (const auto &note : sourceGroup->notes()) {
            if (note->isDeleted())
                continue;
            // The source's folder groups are not copied; the factory supplies a group under the
            // new folder. The tag is set after copyNote, replacing the one copied from the source.
            if (auto noteCopy = copyNote(*note, d->factories.availableFolderGroup(copy, d->context, false)))
                noteCopy->setParenttag(copyName);
        }
        for (const auto &subFolder : sourceGroup->folders()) {
            if (subFolder->isDeleted())
                continue;
            if (auto folderCopy =
                    copyFolder(*subFolder, d->factories.availableFolderGroup(copy, d->context, false)))
                folderCopy->setParenttag(copyName);
        }
    }
    return copy;
}

// The tombstone is made while the note is still undeleted. A note outside any context is left
// alone.
void deleteNoteWithTombstone(Note &note)
{
    store::ManagedObjectContext *context = note.managedObjectContext();
    if (!context)
        return;
    note.createDeletionTombstone();
    context->deleteObject(note.shared_from_this());
}

namespace {

// Goes depth first: notes and sub-folders, then their group, then the folder itself. The folder
// enters the visited set before the descent, so a stored cycle ends instead of recursing without
// limit.
void deleteFolderTree(Folder &folder, QSet<const store::ManagedObject *> &visited)
{
    store::ManagedObjectContext *context = folder.managedObjectContext();
    if (!context || visited.contains(&folder))
        return;
    visited.insert(&folder);
    for (const auto &group : folder.foldergroups()) {
        for (const auto &note : group->notes())
            deleteNoteWithTombstone(*note);
        for (const auto &subFolder : group->folders())
            deleteFolderTree(*subFolder, visited);
        group->createDeletionTombstone();
        context->deleteObject(group);
    }
    folder.createDeletionTombstone();
    context->deleteObject(folder.shared_from_this());
}

}  // namespace

void deleteFolderTreeWithTombstones(Folder &folder)
{
    QSet<const store::ManagedObject *> visited;
    deleteFolderTree(folder, visited);
}

}  // namespace persistence
